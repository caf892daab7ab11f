/*
 * Computes the sample picture pixel by pixel from its coordinates and size alone, so any size can
 * be drawn again identically, and makes an icon of it; DrawnOver gives the colour a pixel should
 * leave after blending.
 */
#include "SamplePicture.h"

namespace testsupport {

std::uint32_t SamplePixel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
        return 0x00000000;
    std::uint32_t alpha = 0xFF;
    // x + y = 14 gives alpha 100; otherwise 3x + y divisible by 11, for example (5, 7) with 22,
    // gives 200.
    if ((x + y) % 7 == 0)
        alpha = 100;
    else if ((3 * x + y) % 11 == 0)
        alpha = 200;
    std::uint32_t rgb = 0;
    if (x < width / 2 && y < height / 2) {
        // In the top-left quadrant each colour covers a 2 by 2 block: (5, 3) takes entry 2 + 3 * 1
        // = 5.
        const auto &c
            = raster::StandardColours16()[static_cast<std::size_t>((x / 2 + 3 * (y / 2)) % 16)];
        rgb = std::uint32_t { c.red } << 16 | std::uint32_t { c.green } << 8 | c.blue;
    } else {
        // Width and height 16, pixel (12, 4): r = 191, g = 63, b = 488 % 256 = 232.
        const auto r = static_cast<std::uint32_t>(x * 255 / width);
        const auto g = static_cast<std::uint32_t>(y * 255 / height);
        const auto b = static_cast<std::uint32_t>((x * 37 + y * 11) % 256);
        rgb = r << 16 | g << 8 | b;
    }
    return alpha << 24 | rgb;
}

std::vector<std::uint32_t> SamplePicture(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint32_t> picture;
    picture.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            picture.push_back(SamplePixel(x, y, width, height));
    return picture;
}

raster::UniqueIcon MakeSampleIcon(std::int32_t width, std::int32_t height)
{
    const auto picture = SamplePicture(width, height);
    return raster::UniqueIcon(raster::CreateIconFromArgb(picture.data(), width, height, width * 4));
}

raster::Rgb DrawnOver(std::uint32_t argb, raster::Rgb under)
{
    const auto alpha = argb >> 24;
    const auto over = [alpha](std::uint32_t top, std::uint8_t back) {
        // Rounds to the nearest value: alpha 100 over 0 gives (25500 + 127) / 255 = 100; alpha 255
        // returns top exactly, and alpha 0 returns back.
        return static_cast<std::uint8_t>((top * alpha + back * (255 - alpha) + 127) / 255);
    };
    return { over((argb >> 16) & 0xFF, under.red), over((argb >> 8) & 0xFF, under.green),
        over(argb & 0xFF, under.blue) };
}

} // namespace testsupport
