// The picture that the encoder tests, the read-back samples and the benchmarks draw and save:
// blocks of the 16 fixed colours, a gradient of many distinct colours, a transparent border and
// some half-transparent pixels, so that every kind of pixel meets the writers and the readers.
#pragma once

#include "raster/Gdi.h"

#include <cstdint>
#include <vector>

namespace testsupport {

// Pixel (x, y) of the picture as non-premultiplied 0xAARRGGBB.
std::uint32_t SamplePixel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
// The whole picture, rows from the top, width * 4 bytes apart.
std::vector<std::uint32_t> SamplePicture(std::int32_t width, std::int32_t height);
// The picture as the image source makes an icon of it.
raster::UniqueIcon MakeSampleIcon(std::int32_t width, std::int32_t height);

// The colour that drawing `argb` through its alpha leaves over `under`.
raster::Rgb DrawnOver(std::uint32_t argb, raster::Rgb under);

} // namespace testsupport
