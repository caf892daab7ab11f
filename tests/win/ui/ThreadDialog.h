// The visible dialog box of this thread (a message box, a common dialog), found from inside its
// modal loop.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

HWND FindThreadDialog();
// The texts of the dialog's static controls, in child order.
std::vector<std::wstring> StaticTexts(HWND dialog);
// Whether one of the dialog's static controls shows an icon.
bool ShowsIcon(HWND dialog);
