// libFuzzer entry: each input drawn from a PNG file and from an SVG file at the program's sizes.
#include "FuzzStart.h"
#include "PictureInput.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// fontconfig, which Qt asks for the font of an SVG's text, keeps what it allocates once for the
// process: not a leak of the picture's.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    return fuzzing::Start(argc, argv);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!fuzzing::DrawPicture(
            QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)),
            fuzzing::Folder()->path()))
        std::abort(); // a picture of the wrong size: a finding like any crash
    return 0;
}
