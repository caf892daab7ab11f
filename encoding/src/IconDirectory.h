// The directory at the start of an .ico file: a 6-byte header, then one 16-byte entry for each
// image, little-endian, laid out with raster/DibFormat.h's field writers.
#pragma once

#include "raster/DibFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace encoding::detail {

inline constexpr std::size_t kIconFileHeaderSize = 6;
inline constexpr std::size_t kIconDirEntrySize = 16;
inline constexpr std::uint16_t kIconResourceType = 1;

// Reserved 0, resource type 1 (an icon), the number of images.
inline void StoreIconFileHeader(
    std::span<std::uint8_t, kIconFileHeaderSize> bytes, std::uint16_t imageCount)
{
    raster::Put16(bytes, 0, 0); // reserved
    raster::Put16(bytes, 2, kIconResourceType); // resource type
    raster::Put16(bytes, 4, imageCount); // image count
}

struct IconDirEntry
{
    std::int32_t width = 0; // 1 to 256; stored as one byte, 0 meaning 256
    std::int32_t height = 0;
    std::uint8_t colourCount = 0; // 0: 256 colours or more
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 0;
    std::uint32_t bytesInResource = 0;
    std::uint32_t imageOffset = 0; // from the start of the file

    void Store(std::span<std::uint8_t, kIconDirEntrySize> bytes) const
    {
        raster::Put8(bytes, 0, static_cast<std::uint8_t>(width & 0xFF)); // width (0 = 256)
        raster::Put8(bytes, 1, static_cast<std::uint8_t>(height & 0xFF)); // height (0 = 256)
        raster::Put8(bytes, 2, colourCount); // colour count (0 = 256 or more)
        raster::Put8(bytes, 3, 0); // reserved
        raster::Put16(bytes, 4, planes);
        raster::Put16(bytes, 6, bitCount);
        raster::Put32(bytes, 8, bytesInResource);
        raster::Put32(bytes, 12, imageOffset);
    }
};

} // namespace encoding::detail
