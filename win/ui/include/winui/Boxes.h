// The message boxes of the window: the error box of a command, the application's error handler
// for what escapes a handler, and the start-up "Application Error" box.
#pragma once

#include <string>

namespace winui {

// "No image selected !": an error box captioned "Error", centred on the screen, modal.
void ShowErrorBox(const std::wstring &text);
// What escapes a handler: the message in a box captioned with the application title; the window
// stays.
void ShowApplicationError(const std::wstring &message);
// An error while a window is being built: "Application Error" box with the error icon.
void ShowStartupError(const std::wstring &message);

// The application title: the executable's file name without its folder, cut at its first ".",
// every letter after the first in lower case ("Glimmerdeck" for glimmerdeck.exe).
std::wstring ApplicationTitle();

} // namespace winui
