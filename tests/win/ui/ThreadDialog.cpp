/*
 * Enumerates the calling thread's windows for the first visible dialog-class window, then walks
 * that dialog's direct Static children to collect their non-empty texts or detect a shown icon.
 */
#include "ThreadDialog.h"

#include "TestWindows.h"

namespace {

bool IsClass(HWND window, const wchar_t *name)
{
    // Longer class names are truncated to 63 characters; the match ignores case.
    wchar_t className[64] {};
    GetClassNameW(window, className, 64);
    return lstrcmpiW(className, name) == 0;
}

BOOL CALLBACK TakeDialog(HWND window, LPARAM found)
{
    if (IsWindowVisible(window) && IsClass(window, L"#32770")) {
        *reinterpret_cast<HWND *>(found) = window;
        // FALSE stops the enumeration, so the first visible dialog found wins.
        return FALSE;
    }
    return TRUE;
}

template <typename Visit> void ForEachStatic(HWND dialog, Visit visit)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (IsClass(child, L"Static"))
            visit(child);
    }
}

} // namespace

HWND FindThreadDialog()
{
    // Stays null when the thread shows no visible dialog.
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<std::wstring> StaticTexts(HWND dialog)
{
    std::vector<std::wstring> texts;
    ForEachStatic(dialog, [&texts](HWND child) {
        const std::wstring text = TextOf(child);
        if (!text.empty())
            texts.push_back(text);
    });
    return texts;
}

bool ShowsIcon(HWND dialog)
{
    bool icon = false;
    ForEachStatic(dialog, [&icon](HWND child) {
        const auto style = static_cast<DWORD>(GetWindowLongPtrW(child, GWL_STYLE));
        // Counts only an icon-style static that also holds an icon handle.
        if ((style & SS_TYPEMASK) == SS_ICON && SendMessageW(child, STM_GETICON, 0, 0))
            icon = true;
    });
    return icon;
}
