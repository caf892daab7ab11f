// The window's one save dialog: GetSaveFileNameW with the settings a command gives it. It keeps
// the last chosen name (the full path) and offers it again at the next use, by either command.
#pragma once

#include <windows.h>

#include <commdlg.h>

#include <string>
#include <vector>

namespace winui {

class SaveDialog
{
public:
    std::wstring Title;
    std::wstring DefaultExt; // as the form gives it (".bmp"); handed to the dialog without "."
    std::wstring Filter; // "Bitmap Files(*.bmp)|*.bmp": pairs separated by "|"
    std::wstring FileName; // the last chosen path, offered again

    // Shows the dialog modally over `owner`; true with FileName set when a name was chosen,
    // false when it was cancelled (FileName unchanged). A dialog that fails throws
    // std::runtime_error naming the failure.
    bool Execute(HWND owner);
};

// The arguments of one GetSaveFileNameW call made from a dialog's settings. It owns the texts
// the structure points into, so it stays where it was made.
class SaveFileRequest
{
public:
    // Room for a long path ("\\?\" names reach 32767 characters) and its terminator.
    static constexpr DWORD kFileNameCapacity = 32768;
    static constexpr DWORD kFlags = OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER;

    SaveFileRequest(const SaveDialog &dialog, HWND owner);
    SaveFileRequest(const SaveFileRequest &) = delete;
    SaveFileRequest &operator=(const SaveFileRequest &) = delete;

    OPENFILENAMEW &Arguments() { return m_arguments; }
    const OPENFILENAMEW &Arguments() const { return m_arguments; }
    // The name in the buffer, up to its first NUL.
    std::wstring FileName() const;

    // "a|b|c|d" -> "a\0b\0c\0d\0" (the string's own terminator makes the closing double NUL).
    static std::wstring FilterPairs(const std::wstring &filter);
    // ".bmp" -> "bmp"; a name without the period stays as it is.
    static std::wstring ExtensionWithoutPeriod(const std::wstring &extension);

private:
    std::wstring m_title;
    std::wstring m_filter;
    std::wstring m_defaultExt;
    std::vector<wchar_t> m_fileName;
    OPENFILENAMEW m_arguments {};
};

// The text of a failed dialog's CommDlgExtendedError code.
std::string SaveDialogErrorText(DWORD code);

} // namespace winui
