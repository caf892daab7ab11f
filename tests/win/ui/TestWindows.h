// What the tests of the windows share: the module, texts and fonts read back, the design scale
// and a plain window to own the modal ones.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <type_traits>

HINSTANCE Self();
std::wstring TextOf(HWND window);
// The window's rectangle in its parent's client area.
RECT ClientRectOf(HWND control);

struct FontDeleter
{
    void operator()(HFONT font) const { DeleteObject(font); }
};
using Font = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;
Font MakeFont(const wchar_t *family, int pixels, bool bold);
// The advance of `text` in `font` and the font's height.
SIZE Measure(HFONT font, const std::wstring &text);
// A design value at the text height of the windows' font (13 in the design).
int Scaled(int designValue);

// A 32-bit top-down bitmap selected into a memory device context, to paint into and read back.
class Canvas
{
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    HDC Dc() const { return m_dc; }
    bool Valid() const { return m_bits != nullptr; }
    // The pixel at (x, y) as last painted; call GdiFlush() after painting.
    COLORREF At(int x, int y) const;

private:
    int m_width;
    HBITMAP m_bitmap = nullptr;
    const DWORD *m_bits = nullptr;
    HDC m_dc = nullptr;
    HGDIOBJ m_previous = nullptr;
};

// A plain visible top-level window.
class OwnerWindow
{
public:
    OwnerWindow();
    ~OwnerWindow();
    OwnerWindow(const OwnerWindow &) = delete;
    OwnerWindow &operator=(const OwnerWindow &) = delete;
    HWND Get() const { return m_window; }

private:
    HWND m_window;
};
