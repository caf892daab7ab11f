// The visible dialog box of this thread (a message box, a common dialog), found from inside its
// modal loop.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>
#include <vector>

HWND FindThreadDialog();
// The texts of the dialog's static controls, in child order.
std::vector<std::wstring> StaticTexts(HWND dialog);
// Whether one of the dialog's static controls shows an icon.
bool ShowsIcon(HWND dialog);
