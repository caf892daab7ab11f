// libFuzzer entry: an icon theme folder made from each input, read into a catalogue.
#include "ThemeInput.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// Left for the process to end with: destroying the application after main returns would
// outlive Qt's own globals.
QGuiApplication *g_application = nullptr;
std::unique_ptr<QTemporaryDir> g_folder;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    g_application = new QGuiApplication(*argc, *argv);
    g_folder = std::make_unique<QTemporaryDir>();
    return g_folder->isValid() ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (!fuzzing::BuildCatalogue(
            QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)),
            g_folder->path() + QLatin1String("/icons")))
        std::abort(); // a picture of the wrong size: a finding like any crash
    return 0;
}
