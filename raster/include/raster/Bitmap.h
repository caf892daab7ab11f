// A bitmap object: the picture that a preview or a save command renders into.
// Its depth is chosen while it is still empty; the pixel store is created once, at that
// depth, when both dimensions become non-zero, and every bit of it is set (white at 4 and
// 24 bits and in the device format, entry 255 of the halftone table at 8 bits).
#pragma once

#include "raster/Gdi.h"

#include <cstdint>
#include <span>
#include <vector>

namespace raster {

enum class PixelFormat {
    Device, // the screen's own format (32 bits per pixel, no palette): the initial format
    Bits4, // the 16-colour table
    Bits8, // the halftone table, copied when the format is set
    Bits24, // no table
};

class Bitmap
{
public:
    Bitmap() = default;
    Bitmap(const Bitmap &) = delete;
    Bitmap &operator=(const Bitmap &) = delete;
    Bitmap(Bitmap &&) noexcept = default;
    Bitmap &operator=(Bitmap &&) noexcept = default;
    ~Bitmap() = default;

    // Only while the bitmap is empty (no pixel store yet); throws std::logic_error otherwise.
    void SetPixelFormat(PixelFormat format);
    PixelFormat Format() const { return m_format; }
    int BitsPerPixel() const; // 32, 4, 8, 24

    // A value equal to the current one changes nothing. When both become non-zero the
    // store is created and filled; a failure throws raster::Error with the system's text
    // or "Out of system resources", and leaves size and store as they were. A save sizes its
    // bitmap once; sizing a bitmap again gives it a new filled store (none while a dimension
    // is 0). Negative values throw std::invalid_argument.
    void SetHeight(std::int32_t height);
    void SetWidth(std::int32_t width);
    std::int32_t Width() const { return m_width; }
    std::int32_t Height() const { return m_height; }
    bool HasStore() const { return static_cast<bool>(m_store); }

    // The store's handle (Null before it exists). Owned by this object.
    HBitmap Handle() const { return m_store.get(); }
    // The colour table written with the bitmap: 16, 256 or no entries.
    std::span<const Rgb> ColourTable() const;

    // The drawing surface: draws a non-premultiplied ARGB picture at (0, 0) through its alpha.
    // Does nothing while there is no store.
    void DrawArgb(const std::uint32_t *argb, std::int32_t width, std::int32_t height,
        std::int32_t strideBytes);
    // 0xFFRRGGBB of pixel (x, y), (0, 0) top-left; for showing the bitmap on screen.
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const;

private:
    void Resize(std::int32_t width, std::int32_t height);

    PixelFormat m_format = PixelFormat::Device;
    std::vector<Rgb> m_colourTable; // fixed with the format: 16, 256 or no entries
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    UniqueBitmap m_store;
};

// An icon object: owns one icon handle, or none. A requested width and height may be
// recorded before it holds an icon; they do not change an icon given to it later.
class Icon
{
public:
    Icon() = default;
    explicit Icon(UniqueIcon icon) : m_icon(std::move(icon)) { }
    Icon(Icon &&) noexcept = default;
    Icon &operator=(Icon &&) noexcept = default;

    void SetWidth(std::int32_t width) { m_requestedWidth = width; }
    void SetHeight(std::int32_t height) { m_requestedHeight = height; }
    std::int32_t RequestedWidth() const { return m_requestedWidth; }
    std::int32_t RequestedHeight() const { return m_requestedHeight; }

    // Takes ownership of `icon`, destroying the previous one.
    void SetHandle(UniqueIcon icon) { m_icon = std::move(icon); }
    HIcon Handle() const { return m_icon.get(); }
    bool Empty() const { return !m_icon; }

private:
    UniqueIcon m_icon;
    std::int32_t m_requestedWidth = 0;
    std::int32_t m_requestedHeight = 0;
};

} // namespace raster
