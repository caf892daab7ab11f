// How a bitmap is described as a device-independent copy at a requested depth.
#pragma once

#include "raster/Gdi.h"

#include <cstdint>

namespace encoding {

// Colour request: 0 keeps the bitmap's own depth, 2 gives 1 bit, 16 gives 4 bits, 256 gives 8.
bool IsValidColourRequest(std::int32_t colours);

// Bytes per row of `pixels` pixels at `bitsPerPixel`, rounded up to `alignmentBits`.
std::int32_t AlignedRowBytes(
    std::int32_t pixels, std::int32_t bitsPerPixel, std::int32_t alignmentBits);

// Fills `header` for `bitmap` at colour request `colours`. Returns false (after showing
// "Invalid Bitmap") when the bitmap cannot be described; nothing may be sized from the header
// then. Throws std::invalid_argument for a colour request outside 0, 2, 16, 256. The image size
// is stride x |height| at the final bit count, except that a section copied at its own depth
// keeps a larger image size of its own header.
[[nodiscard]] bool InitializeBitmapInfoHeader(
    raster::HBitmap bitmap, raster::BitmapInfoHeader &header, std::int32_t colours);

// The info block size (header + colour table or masks) and the image size of the copy that
// GetDIB makes for the same bitmap and request. Returns false as above (sizes set to 0).
[[nodiscard]] bool GetDIBSizes(
    raster::HBitmap bitmap, std::int32_t &infoSize, std::int32_t &imageSize, std::int32_t colours);

} // namespace encoding
