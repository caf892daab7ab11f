// Writes a bitmap object as an uncompressed .bmp file (4, 8 or 24 bits per pixel).
#pragma once

#include "encoding/Stream.h"
#include "raster/Bitmap.h"

#include <cstdint>

namespace encoding {

struct BitmapFileLayout
{
    std::int32_t colourCount = 0; // N: 16, 256 or 0
    std::int32_t stride = 0;
    std::int32_t imageSize = 0;
    std::int32_t offBits = 0; // 54 + 4N
    std::int32_t fileSize = 0; // offBits + imageSize
};
BitmapFileLayout ComputeBitmapFileLayout(std::int32_t width, std::int32_t height, int bitsPerPixel);

// File header, info header, colour table, rows. A bitmap without a pixel store writes nothing.
// A bitmap still in the device format is written as it is kept: 32 bits, no colour table.
// Throws StreamWriteError on a short write.
void WriteBitmap(const raster::Bitmap &bitmap, OutputStream &stream);

} // namespace encoding
