#include "Samples.h"

#include "encoding/BitmapWriter.h"
#include "encoding/IconWriter.h"
#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include <span>
#include <stdexcept>

namespace readback {

namespace {

// Blocks of the 16 fixed colours, a gradient, a transparent border and some half-transparent
// pixels, so that every kind of pixel meets the readers.
std::uint32_t PicturePixel(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    if (x == 0 || y == 0 || x == width - 1 || y == height - 1)
        return 0x00000000;
    std::uint32_t alpha = 0xFF;
    if ((x + y) % 7 == 0)
        alpha = 100;
    else if ((3 * x + y) % 11 == 0)
        alpha = 200;
    std::uint32_t rgb = 0;
    if (x < width / 2 && y < height / 2) {
        const auto &c
            = raster::StandardColours16()[static_cast<std::size_t>((x / 2 + 3 * (y / 2)) % 16)];
        rgb = std::uint32_t { c.red } << 16 | std::uint32_t { c.green } << 8 | c.blue;
    } else {
        const auto r = static_cast<std::uint32_t>(x * 255 / width);
        const auto g = static_cast<std::uint32_t>(y * 255 / height);
        const auto b = static_cast<std::uint32_t>((x * 37 + y * 11) % 256);
        rgb = r << 16 | g << 8 | b;
    }
    return alpha << 24 | rgb;
}

raster::Rgb ToRgb(std::uint32_t argb)
{
    return { static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
        static_cast<std::uint8_t>(argb) };
}

std::uint32_t Opaque(raster::Rgb c)
{
    return 0xFF000000u | std::uint32_t { c.red } << 16 | std::uint32_t { c.green } << 8 | c.blue;
}

std::span<const raster::Rgb> TableFor(int bits)
{
    if (bits == 4)
        return raster::StandardColours16();
    if (bits == 8)
        return raster::HalftoneColours();
    return {};
}

raster::Rgb Mapped(raster::Rgb c, int bits)
{
    const auto table = TableFor(bits);
    return table.empty() ? c : table[static_cast<std::size_t>(raster::NearestIndex(table, c))];
}

// An icon as the image source makes one: transparent in the mask below alpha 128, black there.
Sample IconSample(std::int32_t size, std::int32_t colours)
{
    const int bits = colours == 16 ? 4 : 8;
    Sample sample;
    sample.name = "icon" + std::to_string(size) + "_" + std::to_string(colours) + ".ico";
    sample.width = size;
    sample.height = size;
    raster::UniqueBitmap colour(raster::CreateCompatibleBitmap(size, size));
    raster::UniqueBitmap mask(raster::CreateBitmap(size, size, 1, 1));
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x) {
            const auto argb = PicturePixel(x, y, size, size);
            if ((argb >> 24) < 128) {
                raster::SetPixel(mask.get(), x, y, 0xFFFFFF);
                sample.expected.push_back(0);
            } else {
                raster::SetPixel(colour.get(), x, y, argb);
                sample.expected.push_back(Opaque(Mapped(ToRgb(argb), bits)));
            }
        }
    raster::IconInfo info;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    const raster::UniqueIcon icon(raster::CreateIconIndirect(info));
    encoding::MemoryStream stream;
    if (!encoding::SaveToStream(stream, icon.get(), colours))
        throw std::runtime_error("icon not written: " + sample.name);
    sample.file = stream.Bytes();
    return sample;
}

// A save's bitmap: the picture drawn through its alpha over the all-ones fill (white).
Sample BitmapSample(std::int32_t width, std::int32_t height, int bits)
{
    Sample sample;
    sample.name = "bitmap" + std::to_string(width) + "x" + std::to_string(height) + "_"
        + std::to_string(bits) + ".bmp";
    sample.width = width;
    sample.height = height;
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(bits == 4 ? raster::PixelFormat::Bits4
            : bits == 8             ? raster::PixelFormat::Bits8
                                    : raster::PixelFormat::Bits24);
    bitmap.SetHeight(height);
    bitmap.SetWidth(width);
    std::vector<std::uint32_t> picture;
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const auto argb = PicturePixel(x, y, width, height);
            picture.push_back(argb);
            const auto alpha = argb >> 24;
            const auto over = [alpha](std::uint8_t c) {
                return static_cast<std::uint8_t>((c * alpha + 255 * (255 - alpha) + 127) / 255);
            };
            const auto c = ToRgb(argb);
            sample.expected.push_back(
                Opaque(Mapped({ over(c.red), over(c.green), over(c.blue) }, bits)));
        }
    bitmap.DrawArgb(picture.data(), width, height, width * 4);
    encoding::MemoryStream stream;
    encoding::WriteBitmap(bitmap, stream);
    sample.file = stream.Bytes();
    return sample;
}

} // namespace

std::vector<Sample> MakeSamples()
{
    std::vector<Sample> samples;
    for (const std::int32_t size : { 16, 21, 32, 48, 256 })
        for (const std::int32_t colours : { 16, 256 })
            samples.push_back(IconSample(size, colours));
    struct Size
    {
        std::int32_t width, height;
    };
    for (const auto size :
        { Size { 32, 32 }, Size { 16, 16 }, Size { 20, 5 }, Size { 13, 7 }, Size { 1, 1 } })
        for (const int bits : { 4, 8, 24 })
            samples.push_back(BitmapSample(size.width, size.height, bits));
    return samples;
}

} // namespace readback
