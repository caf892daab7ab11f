// The golden files' picture: twelve literal colours repeated along the rows, so that a tiny
// picture holds every kind of pixel the writers meet: transparent (black and coloured), alpha 100,
// 127 and 128 (either side of the icon mask's threshold), 200, opaque colours of the 16-colour
// table, of the halftone cube and between its levels. tests/golden/make_fixture_png.py draws the
// same picture.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace testsupport {

inline constexpr std::array<std::uint32_t, 12> kFixtureColours {
    0x00000000, // transparent black
    0xFFFF0000, // red, in the 16-colour table
    0x64A0522D, // alpha 100: transparent in an icon's mask
    0xFF808000, // olive, in the 16-colour table
    0x7F0000FF, // alpha 127: transparent in the mask
    0xFF336699, // a colour of the halftone cube
    0x80FFFF00, // alpha 128: opaque in the mask
    0xFF123456, // in neither table
    0x00FF8040, // transparent, with a colour: black in the 32-bit formats, kept in a PNG file
    0xFFC0C0C0, // silver, in the 16-colour table
    0xC82E8B57, // alpha 200
    0xFF7F7F7F, // a grey between the halftone greys
};

// Pixel (x, y) as non-premultiplied 0xAARRGGBB: each row starts five colours further on.
constexpr std::uint32_t FixturePixel(std::int32_t x, std::int32_t y)
{
    return kFixtureColours[static_cast<std::size_t>(x + 5 * y) % kFixtureColours.size()];
}

// The whole picture, rows from the top, packed.
inline std::vector<std::uint32_t> FixturePicture(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint32_t> picture;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            picture.push_back(FixturePixel(x, y));
    return picture;
}

} // namespace testsupport
