// What the GDI adapter's files share: handle conversions, the count of live objects, and the
// device contexts and records made for one call.
#pragma once

#include "raster/Gdi.h"
#include "raster/Win32Handles.h"

#include <windows.h>
// The header's macro would rename raster::GetObject.
#undef GetObject

#include <cstdint>
#include <cstdlib>
#include <span>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace raster::adapter {

// SelectObject's failure, HGDI_ERROR: all bits set.
inline const ::HGDIOBJ kSelectFailed = reinterpret_cast<::HGDIOBJ>(~std::uintptr_t { 0 });

using raster::FromWin;
using raster::ToWin;

// What was made through this adapter and not yet released, for the leak checks.
struct Live
{
    std::unordered_set<std::uintptr_t> bitmaps, icons, dcs, palettes;
    // ColourTable's answers, kept until the bitmap goes.
    std::unordered_map<std::uintptr_t, std::vector<Rgb>> tables;
};
inline Live &Objects()
{
    static Live live;
    return live;
}

template <typename H, typename Win>
inline H Track(std::unordered_set<std::uintptr_t> &set, Win handle)
{
    if (handle)
        set.insert(reinterpret_cast<std::uintptr_t>(handle));
    return FromWin<H>(handle);
}

// A memory device context made for one call and deleted after it.
class MemoryDC
{
public:
    MemoryDC() : m_dc(::CreateCompatibleDC(nullptr)) { }
    ~MemoryDC()
    {
        if (m_dc)
            ::DeleteDC(m_dc);
    }
    MemoryDC(const MemoryDC &) = delete;
    MemoryDC &operator=(const MemoryDC &) = delete;
    ::HDC Get() const { return m_dc; }

private:
    ::HDC m_dc;
};

// A bitmap selected into a memory device context for one call, then taken out again.
class Selected
{
public:
    explicit Selected(HBitmap bitmap)
        : m_old(m_dc.Get() ? ::SelectObject(m_dc.Get(), ToWin<::HBITMAP>(bitmap)) : nullptr)
    { }
    ~Selected()
    {
        if (m_old && m_old != kSelectFailed)
            ::SelectObject(m_dc.Get(), m_old);
    }
    Selected(const Selected &) = delete;
    Selected &operator=(const Selected &) = delete;
    explicit operator bool() const { return m_old && m_old != kSelectFailed; }
    ::HDC Get() const { return m_dc.Get(); }

private:
    MemoryDC m_dc;
    ::HGDIOBJ m_old;
};

// The screen's device context for one call.
class ScreenDC
{
public:
    ScreenDC() : m_dc(::GetDC(nullptr)) { }
    ~ScreenDC()
    {
        if (m_dc)
            ::ReleaseDC(nullptr, m_dc);
    }
    ScreenDC(const ScreenDC &) = delete;
    ScreenDC &operator=(const ScreenDC &) = delete;
    ::HDC Get() const { return m_dc; }

private:
    ::HDC m_dc;
};

// A BITMAPINFO: the 40-byte header and room for 256 colour entries or three masks, aligned.
class InfoBlock
{
public:
    static constexpr std::size_t kTableBytes = 256 * kRgbQuadSize;
    explicit InfoBlock(const BitmapInfoHeader &header)
    {
        auto plain = header;
        plain.biSize = BitmapInfoHeader::kSize; // a larger header's tail is not carried
        plain.Store(Bytes().first<BitmapInfoHeader::kSize>());
    }
    std::span<std::uint8_t> Bytes()
    {
        return { reinterpret_cast<std::uint8_t *>(m_words.data()), m_words.size() * 4 };
    }
    std::span<std::uint8_t> Table() { return Bytes().subspan(BitmapInfoHeader::kSize); }
    ::BITMAPINFO *Get() { return reinterpret_cast<::BITMAPINFO *>(m_words.data()); }

private:
    std::vector<std::uint32_t> m_words = std::vector<std::uint32_t>(
        (BitmapInfoHeader::kSize + kTableBytes) / sizeof(std::uint32_t), 0);
};

inline bool Section(HBitmap bitmap, ::DIBSECTION &section)
{
    return ::GetObjectW(ToWin<::HBITMAP>(bitmap), sizeof section, &section)
        == static_cast<int>(sizeof section);
}

inline std::uint8_t *SectionRow(const ::DIBSECTION &section, std::int32_t yTop)
{
    const auto rows = std::abs(section.dsBm.bmHeight);
    const auto row = section.dsBmih.biHeight < 0 ? yTop : rows - 1 - yTop;
    return static_cast<std::uint8_t *>(section.dsBm.bmBits)
        + static_cast<std::size_t>(row) * static_cast<std::size_t>(section.dsBm.bmWidthBytes);
}

inline std::uint32_t FromColorRef(COLORREF colour)
{
    return 0xFF000000u | std::uint32_t { GetRValue(colour) } << 16
        | std::uint32_t { GetGValue(colour) } << 8 | GetBValue(colour);
}

} // namespace raster::adapter
