// libFuzzer entry: an icon theme folder made from each input, read into a catalogue.
#include "FuzzStart.h"
#include "ThemeInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    return fuzzing::Start(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!fuzzing::BuildCatalogue(
            QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)),
            fuzzing::Folder()->path() + QLatin1String("/icons")))
        std::abort(); // a picture of the wrong size: a finding like any crash
    return 0;
}
