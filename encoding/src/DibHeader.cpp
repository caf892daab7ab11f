#include "encoding/DibHeader.h"

#include "DibLayout.h"

#include "encoding/Messages.h"

#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>

namespace encoding {

namespace {

using detail::kInfoHeaderSize;
using detail::kRgbQuadSize;
using detail::kRowAlignmentBits;

constexpr std::int32_t kBitfieldMasksSize = 12;

std::uint16_t RequestedBitCount(std::int32_t colours, std::uint16_t ownDepth)
{
    switch (colours) {
    case 2:
        return 1;
    case 16:
        return 4;
    case 256:
        return 8;
    default:
        return ownDepth;
    }
}

} // namespace

std::int32_t detail::InfoSize(const raster::BitmapInfoHeader &header)
{
    if (header.biBitCount <= 8)
        return kInfoHeaderSize + kRgbQuadSize * (1 << header.biBitCount);
    return kInfoHeaderSize
        + ((header.biCompression & raster::kBiBitfields) != 0 ? kBitfieldMasksSize : 0);
}

bool IsValidColourRequest(std::int32_t colours)
{
    return colours == 0 || colours == 2 || colours == 16 || colours == 256;
}

std::int32_t AlignedRowBytes(
    std::int32_t pixels, std::int32_t bitsPerPixel, std::int32_t alignmentBits)
{
    // The low 32 bits of the product, rounded up to the alignment, then in bytes.
    const auto bits = static_cast<std::uint32_t>(pixels) * static_cast<std::uint32_t>(bitsPerPixel);
    const auto mask = static_cast<std::uint32_t>(alignmentBits) - 1;
    const auto aligned = static_cast<std::int32_t>((bits + mask) & ~mask);
    return aligned / 8;
}

bool InitializeBitmapInfoHeader(
    raster::HBitmap bitmap, raster::BitmapInfoHeader &header, std::int32_t colours)
{
    if (!IsValidColourRequest(colours))
        throw std::invalid_argument("Unsupported colour request " + std::to_string(colours)
            + " (expected 0, 2, 16 or 256)");

    raster::DibSection answer;
    answer.dsBmih.biSize = 0;
    const int stored = raster::GetObject(bitmap, raster::kDibSectionSize, &answer);
    if (stored == 0) {
        ShowMessage("Invalid Bitmap");
        return false;
    }

    raster::BitmapInfoHeader result;
    const bool section = stored >= raster::kSectionAnswerSize
        && answer.dsBmih.biSize >= static_cast<std::uint32_t>(kInfoHeaderSize);
    if (section) {
        result = answer.dsBmih;
    } else {
        result.biWidth = answer.dsBm.bmWidth;
        result.biHeight = answer.dsBm.bmHeight;
    }
    // Only the 40-byte header travels with the copy, whatever larger header a section has.
    result.biSize = static_cast<std::uint32_t>(kInfoHeaderSize);

    const auto ownDepth
        = static_cast<std::uint16_t>(answer.dsBm.bmBitsPixel * answer.dsBm.bmPlanes);
    const auto bitCount = RequestedBitCount(colours, ownDepth);
    if (section && bitCount != result.biBitCount) {
        // The section's compression, image size and colour counts describe its own depth; a
        // copy at another depth is plain rows with a full table, sized below.
        result.biCompression = raster::kBiRgb;
        result.biSizeImage = 0;
        result.biClrUsed = 0;
        result.biClrImportant = 0;
    }
    result.biBitCount = bitCount;
    result.biPlanes = 1;

    const auto rows = std::abs(static_cast<std::int64_t>(result.biHeight));
    const auto needed
        = static_cast<std::int64_t>(AlignedRowBytes(result.biWidth, bitCount, kRowAlignmentBits))
        * rows;
    if (needed < 0 || needed > std::numeric_limits<std::int32_t>::max())
        throw std::length_error("Bitmap too large");
    // A section's own image size stays unless it is too small for the rows (the copy must never
    // run past the buffer that this size allocates) or too large to be a byte count.
    if (result.biSizeImage < static_cast<std::uint64_t>(needed)
        || result.biSizeImage
            > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        result.biSizeImage = static_cast<std::uint32_t>(needed);

    header = result;
    return true;
}

bool GetDIBSizes(
    raster::HBitmap bitmap, std::int32_t &infoSize, std::int32_t &imageSize, std::int32_t colours)
{
    infoSize = 0;
    imageSize = 0;
    raster::BitmapInfoHeader header;
    if (!InitializeBitmapInfoHeader(bitmap, header, colours))
        return false;
    infoSize = detail::InfoSize(header);
    imageSize = static_cast<std::int32_t>(header.biSizeImage);
    return true;
}

} // namespace encoding
