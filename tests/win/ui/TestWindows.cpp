/*
 * Helpers shared by the window tests: the module handle, a window's text and its rectangle in the
 * parent's client area, fonts made and measured, design values scaled by the measured font height,
 * a 32-bit drawing surface read back by pixel, and a plain owner window. Canvas and OwnerWindow
 * free their objects in their destructors, and Canvas puts back its DC's previous object first.
 */
#include "TestWindows.h"

#include "design/MainForm.h"

HINSTANCE Self()
{
    return GetModuleHandleW(nullptr);
}

std::wstring TextOf(HWND window)
{
    // One extra character holds the NUL that GetWindowTextW writes. Resizing to the count it
    // returns drops that NUL, and gives an empty string if the call fails.
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

RECT ClientRectOf(HWND control)
{
    RECT rect {};
    GetWindowRect(control, &rect);
    // The rect's two corners are mapped as two POINTs from screen to parent client coordinates.
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT *>(&rect), 2);
    return rect;
}

Font MakeFont(const wchar_t *family, int pixels, bool bold)
{
    // A negative height asks for this character height in pixels.
    return Font(CreateFontW(-pixels, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
        DEFAULT_PITCH | FF_DONTCARE, family));
}

SIZE Measure(HFONT font, const std::wstring &text)
{
    HDC screen = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(screen, font);
    SIZE size {};
    GetTextExtentPoint32W(screen, text.c_str(), static_cast<int>(text.size()), &size);
    TEXTMETRICW metrics {};
    GetTextMetricsW(screen, &metrics);
    size.cy = metrics.tmHeight;
    SelectObject(screen, previous);
    ReleaseDC(nullptr, screen);
    return size;
}

int Scaled(int designValue)
{
    const Font font = MakeFont(L"MS Sans Serif", 11, false);
    // The empty string's extent is unused; only the font height from Measure feeds the scale.
    return design::Scaled(designValue, Measure(font.get(), L"").cy);
}

Canvas::Canvas(int width, int height) : m_width(width)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    m_bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<const DWORD *>(bits);
    m_dc = CreateCompatibleDC(nullptr);
    m_previous = SelectObject(m_dc, m_bitmap);
}

Canvas::~Canvas()
{
    SelectObject(m_dc, m_previous);
    DeleteDC(m_dc);
    DeleteObject(m_bitmap);
}

COLORREF Canvas::At(int x, int y) const
{
    // The rows are top-down (negative height above), so pixel (x, y) is at y * width + x.
    const DWORD pixel = m_bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_width)
        + static_cast<std::size_t>(x)];
    return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

OwnerWindow::OwnerWindow()
    : m_window(CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10,
        200, 100, nullptr, nullptr, Self(), nullptr))
{ }

OwnerWindow::~OwnerWindow()
{
    DestroyWindow(m_window);
}
