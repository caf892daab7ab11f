// Owners of the GDI and common-control handles the windows make, each released once.
#pragma once

#include <windows.h>

#include <commctrl.h>

#include <cwchar>
#include <memory>
#include <type_traits>

namespace winui {

struct GdiObjectRelease
{
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct ImageListRelease
{
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};

using FontHandle = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectRelease>;
using BitmapHandle = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectRelease>;
using ImageListHandle = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListRelease>;

// The screen's device context, for measuring text.
class ScreenDc
{
public:
    ScreenDc() : m_dc(GetDC(nullptr)) { }
    ~ScreenDc()
    {
        if (m_dc)
            ReleaseDC(nullptr, m_dc);
    }
    ScreenDc(const ScreenDc &) = delete;
    ScreenDc &operator=(const ScreenDc &) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

// The windows' fonts are given in pixels at this resolution.
inline constexpr int kDesignDotsPerInch = 96;

// The screen's dots per inch (LOGPIXELSY); the design's where it cannot be read.
inline int ScreenDotsPerInch()
{
    const ScreenDc screen;
    const int dots = screen.Get() ? GetDeviceCaps(screen.Get(), LOGPIXELSY) : 0;
    return dots > 0 ? dots : kDesignDotsPerInch;
}

// The height to ask for a font designed `pixels` high: the same size in points at
// `dotsPerInch`, rounded to the nearest pixel.
inline int FontPixels(int pixels, int dotsPerInch)
{
    return MulDiv(pixels, dotsPerInch, kDesignDotsPerInch);
}

// A memory device context compatible with `like` (the screen for nullptr).
class MemoryDc
{
public:
    explicit MemoryDc(HDC like) : m_dc(CreateCompatibleDC(like)) { }
    ~MemoryDc()
    {
        if (m_dc)
            DeleteDC(m_dc);
    }
    MemoryDc(const MemoryDc &) = delete;
    MemoryDc &operator=(const MemoryDc &) = delete;
    HDC Get() const { return m_dc; }

private:
    HDC m_dc;
};

// Selects an object into a device context and puts the previous one back.
class Selection
{
public:
    Selection(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) { }
    ~Selection()
    {
        if (m_previous)
            SelectObject(m_dc, m_previous);
    }
    Selection(const Selection &) = delete;
    Selection &operator=(const Selection &) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// The advance of `text` in `font` on the screen, and the font's height (its ascent and descent);
// zero where the screen cannot be measured.
inline SIZE TextSize(HFONT font, const wchar_t *text)
{
    const ScreenDc screen;
    const Selection selected(screen.Get(), font);
    SIZE size {};
    GetTextExtentPoint32W(screen.Get(), text, static_cast<int>(std::wcslen(text)), &size);
    TEXTMETRICW metrics {};
    GetTextMetricsW(screen.Get(), &metrics);
    size.cy = metrics.tmHeight;
    return size;
}

} // namespace winui
