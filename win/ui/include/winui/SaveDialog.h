// The window's one save dialog: GetSaveFileNameW with the settings a command gives it. It keeps
// the last chosen name (the full path) and offers it again at the next use, by either command.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <string>

namespace winui {

class SaveDialog
{
public:
    std::wstring Title;
    std::wstring DefaultExt; // as the form gives it (".bmp"); handed to the dialog without "."
    std::wstring Filter; // "Bitmap Files(*.bmp)|*.bmp": pairs separated by "|"
    std::wstring FileName; // the last chosen path, offered again

    // Shows the dialog modally over `owner`; true with FileName set when a name was chosen,
    // false when it was cancelled (FileName unchanged).
    bool Execute(HWND owner);
};

} // namespace winui
