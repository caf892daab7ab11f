// The graphics layer: bitmaps, icons, memory device contexts and palettes reached through
// handles, in the spirit of a classic GDI. Handles are plain numbers that are never reused,
// so a null or already deleted handle is recognised and refused instead of dereferenced.
// Single-threaded, like the program that uses it. On Linux the stand-in in standin/ implements
// it; on Windows the adapter in win32/ hands each call to GDI itself, whose handles are pointers.
#pragma once

#include "raster/ColourTables.h"
#include "raster/DibFormat.h"
#include "raster/GdiRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace raster {

enum class HBitmap : std::uintptr_t { Null = 0 };
enum class HIcon : std::uintptr_t { Null = 0 };
enum class HDC : std::uintptr_t { Null = 0 };
enum class HPalette : std::uintptr_t { Null = 0 };

// Failures of the graphics layer itself ("Out of system resources", ...).
class Error : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline constexpr unsigned kDibRgbColors = 0;

// What GetObject describes. A device-dependent bitmap fills only `dsBm`
// (kBitmapDescSize bytes); a DIB section fills everything (kDibSectionSize bytes), the sizes
// being the platform's (raster/GdiRecords.h).
struct BitmapDesc
{
    std::int32_t bmType = 0;
    std::int32_t bmWidth = 0;
    std::int32_t bmHeight = 0;
    std::int32_t bmWidthBytes = 0;
    std::uint16_t bmPlanes = 0;
    std::uint16_t bmBitsPixel = 0;
    const void *bmBits = nullptr;
};
struct DibSection
{
    BitmapDesc dsBm;
    BitmapInfoHeader dsBmih;
    std::array<std::uint32_t, 3> dsBitfields {};
    std::uintptr_t dshSection = 0;
    std::uint32_t dsOffset = 0;
};

struct IconInfo
{
    bool fIcon = true;
    std::uint32_t xHotspot = 0;
    std::uint32_t yHotspot = 0;
    HBitmap hbmMask = HBitmap::Null; // 1 bit per pixel; set bit = transparent
    HBitmap hbmColor = HBitmap::Null; // Null for a monochrome icon (mask holds both halves)
};

// --- bitmaps -------------------------------------------------------------------------------
// Device-dependent bitmap of any planes / bits per pixel (content all zero).
HBitmap CreateBitmap(
    std::int32_t width, std::int32_t height, std::uint16_t planes, std::uint16_t bitsPerPixel);
// Device-dependent bitmap in the screen's format: 32 bits per pixel, 1 plane.
HBitmap CreateCompatibleBitmap(std::int32_t width, std::int32_t height);
// DIB section at 1, 4, 8, 24 or 32 bits. The header is kept exactly as given (image size,
// compression, negative height, planes), the colour table is copied (missing entries black).
// Returns Null when the header cannot describe a section.
HBitmap CreateDIBSection(const BitmapInfoHeader &header, std::span<const Rgb> colourTable = {},
    std::array<std::uint32_t, 3> bitfields = {});
bool DeleteObject(HBitmap bitmap);
bool IsValid(HBitmap bitmap);
// Number of bytes stored into `answer` (0 for a null or deleted handle or too small a buffer).
int GetObject(HBitmap bitmap, int bufferSize, DibSection *answer);

// Pixel access in 0xAARRGGBB (alpha 255), whatever the depth; (0,0) is the top-left pixel.
// Out-of-range coordinates or a bad handle give 0 / do nothing.
std::uint32_t GetPixel(HBitmap bitmap, std::int32_t x, std::int32_t y);
void SetPixel(HBitmap bitmap, std::int32_t x, std::int32_t y, std::uint32_t rgb);
// For paletted sections: the raw table index at (x, y); -1 otherwise.
int GetPixelIndex(HBitmap bitmap, std::int32_t x, std::int32_t y);
// The raw pixel store (rows as the bitmap keeps them) and its colour table.
std::span<std::uint8_t> PixelBytes(HBitmap bitmap);
std::span<const Rgb> ColourTable(HBitmap bitmap);
// Sets every bit of the pixel store (the WHITENESS raster operation on a fresh store).
void FillAllOnes(HBitmap bitmap);
// Draws a non-premultiplied 0xAARRGGBB picture at (0, 0) through its alpha: alpha 0 leaves the
// target, 255 replaces it, anything between blends. Paletted targets store the nearest entry.
void DrawArgb(HBitmap target, const std::uint32_t *argb, std::int32_t width, std::int32_t height,
    std::int32_t strideBytes);
