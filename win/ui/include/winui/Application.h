// The Windows program's start: builds the main window and the About window, runs the message
// loop, and returns the process's exit code (1 after the "Application Error" box).
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace winui {

int RunApplication(HINSTANCE instance, int show);

} // namespace winui
