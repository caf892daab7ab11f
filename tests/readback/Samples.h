// Icon and bitmap files written by the encoders, with the pixels a reader must find in them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace readback {

struct Sample
{
    std::string name; // file name, with its extension: "ico" or "bmp"
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> file;
    // 0xAARRGGBB per pixel, rows from the top; alpha 0 where the picture is transparent.
    std::vector<std::uint32_t> expected;
};

// Icons at 16 and 256 colours and bitmaps at 4, 8 and 24 bits, of several sizes.
std::vector<Sample> MakeSamples();

} // namespace readback