// The other way: copies the bitmap's pixels, at most width x height of them, as 0xFFRRGGBB rows
// from the top, `strideBytes` apart, whole rows at a time. False for a bad handle or buffer.
bool CopyArgb(HBitmap source, std::uint32_t *argb, std::int32_t width, std::int32_t height,
    std::int32_t strideBytes);

// --- icons ---------------------------------------------------------------------------------
HIcon CreateIconIndirect(const IconInfo &info); // copies both bitmaps
// An icon of a non-premultiplied 0xAARRGGBB picture (rows from the top, `strideBytes` apart), as
// the image source makes one: a screen-format colour bitmap and a 1-bit mask of the picture's
// size; a pixel is transparent in the mask where its alpha is below 128, and black there in the
// colour bitmap. Null for an empty or unreadable picture.
HIcon CreateIconFromArgb(
    const std::uint32_t *argb, std::int32_t width, std::int32_t height, std::int32_t strideBytes);
// Fills `info` with fresh copies of the icon's bitmaps that the caller deletes.
bool GetIconInfo(HIcon icon, IconInfo *info);
bool DestroyIcon(HIcon icon);

// --- device contexts and palettes ----------------------------------------------------------
HDC CreateCompatibleDC(HDC reference);
bool DeleteDC(HDC dc);
HPalette CreateHalftonePalette();
// A logical palette of the given entries (1 to 256 of them); Null otherwise.
HPalette CreatePalette(std::span<const Rgb> entries);
// The palette's entries; empty for a null or deleted handle.
std::vector<Rgb> GetPaletteEntries(HPalette palette);
// The stock default palette that every new device context starts with. It is never deleted.
HPalette DefaultPalette();
bool DeleteObject(HPalette palette);
HPalette SelectPalette(HDC dc, HPalette palette, bool forceBackground);
unsigned RealizePalette(HDC dc);
// Copies `lines` rows starting at `startScan` into `bits` at the bit count of the header at
// the start of `info`, fills the colour table behind the header (bit counts up to 8) and
// returns the number of rows copied (0 on failure). Never writes past either span.
int GetDIBits(HDC dc, HBitmap bitmap, std::uint32_t startScan, std::uint32_t lines,
    std::span<std::uint8_t> bits, std::span<std::uint8_t> info, unsigned usage);
// The same with the header given as a value; the colour table (or the three masks) goes to
// `colourTable`, the bytes that follow the header in an info block.
int GetDIBits(HDC dc, HBitmap bitmap, std::uint32_t startScan, std::uint32_t lines,
    std::span<std::uint8_t> bits, const BitmapInfoHeader &header,
    std::span<std::uint8_t> colourTable, unsigned usage);

// --- RAII ----------------------------------------------------------------------------------
namespace detail {
template <typename H, bool (*Release)(H)> class UniqueHandle
{
public:
    UniqueHandle() = default;
    explicit UniqueHandle(H handle) : m_handle(handle) { }
    UniqueHandle(UniqueHandle &&other) noexcept : m_handle(other.release()) { }
    UniqueHandle &operator=(UniqueHandle &&other) noexcept
    {
        reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle &) = delete;
    UniqueHandle &operator=(const UniqueHandle &) = delete;
    ~UniqueHandle() { reset(); }
    H get() const { return m_handle; }
    explicit operator bool() const { return m_handle != H::Null; }
    H release() { return std::exchange(m_handle, H::Null); }
    void reset(H handle = H::Null)
    {
        if (H old = std::exchange(m_handle, handle); old != H::Null)
            Release(old);
    }

private:
    H m_handle = H::Null;
};
inline bool DeleteBitmapHandle(HBitmap h)
{
    return DeleteObject(h);
}
inline bool DeletePaletteHandle(HPalette h)
{
    return DeleteObject(h);
}
} // namespace detail

using UniqueBitmap = detail::UniqueHandle<HBitmap, &detail::DeleteBitmapHandle>;
using UniqueIcon = detail::UniqueHandle<HIcon, &DestroyIcon>;
using UniqueDC = detail::UniqueHandle<HDC, &DeleteDC>;
using UniquePalette = detail::UniqueHandle<HPalette, &detail::DeletePaletteHandle>;

// Live objects of each kind, for leak checks in tests.
struct ObjectCounts
{
    std::size_t bitmaps = 0, icons = 0, dcs = 0, palettes = 0;
    friend bool operator==(const ObjectCounts &, const ObjectCounts &) = default;
};
ObjectCounts LiveObjects();

} // namespace raster
