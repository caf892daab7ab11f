// Writes a full-colour .ico file of several sizes: each image either a 32-bit bitmap with alpha
// (the 40-byte info header with the height doubled, blue, green, red and alpha rows bottom-up, a
// pixel of alpha 0 black, then the 1-bit AND mask, set where alpha is below 128) or a PNG file that
// the caller encoded. The directory lists the images in ascending size, every entry 32 bits with
// no colour count; the PNG images' data comes first, then the bitmaps', each in ascending size.
#pragma once

#include "encoding/Stream.h"
#include "raster/ArgbView.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>
#include <vector>

namespace encoding {

// A PNG file of a square picture `size` pixels wide and high, as the caller encoded it. The bytes
// are referred to, not copied: they stay the caller's until the file is written.
struct PngImage
{
    std::int32_t size = 0;
    std::span<const std::uint8_t> bytes;
};

// One image of the file: a square picture (stored as a 32-bit bitmap with its mask) or a PNG file.
using IconImage = std::variant<raster::ArgbView, PngImage>;

inline constexpr std::int32_t kMinIconSize = 1;
inline constexpr std::int32_t kMaxIconSize = 256;

struct Icon32Entry
{
    std::size_t image = 0; // index into the images given
    std::int32_t size = 0; // width and height
    bool png = false;
    std::uint32_t bytesInResource = 0;
    std::uint32_t imageOffset = 0; // from the start of the file
};

struct Icon32Layout
{
    std::vector<Icon32Entry> entries; // in the directory's order: ascending size
    std::uint32_t fileSize = 0;
};

// Throws std::invalid_argument when there is no image, a picture is empty or not square, a size
// lies outside kMinIconSize to kMaxIconSize or comes twice, or PNG bytes do not begin with the
// PNG signature and an IHDR chunk of `size` x `size` pixels.
Icon32Layout ComputeIcon32Layout(std::span<const IconImage> images);

// The file, its layout worked out first: what ComputeIcon32Layout throws is thrown before anything
// is written. Throws StreamWriteError on a short write.
void WriteIcon32(std::span<const IconImage> images, OutputStream &stream);

} // namespace encoding
