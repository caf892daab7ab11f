// The bitmap layout's sizes (raster/DibFormat.h) as the signed counts that the header rules and
// the two file writers compute with.
#pragma once

#include "raster/Gdi.h"

#include <cstdint>
#include <vector>

namespace encoding::detail {

inline constexpr std::int32_t kInfoHeaderSize
    = static_cast<std::int32_t>(raster::BitmapInfoHeader::kSize); // 40
inline constexpr std::int32_t kRgbQuadSize
    = static_cast<std::int32_t>(raster::kRgbQuadSize); // blue, green, red, reserved
inline constexpr std::int32_t kRowAlignmentBits = raster::kRowAlignmentBits;

// The info block's size for a header: the header, then a full colour table up to 8 bits, or the
// three colour masks of a BI_BITFIELDS header.
std::int32_t InfoSize(const raster::BitmapInfoHeader &header);

// The bytes of a .bmp file before its rows, all 0 but the 14-byte file header: `offBits` of them.
inline std::vector<std::uint8_t> BitmapFileHead(std::int32_t fileSize, std::int32_t offBits)
{
    std::vector<std::uint8_t> head(static_cast<std::size_t>(offBits), 0);
    raster::BitmapFileHeader fileHeader;
    fileHeader.bfSize = static_cast<std::uint32_t>(fileSize);
    fileHeader.bfOffBits = static_cast<std::uint32_t>(offBits);
    fileHeader.Store(std::span(head).first<raster::BitmapFileHeader::kSize>());
    return head;
}

} // namespace encoding::detail
