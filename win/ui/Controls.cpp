/*
 * Implements the custom panel and picture window classes, the clickable group-box subclass, and
 * the narrow and wide text conversions. Each window keeps its state in window properties:
 * SetPanelBevel, SetPanelFill and SetImagePicture write them, and the window procedures read them
 * on WM_SIZE and WM_PAINT. Each procedure removes its own properties on WM_NCDESTROY.
 * RegisterClasses must run before any panel, picture or speed button is created. The group-box
 * subclass stores its pressed flag in the subclass reference data, so a press followed by a
 * release inside the box becomes a BN_CLICKED to its parent.
 */
#include "Controls.h"

#include <commctrl.h>

#include <optional>
#include <vector>

namespace winui::controls {

namespace {

// Property names under which each window keeps its own state; the procedures read them back and
// remove them on WM_NCDESTROY.
constexpr wchar_t kBevelProperty[] = L"GlimmerDeck.Bevel";
constexpr wchar_t kFillProperty[] = L"GlimmerDeck.Fill";
constexpr wchar_t kPictureProperty[] = L"GlimmerDeck.Picture";
constexpr wchar_t kFontProperty[] = L"GlimmerDeck.Font";
// GroupBoxProc calls SetWindowSubclass again under the id it receives, which replaces the
// reference data (the pressed flag) of this one subclass rather than adding a second.
constexpr UINT_PTR kGroupBoxSubclass = 1;
// A panel's bevel is one pixel wide; its fill child sits inside it.
constexpr int kBevelWidth = 1;

// Paints the window's client area in the button face colour, then lets `paint` draw on it.
template <typename Paint> void PaintOnFace(HWND window, Paint paint)
{
    PAINTSTRUCT session;
    const HDC dc = BeginPaint(window, &session);
    RECT client;
    GetClientRect(window, &client);
    // The whole client rectangle is filled, not just the update region, and that same full
    // rectangle is what `paint` receives.
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    paint(dc, client);
    EndPaint(window, &session);
}

// The font a panel or a picture is given, kept for whoever asks (its children take their own).
std::optional<LRESULT> FontMessage(HWND window, UINT message, WPARAM wParam)
{
    if (message == WM_SETFONT) {
        // Only the raw handle is stored and nothing here deletes it, so the sender keeps the font
        // alive while the window can answer WM_GETFONT.
        SetPropW(window, kFontProperty, reinterpret_cast<HANDLE>(wParam));
        return 0;
    }
    if (message == WM_GETFONT)
        return reinterpret_cast<LRESULT>(GetPropW(window, kFontProperty));
    // The property is removed but nullopt is still returned, so the caller's own WM_NCDESTROY
    // cleanup and DefWindowProcW run too.
    if (message == WM_NCDESTROY)
        RemovePropW(window, kFontProperty);
    return std::nullopt;
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const std::optional<LRESULT> answer = FontMessage(window, message, wParam))
        return *answer;
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
        return ForwardToParent(window, message, wParam, lParam);
    case WM_SIZE:
        // Without a fill child the message does nothing. With one, a 100 x 40 panel places it at
        // (1, 1) sized 98 x 38, just inside the bevel.
        if (const auto fill = static_cast<HWND>(GetPropW(window, kFillProperty))) {
            const int width = LOWORD(lParam);
            const int height = HIWORD(lParam);
            MoveWindow(fill, kBevelWidth, kBevelWidth, width - 2 * kBevelWidth,
                height - 2 * kBevelWidth, TRUE);
        }
        return 0;
    case WM_PAINT:
        PaintOnFace(window, [window](HDC dc, RECT client) {
            // The enum travels as a pointer-sized integer in the property; an unset property reads
            // as zero and is cast like any other value.
            const auto bevel = static_cast<design::Bevel>(
                reinterpret_cast<INT_PTR>(GetPropW(window, kBevelProperty)));
            // Raised draws the inner raised edge and any other non-None value draws the outer
            // sunken edge; each is one pixel, matching kBevelWidth.
            if (bevel != design::Bevel::None)
                DrawEdge(dc, &client,
                    bevel == design::Bevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
        });
        return 0;
    case WM_NCDESTROY:
        RemovePropW(window, kBevelProperty);
        RemovePropW(window, kFillProperty);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK ImageProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (const std::optional<LRESULT> answer = FontMessage(window, message, wParam))
        return *answer;
    switch (message) {
    case WM_PAINT:
        // The picture draws from the top-left corner at its own size, not scaled to the client;
        // with no picture set only the face colour shows.
        PaintOnFace(window, [window](HDC dc, RECT) {
            if (const auto *picture
                = static_cast<const Picture *>(GetPropW(window, kPictureProperty)))
                picture->Paint(dc);
        });
        return 0;
    case WM_NCDESTROY:
        RemovePropW(window, kPictureProperty);
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// `pressed` is the subclass reference data: 0 while idle, 1 between a left press on this box and
// its release or the loss of capture.
LRESULT CALLBACK GroupBoxProc(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR pressed)
{
    switch (message) {
    case WM_COMMAND:
    case WM_NOTIFY:
        return ForwardToParent(window, message, wParam, lParam);
    case WM_ERASEBKGND: {
        // A group box leaves its background to its parent, which clips its children and so
        // never paints there: it fills it itself.
        RECT client;
        GetClientRect(window, &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_NCHITTEST:
        // A group box lets the mouse through to its parent; this one answers for itself.
        return HTCLIENT;
    case WM_LBUTTONDOWN:
        // Capture keeps the release coming here even if the mouse leaves the box, and the flag
        // records that the press began here.
        SetCapture(window);
        SetWindowSubclass(window, GroupBoxProc, id, 1);
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a double click is no click of its own; the button's own handling
        // of it would take the focus and keep the mouse.
        return 0;
    case WM_LBUTTONUP: {
        // A release with no press of this box's own, such as one after a press elsewhere, sends no
        // click.
        if (pressed == 0)
            return 0;
        SetWindowSubclass(window, GroupBoxProc, id, 0);
        ReleaseCapture();
        RECT client;
        GetClientRect(window, &client);
        // The short casts keep positions left of or above the box negative, so PtInRect rejects
        // them instead of reading them as large positive values.
        const POINT at { static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)) };
        if (PtInRect(&client, at))
            SendMessageW(GetParent(window), WM_COMMAND,
                MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED), reinterpret_cast<LPARAM>(window));
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing capture any other way cancels the press, so a later release sends nothing.
        SetWindowSubclass(window, GroupBoxProc, id, 0);
        break;
    case WM_NCDESTROY:
        RemoveWindowSubclass(window, GroupBoxProc, id);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void Register(const wchar_t *name, WNDPROC procedure, HCURSOR cursor)
{
    WNDCLASSEXW windowClass {};
    windowClass.cbSize = sizeof windowClass;
    // No background brush is set, so each procedure paints its own face in WM_PAINT; the redraw
    // styles repaint everything on a resize.
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = cursor;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass); // a second registration fails harmlessly
}

// The first call measures the wide length and the second fills a buffer of exactly that size; any
// failure gives an empty string.
std::wstring Convert(UINT codePage, DWORD flags, std::string_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
    // Zero means failure, for example invalid UTF-8 under MB_ERR_INVALID_CHARS; callers cannot
    // tell that from empty input.
    if (length <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), size, wide.data(), length);
    return wide;
}

} // namespace

void RegisterClasses()
{
    const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    Register(kPanelClass, PanelProc, arrow);
    Register(kImageClass, ImageProc, arrow);
    Register(kSpeedButtonClass, SpeedButtonProc, arrow);
}

void SetPanelBevel(HWND panel, design::Bevel bevel)
{
    // The enum value itself is the property's handle, so no memory is held; PanelProc casts it
    // back when it paints.
    SetPropW(panel, kBevelProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(bevel)));
    InvalidateRect(panel, nullptr, TRUE);
}

void SetPanelFill(HWND panel, HWND child)
{
    SetPropW(panel, kFillProperty, child);
    RECT client;
    GetClientRect(panel, &client);
    // A synthetic WM_SIZE at the current client size makes PanelProc place the child inside the
    // bevel now instead of at the next resize.
    SendMessageW(panel, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
}

LRESULT ForwardToParent(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(GetParent(window), message, wParam, lParam);
}

void MakeClickableGroupBox(HWND groupBox)
{
    // The subclass starts with pressed 0.
    SetWindowSubclass(groupBox, GroupBoxProc, kGroupBoxSubclass, 0);
}

void Picture::Clear()
{
    m_bitmap.reset();
    m_icon.reset();
    m_width = 0;
    m_height = 0;
}

void Picture::SetPixels(const std::uint32_t *pixels, int width, int height)
{
    // Clearing first means any early return leaves an empty picture of size 0 x 0.
    Clear();
    if (width <= 0 || height <= 0)
        return;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    // A negative height makes row 0 the top row, the order in which the caller supplies the
    // pixels.
    info.bmiHeader.biHeight = -height; // top-down, as the pixels come
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    m_bitmap.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!m_bitmap || !bits)
        return;
    auto *to = static_cast<std::uint32_t *>(bits);
    const auto count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    for (std::size_t i = 0; i < count; ++i)
        to[i] = pixels[i] & 0x00FFFFFFu;
    // The size is recorded only after the copy succeeds, so Width and Height stay 0 after any
    // failure.
    m_width = width;
    m_height = height;
}

void Picture::SetIcon(HICON icon, int width, int height)
{
    Clear();
    if (!icon)
        return;
    // Because a copy is kept, the caller may destroy its own icon afterwards; the size is recorded
    // only if the copy exists.
    m_icon.reset(CopyIcon(icon));
    if (m_icon) {
        m_width = width;
        m_height = height;
    }
}

void Picture::Paint(HDC dc) const
{
    if (m_icon) {
        // Zero width and height with DI_NORMAL draw the icon at its own size; the stored width and
        // height are not used here.
        DrawIconEx(dc, 0, 0, m_icon.get(), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    if (!m_bitmap)
        return;
    const MemoryDc memory(dc);
    if (!memory.Get())
        return;
    // Locals are destroyed in reverse order, so Selection puts the previous bitmap back before
    // MemoryDc deletes the context.
    const Selection picture(memory.Get(), m_bitmap.get());
    BitBlt(dc, 0, 0, m_width, m_height, memory.Get(), 0, 0, SRCCOPY);
}

void SetImagePicture(HWND image, const Picture *picture)
{
    // Only the pointer is stored; the const_cast just fits the property's HANDLE type, and
    // painting reads it as const.
    SetPropW(image, kPictureProperty, const_cast<Picture *>(picture));
    InvalidateRect(image, nullptr, TRUE);
}

std::wstring Wide(std::string_view text)
{
    // Each char becomes one wchar_t from its value, with no code page involved.
    return std::wstring(text.begin(), text.end());
}

std::wstring FromAnsi(std::string_view text)
{
    return Convert(CP_ACP, 0, text);
}

std::wstring FromUtf8(std::string_view text)
{
    std::wstring wide = Convert(CP_UTF8, MB_ERR_INVALID_CHARS, text);
    // When the strict UTF-8 conversion fails it returns empty, so the bytes are read in the ANSI
    // code page instead.
    return wide.empty() ? FromAnsi(text) : wide;
}

std::string ToUtf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = static_cast<int>(text.size());
    const int length
        = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

} // namespace winui::controls
