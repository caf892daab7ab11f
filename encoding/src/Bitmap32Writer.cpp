/*
 * Sizes and writes a 32-bit bitmap file. The layout is worked out first, so a size error throws
 * before any byte reaches the stream. The file and version 5 headers are stored into one block,
 * and the rows are filled into a separate buffer. The header block is written before the rows,
 * which sit at offBits right after it.
 */
#include "encoding/Bitmap32Writer.h"

#include "DibLayout.h"
#include "raster/DibFormat.h"

#include <limits>
#include <stdexcept>
#include <vector>

namespace encoding {

namespace {

constexpr std::size_t kFileHeaderSize = raster::BitmapFileHeader::kSize; // 14
constexpr std::size_t kHeaderSize = raster::BitmapV5Header::kSize; // 124
constexpr std::size_t kBitsPerPixel = 8 * raster::kBgraSize; // 32

} // namespace

BitmapFileLayout ComputeBitmap32Layout(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("A 32-bit bitmap needs a positive width and height");
    const auto stride = static_cast<std::int64_t>(
        raster::RowStride(static_cast<std::size_t>(width), kBitsPerPixel));
    const auto imageSize = stride * height;
    const auto offBits = static_cast<std::int64_t>(kFileHeaderSize + kHeaderSize);
    // The whole file size must fit in 32 bits. With width 1000 the stride is 4000, so height
    // 536870 (2147480000 bytes) passes, while 536871 (2147484000) exceeds 2147483647 - 138 and is
    // refused.
    if (imageSize > std::numeric_limits<std::int32_t>::max() - offBits)
        throw std::length_error("Bitmap too large");
    BitmapFileLayout layout;
    layout.colourCount = 0;
    layout.stride = static_cast<std::int32_t>(stride);
    layout.imageSize = static_cast<std::int32_t>(imageSize);
    layout.offBits = static_cast<std::int32_t>(offBits);
    layout.fileSize = static_cast<std::int32_t>(offBits + imageSize);
    return layout;
}

void WriteBitmap32(const raster::ArgbView &picture, OutputStream &stream)
{
    if (picture.Empty())
        throw std::invalid_argument("There is no picture to write as a 32-bit bitmap");
    const auto width = picture.Width();
    const auto height = picture.Height();
    const auto layout = ComputeBitmap32Layout(width, height);

    auto head = detail::BitmapFileHead(layout.fileSize, layout.offBits);
    auto info = raster::BitmapV5Header::Bgra32(width, height); // positive: bottom row first
    info.info.biSizeImage = static_cast<std::uint32_t>(layout.imageSize);
    info.Store(std::span(head).subspan<kFileHeaderSize, kHeaderSize>());

    const auto stride = static_cast<std::size_t>(layout.stride);
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(layout.imageSize), 0);
    // Picture row y goes to buffer row height - 1 - y because the file stores the bottom row
    // first. With height 3, row 0 lands at offset 2 x stride.
    for (std::int32_t y = 0; y < height; ++y)
        raster::StoreBgraRow(
            std::span(rows).subspan(static_cast<std::size_t>(height - 1 - y) * stride, stride),
            picture.Row(y));

    WriteBuffer(stream, head);
    WriteBuffer(stream, rows);
}

} // namespace encoding
