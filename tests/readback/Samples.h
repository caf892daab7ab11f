// Icon and bitmap files written by the encoders, with the pixels a reader must find in them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace readback {

// One image of a file and its pixels: 0xAARRGGBB, rows from the top; alpha 0 where the picture is
// transparent (black in a full-colour bitmap image; most readers are held to the alpha alone
// there).
struct SampleImage
{
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> expected;
};

struct Sample
{
    std::string name; // file name, with its extension: "ico" or "bmp"
    std::vector<std::uint8_t> file;
    std::vector<SampleImage> images; // in the file's order: one, or an icon's sizes ascending
    bool alpha = false; // a reader keeps an alpha channel: icons and 32-bit bitmaps
};

// Icons at 16 and 256 colours and bitmaps at 4, 8 and 24 bits, of several sizes; 32-bit bitmaps;
// full-colour icons of several sizes, one with a 256-pixel PNG image.
std::vector<Sample> MakeSamples();

} // namespace readback
