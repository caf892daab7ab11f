/*
 * Fakes and helpers for driving the main window without a user. FakeDialogs records each dialog
 * call and answers saves from a preset value. TestImageList builds coloured image lists for the
 * window. FormFixture builds the window through Setup and Make and owns it together with the lists
 * and dialogs its setup points at. The free functions read window and list-view state through
 * Win32 messages and synthesise mouse input, and Flush delivers whatever that input left queued.
 */
#include "FormFixture.h"

#include <stdexcept>

namespace wintest {

bool FakeDialogs::ExecuteSave(winui::SaveDialog &dialog, HWND owner)
{
    // The call is recorded before whileShown runs, so a hook that inspects saves already sees its
    // own call.
    saves.push_back({ dialog.Title, dialog.DefaultExt, dialog.Filter, dialog.FileName });
    saveOwner = owner;
    if (whileShown)
        whileShown();
    // With no answer the dialog's FileName stays as offered and false reports a cancel; otherwise
    // the answer replaces it.
    if (!answer)
        return false;
    dialog.FileName = *answer;
    return true;
}

// Room is reserved for count images, growing by 4 at a time; a failed create throws, so a
// constructed object always holds a list.
TestImageList::TestImageList(int size, int count)
    : m_handle(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, count, 4)), m_size(size)
{
    if (!m_handle)
        throw std::runtime_error("ImageList_Create failed");
    Add(count);
}

TestImageList::~TestImageList()
{
    ImageList_Destroy(m_handle);
}

COLORREF TestImageList::Colour(int index)
{
    // Red repeats every 6 indexes and blue every 5, so colours repeat every 30: index 7 gives
    // RGB(40, 120, 140), index 0 RGB(0, 120, 200).
    return RGB(40 * (index % 6), 120, 200 - 30 * (index % 5));
}

void TestImageList::Add(int count)
{
    const HDC screen = GetDC(nullptr);
    for (int added = 0; added < count; ++added) {
        // Colours follow the picture's position in the list, so a second Add continues the
        // sequence instead of restarting at Colour(0).
        const int index = ImageList_GetImageCount(m_handle);
        const HBITMAP colour = CreateCompatibleBitmap(screen, m_size, m_size);
        const HBITMAP mask = CreateBitmap(m_size, m_size, 1, 1, nullptr); // all opaque
        const HDC dc = CreateCompatibleDC(screen);
        const HGDIOBJ previous = SelectObject(dc, colour);
        const HBRUSH brush = CreateSolidBrush(Colour(index));
        const RECT all { 0, 0, m_size, m_size };
        FillRect(dc, &all, brush);
        // The bitmap is selected out before the DC is deleted and before ImageList_Add takes it;
        // the image list keeps its own copies, so both bitmaps are freed right after.
        SelectObject(dc, previous);
        DeleteObject(brush);
        DeleteDC(dc);
        ImageList_Add(m_handle, colour, mask);
        DeleteObject(colour);
        DeleteObject(mask);
    }
    ReleaseDC(nullptr, screen);
}

void FormFixture::TearDown()
{
    // The window goes first, while the image lists and dialogs it was set up with still exist;
    // Flush then delivers what its destruction queued.
    form.reset();
    Flush();
}

std::string FormFixture::TypeNameOf(int index)
{
    // Even indexes get a name and odd ones none: 4 gives "Type 4", 3 an empty string.
    return index % 2 ? std::string() : "Type " + std::to_string(index);
}

winui::FormSetup FormFixture::Setup(SIZE iconSize, int textHeight)
{
    winui::FormSetup setup;
    setup.iconSize = iconSize;
    // Reads large or small at each call, so a test that resets one before Make leaves the window
    // with null for that size.
    setup.imageList = [this](bool isSmall) {
        const TestImageList *list = isSmall ? small.get() : large.get();
        return list ? list->Handle() : nullptr;
    };
    setup.typeName = TypeNameOf;
    setup.textHeight = textHeight;
    setup.dialogs = &dialogs;
    return setup;
}

winui::TForm1 &FormFixture::Make(SIZE iconSize, int textHeight)
{
    return Make(Setup(iconSize, textHeight));
}

winui::TForm1 &FormFixture::Make(const winui::FormSetup &setup)
{
    // The old window is destroyed before the new one is built, so only one exists at a time; the
    // reference lasts until the next Make or TearDown.
    form.reset();
    form = std::make_unique<winui::TForm1>(setup);
    return *form;
}

std::wstring ClassOf(HWND window)
{
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

LONG_PTR StyleOf(HWND window)
{
    return GetWindowLongPtrW(window, GWL_STYLE);
}

int ItemCount(HWND list)
{
    return static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
}

std::wstring ItemText(HWND list, int item)
{
    wchar_t text[256] = {};
    LVITEMW row {};
    row.iSubItem = 0;
    row.pszText = text;
    row.cchTextMax = 256;
    // The item goes in wParam and iSubItem 0 asks for the label; at most 255 characters come back.
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
    return text;
}

int ItemImage(HWND list, int item)
{
    LVITEMW row {};
    row.mask = LVIF_IMAGE;
    row.iItem = item;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&row));
    return row.iImage;
}

int SelectedItem(HWND list)
{
    // Starting from -1 searches from the first item; the answer is -1 when nothing is selected.
    return static_cast<int>(
        SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), MAKELPARAM(LVNI_SELECTED, 0)));
}

void Select(HWND list, int item)
{
    LVITEMW row {};
    row.state = LVIS_SELECTED | LVIS_FOCUSED;
    row.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&row));
}

void Press(HWND list, winui::MouseButton button, int item)
{
    POINT at { 2, 2 };
    if (item >= 0) {
        RECT bounds {};
        // LVM_GETITEMRECT reads left as the part to measure; the icon's rectangle comes back and
        // its centre is pressed, so 10..42 by 5..37 gives (26, 21).
        bounds.left = LVIR_ICON;
        SendMessageW(
            list, LVM_GETITEMRECT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&bounds));
        at = { (bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2 };
    } else {
        RECT client;
        GetClientRect(list, &client);
        at = { client.right - 2, client.bottom - 2 };
    }
    UINT down = WM_LBUTTONDOWN;
    UINT up = WM_LBUTTONUP;
    WPARAM keys = MK_LBUTTON;
    if (button == winui::MouseButton::Right) {
        down = WM_RBUTTONDOWN;
        up = WM_RBUTTONUP;
        keys = MK_RBUTTON;
    } else if (button == winui::MouseButton::Middle) {
        down = WM_MBUTTONDOWN;
        up = WM_MBUTTONUP;
        keys = MK_MBUTTON;
    }
    // Queued first: a list that follows the mouse after a press finds the release waiting.
    PostMessageW(list, up, 0, MAKELPARAM(at.x, at.y));
    SendMessageW(list, down, keys, MAKELPARAM(at.x, at.y));
    Flush();
}

void Pick(winui::TForm1 &window, int item)
{
    Select(window.ListView1, item);
    Press(window.ListView1, winui::MouseButton::Left, item);
}

void ClickAt(HWND window, POINT at)
{
    // Both are sent, so each is handled before the call returns; nothing queued is flushed
    // afterwards.
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
}

void Flush()
{
    MSG message;
    // Takes messages for every window of this thread until none are left, including those posted
    // while dispatching; TranslateMessage adds character messages for key presses.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace wintest
