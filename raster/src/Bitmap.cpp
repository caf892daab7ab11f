/*
 * Keeps a bitmap as a pixel format, its colour table, a size and a graphics-layer store that
 * exists only while both width and height are non-zero. The format is set while the store is
 * empty, because Resize builds each new store from it. Every size change makes a fresh store with
 * all bits set, dropping the old pixels.
 */
#include "raster/Bitmap.h"

#include <stdexcept>

namespace raster {

namespace {

constexpr char kOutOfResources[] = "Out of system resources";

} // namespace

// 4-bit takes the standard 16 colours, 8-bit a copy of the halftone palette, and Device and 24-bit
// no table.
void Bitmap::SetPixelFormat(PixelFormat format)
{
    if (m_store)
        throw std::logic_error("The pixel format of a bitmap can only be set while it is empty");
    m_format = format;
    switch (format) {
    case PixelFormat::Bits4:
        m_colourTable.assign(StandardColours16().begin(), StandardColours16().end());
        break;
    case PixelFormat::Bits8: {
        // A copy of the screen's halftone palette, taken now; it lives as long as the bitmap.
        const UniquePalette halftone(CreateHalftonePalette());
        m_colourTable = GetPaletteEntries(halftone.get());
        // A null palette handle gives no entries, so an empty list means the palette could not be
        // made.
        if (m_colourTable.empty())
            throw Error(kOutOfResources);
        // Exactly 256 entries, any added ones black, so every 8-bit index has a colour.
        m_colourTable.resize(256);
        break;
    }
    case PixelFormat::Device:
    case PixelFormat::Bits24:
        m_colourTable.clear();
        break;
    }
}

int Bitmap::BitsPerPixel() const
{
    switch (m_format) {
    case PixelFormat::Bits4:
        return 4;
    case PixelFormat::Bits8:
        return 8;
    case PixelFormat::Bits24:
        return 24;
    case PixelFormat::Device:
        break;
    }
    return 32;
}

void Bitmap::SetHeight(std::int32_t height)
{
    if (height < 0)
        throw std::invalid_argument("A bitmap's height cannot be negative");
    // An equal size returns early, since Resize would discard the pixels.
    if (height == m_height)
        return;
    Resize(m_width, height);
}

void Bitmap::SetWidth(std::int32_t width)
{
    if (width < 0)
        throw std::invalid_argument("A bitmap's width cannot be negative");
    if (width == m_width)
        return;
    Resize(width, m_height);
}

std::span<const Rgb> Bitmap::ColourTable() const
{
    return m_colourTable;
}

void Bitmap::DrawArgb(
    const std::uint32_t *argb, std::int32_t width, std::int32_t height, std::int32_t strideBytes)
{
    // No store means a zero width or height, and drawing then does nothing.
    if (m_store)
        raster::DrawArgb(m_store.get(), argb, width, height, strideBytes);
}

std::uint32_t Bitmap::Pixel(std::int32_t x, std::int32_t y) const
{
    return GetPixel(m_store.get(), x, y);
}

// The new store is made before anything changes, so that a failure leaves the bitmap as it was.
void Bitmap::Resize(std::int32_t width, std::int32_t height)
{
    UniqueBitmap store;
    if (width != 0 && height != 0) {
        if (m_format == PixelFormat::Device) {
            store.reset(CreateCompatibleBitmap(width, height));
        } else {
            const auto bits = BitsPerPixel();
            const auto stride
                = RowStride(static_cast<std::size_t>(width), static_cast<std::size_t>(bits));
            // Positive height: bottom row first.
            auto header
                = BitmapInfoHeader::Uncompressed(width, height, static_cast<std::uint16_t>(bits));
            // Example: width 10 at 4 bits is 40 bits, padded to 64, a stride of 8 bytes; height 3
            // gives biSizeImage 24.
            header.biSizeImage
                = static_cast<std::uint32_t>(stride * static_cast<std::size_t>(height));
            store.reset(CreateDIBSection(header, m_colourTable));
        }
        if (!store)
            throw Error(kOutOfResources);
        // No drawing surface exists yet, so no brush takes part: every bit is simply set.
        FillAllOnes(store.get());
    }
    m_store = std::move(store);
    m_width = width;
    m_height = height;
}

} // namespace raster
