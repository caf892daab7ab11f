/*
 * Writes a raster::Bitmap as a .bmp file. ComputeBitmapFileLayout gives the sizes and offsets. The
 * head block holds the file header, the info header and the colour table, and it is built before
 * any rows are read. The rows then come from one of two places: for a device-format bitmap they
 * are copied out through GetDIBits, and for a section they are its own pixel bytes. Each path
 * checks that its rows match the layout before anything reaches the stream, so a mismatch writes
 * nothing.
 */
#include "encoding/BitmapWriter.h"

#include "DibLayout.h"
#include "encoding/DibHeader.h"

#include <stdexcept>
#include <vector>

namespace encoding {

namespace {

using detail::kInfoHeaderSize;
using detail::kRgbQuadSize;
using detail::kRowAlignmentBits;

constexpr std::size_t kFileHeaderSize = raster::BitmapFileHeader::kSize; // 14

// The rows of a device-format bitmap, copied out bottom-up at its 32 bits per pixel.
std::vector<std::uint8_t> DeviceRows(
    raster::HBitmap bitmap, const BitmapFileLayout &layout, std::int32_t width, std::int32_t height)
{
    // Only the 40-byte header is allocated: at 32 bits per pixel there is no colour table for
    // GetDIBits to fill behind it.
    std::vector<std::uint8_t> info(static_cast<std::size_t>(kInfoHeaderSize), 0);
    const auto header = raster::BitmapInfoHeader::Uncompressed(width, height, 32);
    header.Store(std::span(info).first<raster::BitmapInfoHeader::kSize>());
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(layout.imageSize), 0);
    const raster::UniqueDC dc(raster::CreateCompatibleDC(raster::HDC::Null));
    // A positive height asks for bottom-up rows, the file's order. Fewer than `height` rows copied
    // throws, so that unfilled zero rows never reach the file.
    if (raster::GetDIBits(dc.get(), bitmap, 0, static_cast<std::uint32_t>(height), rows, info,
            raster::kDibRgbColors)
        != height)
        throw raster::Error("Cannot read the bitmap's pixels");
    return rows;
}

} // namespace

BitmapFileLayout ComputeBitmapFileLayout(std::int32_t width, std::int32_t height, int bitsPerPixel)
{
    BitmapFileLayout layout;
    // A full table for indexed depths: 1 bit gives 2 colours, 4 gives 16 and 8 gives 256. Deeper
    // pictures get none (0).
    layout.colourCount = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    layout.stride = AlignedRowBytes(width, bitsPerPixel, kRowAlignmentBits);
    layout.imageSize = layout.stride * height;
    // The rows start after the 14-byte file header, the 40-byte info header and one RGB quad per
    // colour. At 24 or 32 bits that is 54 bytes.
    layout.offBits = static_cast<std::int32_t>(kFileHeaderSize) + kInfoHeaderSize
        + kRgbQuadSize * layout.colourCount;
    layout.fileSize = layout.offBits + layout.imageSize;
    return layout;
}

void WriteBitmap(const raster::Bitmap &bitmap, OutputStream &stream)
{
    // A bitmap without a store writes nothing at all and raises no error.
    if (!bitmap.HasStore())
        return;
    // A device-format bitmap has no depth of its own choosing: it is written as it is kept,
    // 32 bits per pixel (blue, green, red, 0) without a colour table.
    const int bitsPerPixel = bitmap.BitsPerPixel();
    const auto width = bitmap.Width();
    const auto height = bitmap.Height();
    const auto layout = ComputeBitmapFileLayout(width, height, bitsPerPixel);

    auto info = raster::BitmapInfoHeader::Uncompressed(
        width, height, static_cast<std::uint16_t>(bitsPerPixel)); // positive: bottom row first
    // The file's header carries the exact row bytes and the colour count that the layout computed.
    info.biSizeImage = static_cast<std::uint32_t>(layout.imageSize);
    info.biClrUsed = static_cast<std::uint32_t>(layout.colourCount);

    auto head = detail::BitmapFileHead(layout.fileSize, layout.offBits);
    const std::span block(head);
    info.Store(block.subspan<kFileHeaderSize, raster::BitmapInfoHeader::kSize>());

    const auto table = bitmap.ColourTable();
    // The table length must equal the layout's count, so a 32-bit device bitmap must hand back an
    // empty table.
    if (table.size() != static_cast<std::size_t>(layout.colourCount))
        throw std::logic_error("The bitmap's colour table does not fit its depth");
    raster::StoreColourTable(
        block.subspan(kFileHeaderSize + raster::BitmapInfoHeader::kSize), table);

    // The head is built before this branch, so both paths write the same header and table, then
    // their rows.
    if (bitmap.Format() == raster::PixelFormat::Device) {
        const auto rows = DeviceRows(bitmap.Handle(), layout, width, height);
        WriteBuffer(stream, head);
        WriteBuffer(stream, rows);
        return;
    }
    // The store is a bottom-up section at the bitmap's depth: its bytes are the file's rows.
    const std::span<const std::uint8_t> rows = raster::PixelBytes(bitmap.Handle());
    // The section's bytes go out unchanged, so they must be exactly stride times height long.
    if (rows.size() != static_cast<std::size_t>(layout.imageSize))
        throw std::logic_error("The bitmap's pixel store does not fit its size");
    WriteBuffer(stream, head);
    WriteBuffer(stream, rows);
}

} // namespace encoding
