/*
 * Shows the system save-file dialog for a SaveDialog's settings and, when a name is chosen, stores
 * it back in the dialog's FileName. Execute builds a SaveFileRequest, which copies the title,
 * filter, default extension and starting name into strings it owns and points the dialog's
 * argument structure at them. The request is then passed to GetSaveFileNameW, and the chosen name
 * is read back from its buffer. Errors other than a cancel become std::runtime_error carrying
 * SaveDialogErrorText.
 */
#include "winui/SaveDialog.h"

#include <cderr.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

namespace winui {

bool SaveDialog::Execute(HWND owner)
{
    // The request owns every string the argument structure points into, so it must stay alive
    // until FileName() has been read.
    SaveFileRequest request(*this, owner);
    if (GetSaveFileNameW(&request.Arguments())) {
        FileName = request.FileName();
        return true;
    }
    // Zero: the user cancelled; anything else is a dialog that could not do its work.
    const DWORD error = CommDlgExtendedError();
    if (error != 0)
        throw std::runtime_error(SaveDialogErrorText(error));
    return false;
}

SaveFileRequest::SaveFileRequest(const SaveDialog &dialog, HWND owner)
    : m_title(dialog.Title),
      m_filter(FilterPairs(dialog.Filter)),
      m_defaultExt(ExtensionWithoutPeriod(dialog.DefaultExt)),
      m_fileName(kFileNameCapacity, L'\0')
{
    // At most capacity minus one characters are copied, so the zero-filled buffer always stays
    // terminated; a longer starting name is cut.
    const std::size_t kept = std::min<std::size_t>(dialog.FileName.size(), kFileNameCapacity - 1);
    std::copy_n(dialog.FileName.begin(), kept, m_fileName.begin());

    m_arguments.lStructSize = sizeof m_arguments;
    m_arguments.hwndOwner = owner;
    // An empty filter, title or extension is passed as null rather than as an empty string.
    m_arguments.lpstrFilter = m_filter.empty() ? nullptr : m_filter.c_str();
    m_arguments.nFilterIndex = 1;
    m_arguments.lpstrFile = m_fileName.data();
    m_arguments.nMaxFile = kFileNameCapacity;
    m_arguments.lpstrTitle = m_title.empty() ? nullptr : m_title.c_str();
    m_arguments.lpstrDefExt = m_defaultExt.empty() ? nullptr : m_defaultExt.c_str();
    m_arguments.Flags = kFlags;
}

std::wstring SaveFileRequest::FileName() const
{
    // The dialog leaves a terminated name, so everything from the first null on is dropped; with
    // no null the whole buffer is returned.
    const auto end = std::find(m_fileName.begin(), m_fileName.end(), L'\0');
    return std::wstring(m_fileName.begin(), end);
}

std::wstring SaveFileRequest::FilterPairs(const std::wstring &filter)
{
    if (filter.empty())
        return {};
    std::wstring pairs = filter;
    // "Bitmaps|*.bmp" becomes "Bitmaps\0*.bmp\0"; together with the string's own terminator, the
    // list ends in the double null the dialog expects.
    std::replace(pairs.begin(), pairs.end(), L'|', L'\0');
    pairs.push_back(L'\0');
    return pairs;
}

std::wstring SaveFileRequest::ExtensionWithoutPeriod(const std::wstring &extension)
{
    // Only one leading period is removed: ".bmp" gives "bmp" and "..x" gives ".x".
    if (!extension.empty() && extension.front() == L'.')
        return extension.substr(1);
    return extension;
}

std::string SaveDialogErrorText(DWORD code)
{
    const char *reason = "the dialog could not be shown";
    switch (code) {
    case FNERR_BUFFERTOOSMALL:
        reason = "the chosen name is too long";
        break;
    case FNERR_INVALIDFILENAME:
        reason = "the file name offered is not valid";
        break;
    case CDERR_MEMALLOCFAILURE:
    case CDERR_MEMLOCKFAILURE:
        reason = "out of memory";
        break;
    default:
        break;
    }
    char codeText[16];
    // The code is printed in at least four hex digits, for example 10 gives "0x000A".
    std::snprintf(codeText, sizeof codeText, "0x%04lX", static_cast<unsigned long>(code));
    return std::string("The save dialog failed: ") + reason + " (common dialog error " + codeText
        + ")";
}

} // namespace winui
