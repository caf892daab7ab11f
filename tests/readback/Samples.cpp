#include "Samples.h"

#include "SamplePicture.h"

#include "encoding/BitmapWriter.h"
#include "encoding/IconWriter.h"
#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include <span>
#include <stdexcept>

namespace readback {

namespace {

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

// An icon as the image source makes one; a reader finds the picture's colours where it is opaque.
Sample IconSample(std::int32_t size, std::int32_t colours)
{
    const int bits = colours == 16 ? 4 : 8;
    Sample sample;
    sample.name = "icon" + std::to_string(size) + "_" + std::to_string(colours) + ".ico";
    sample.width = size;
    sample.height = size;
    for (const auto argb : testsupport::SamplePicture(size, size))
        sample.expected.push_back((argb >> 24) < 128 ? 0 : Opaque(Mapped(ToRgb(argb), bits)));
    const auto icon = testsupport::MakeSampleIcon(size, size);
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
    const auto picture = testsupport::SamplePicture(width, height);
    for (const auto argb : picture)
        sample.expected.push_back(
            Opaque(Mapped(testsupport::DrawnOver(argb, raster::Rgb { 255, 255, 255 }), bits)));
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
