// The Windows program's start: builds the main window and the About window, runs the message
// loop, and returns the process's exit code (1 after the "Application Error" box).
#pragma once

#include "winui/MainWindow.h"

#include <windows.h>

#include <functional>
#include <string>

namespace winui {

// What the start takes from the system; tests replace parts of it.
struct ApplicationSetup
{
    // The main window's; the start sets its instance and makes it end the loop when it closes.
    FormSetup form;
    // Shows what stopped the start; null: the "Application Error" box.
    std::function<void(const std::wstring &message)> showStartupError;
};

int RunApplication(HINSTANCE instance, int show);
int RunApplication(HINSTANCE instance, int show, ApplicationSetup setup);

} // namespace winui
