// What every fuzzer's entry sets up first: Qt's application on the offscreen platform, and a
// temporary folder to lay its inputs out in.
#pragma once

#include <QGuiApplication>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace fuzzing {

inline std::unique_ptr<QTemporaryDir> &Folder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// For LLVMFuzzerInitialize: 0 once both are ready.
inline int Start(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Left for the process to end with: destroying the application after main returns would
    // outlive Qt's own globals.
    new QGuiApplication(*argc, *argv);
    Folder() = std::make_unique<QTemporaryDir>();
    return Folder()->isValid() ? 0 : 1;
}

} // namespace fuzzing
