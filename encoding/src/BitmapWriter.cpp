#include "encoding/BitmapWriter.h"

#include "DibLayout.h"
#include "LittleEndian.h"
#include "encoding/DibHeader.h"

#include <stdexcept>
#include <vector>

namespace encoding {

namespace {

using detail::kInfoHeaderSize;
using detail::kRgbQuadSize;
using detail::kRowAlignmentBits;

constexpr std::int32_t kFileHeaderSize = 14;
constexpr std::uint16_t kBitmapSignature = 0x4D42; // "BM"

// The rows of a device-format bitmap, copied out bottom-up at its 32 bits per pixel.
std::vector<std::uint8_t> DeviceRows(
    raster::HBitmap bitmap, const BitmapFileLayout &layout, std::int32_t width, std::int32_t height)
{
    std::vector<std::uint8_t> info(static_cast<std::size_t>(kInfoHeaderSize), 0);
    const auto header = raster::BitmapInfoHeader::Uncompressed(width, height, 32);
    header.Store(std::span(info).first<raster::BitmapInfoHeader::kSize>());
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(layout.imageSize), 0);
    const raster::UniqueDC dc(raster::CreateCompatibleDC(raster::HDC::Null));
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
    layout.colourCount = bitsPerPixel <= 8 ? 1 << bitsPerPixel : 0;
    layout.stride = AlignedRowBytes(width, bitsPerPixel, kRowAlignmentBits);
    layout.imageSize = layout.stride * height;
    layout.offBits = kFileHeaderSize + kInfoHeaderSize + kRgbQuadSize * layout.colourCount;
    layout.fileSize = layout.offBits + layout.imageSize;
    return layout;
}

void WriteBitmap(const raster::Bitmap &bitmap, OutputStream &stream)
{
    if (!bitmap.HasStore())
        return;
    // A device-format bitmap has no depth of its own choosing: it is written as it is kept,
    // 32 bits per pixel (blue, green, red, 0) without a colour table.
    const int bitsPerPixel = bitmap.BitsPerPixel();
    const auto width = bitmap.Width();
    const auto height = bitmap.Height();
    const auto layout = ComputeBitmapFileLayout(width, height, bitsPerPixel);

    std::vector<std::uint8_t> head(static_cast<std::size_t>(layout.offBits), 0);
    const std::span block(head);
    detail::Put16(block, 0, kBitmapSignature); // bfType
    detail::PutS32(block, 2, layout.fileSize); // bfSize
    detail::Put16(block, 6, 0); // bfReserved1
    detail::Put16(block, 8, 0); // bfReserved2
    detail::PutS32(block, 10, layout.offBits); // bfOffBits
    detail::Put32(block, 14, kInfoHeaderSize); // biSize
    detail::PutS32(block, 18, width); // biWidth
    detail::PutS32(block, 22, height); // biHeight: positive, bottom row first
    detail::Put16(block, 26, 1); // biPlanes
    detail::Put16(block, 28, static_cast<std::uint16_t>(bitsPerPixel)); // biBitCount
    detail::Put32(block, 30, raster::kBiRgb); // biCompression
    detail::PutS32(block, 34, layout.imageSize); // biSizeImage
    detail::PutS32(block, 38, 0); // biXPelsPerMeter
    detail::PutS32(block, 42, 0); // biYPelsPerMeter
    detail::PutS32(block, 46, layout.colourCount); // biClrUsed
    detail::Put32(block, 50, 0); // biClrImportant

    const auto table = bitmap.ColourTable();
    if (table.size() != static_cast<std::size_t>(layout.colourCount))
        throw std::logic_error("The bitmap's colour table does not fit its depth");
    std::size_t at = static_cast<std::size_t>(kFileHeaderSize + kInfoHeaderSize);
    for (const auto &entry : table) {
        detail::Put8(block, at + 0, entry.blue);
        detail::Put8(block, at + 1, entry.green);
        detail::Put8(block, at + 2, entry.red);
        detail::Put8(block, at + 3, 0);
        at += static_cast<std::size_t>(kRgbQuadSize);
    }

    if (bitmap.Format() == raster::PixelFormat::Device) {
        const auto rows = DeviceRows(bitmap.Handle(), layout, width, height);
        WriteBuffer(stream, head);
        WriteBuffer(stream, rows);
        return;
    }
    // The store is a bottom-up section at the bitmap's depth: its bytes are the file's rows.
    const std::span<const std::uint8_t> rows = raster::PixelBytes(bitmap.Handle());
    if (rows.size() != static_cast<std::size_t>(layout.imageSize))
        throw std::logic_error("The bitmap's pixel store does not fit its size");
    WriteBuffer(stream, head);
    WriteBuffer(stream, rows);
}

} // namespace encoding
