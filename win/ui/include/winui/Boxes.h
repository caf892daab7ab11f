// The message boxes of the window: the error box of a command, the application's error handler
// for what escapes a handler, and the start-up "Application Error" box.
#pragma once

#include <string>

namespace winui {

// "No image selected !": an error box captioned "Error", centred on the screen, modal.
void ShowErrorBox(const std::wstring &text);
// What escapes a handler: the message in a box captioned with the application title; the window
// stays. The message gets a full stop as WithFullStop gives it.
void ShowApplicationError(const std::wstring &message);
// An error while a window is being built: "Application Error" box with the error icon.
void ShowStartupError(const std::wstring &message);

// The application title: the executable's file name without its folder, cut at its first ".",
// the first letter in upper case and every letter after it in lower case ("Glimmerdeck" for
// glimmerdeck.exe).
std::wstring ApplicationTitle();
// The same rule for any path ("C:\\x\\GLIMMERDECK.EXE" -> "Glimmerdeck").
std::wstring ApplicationTitleFromPath(const std::wstring &path);

// The error handler's message: a full stop appended when the last character sorts after ".".
std::wstring WithFullStop(std::wstring message);

} // namespace winui
