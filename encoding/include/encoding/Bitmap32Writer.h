// Writes a picture as a 32-bit .bmp file that keeps its alpha: the file header, the 124-byte
// version 5 header (bit fields: red 00FF0000, green 0000FF00, blue 000000FF, alpha FF000000; sRGB),
// then the picture's non-premultiplied blue, green, red and alpha bytes, bottom row first, a pixel
// of alpha 0 black.
#pragma once

#include "encoding/BitmapWriter.h"
#include "encoding/Stream.h"
#include "raster/ArgbView.h"

#include <cstdint>

namespace encoding {

// No colour table, rows of 4 x width bytes, the rows at 14 + 124 = 138. Throws std::length_error
// for a file that a 32-bit size cannot describe, std::invalid_argument for a size below 1.
BitmapFileLayout ComputeBitmap32Layout(std::int32_t width, std::int32_t height);

// Throws std::invalid_argument for an empty picture and std::length_error for one too large
// (nothing is written then), StreamWriteError on a short write.
void WriteBitmap32(const raster::ArgbView &picture, OutputStream &stream);

} // namespace encoding
