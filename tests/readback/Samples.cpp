#include "Samples.h"

#include "FixturePicture.h"
#include "SamplePicture.h"

#include "encoding/Bitmap32Writer.h"
#include "encoding/BitmapWriter.h"
#include "encoding/Icon32Writer.h"
#include "encoding/IconWriter.h"
#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include <fstream>
#include <iterator>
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
    sample.alpha = true;
    SampleImage image { size, size, {} };
    for (const auto argb : testsupport::SamplePicture(size, size))
        image.expected.push_back((argb >> 24) < 128 ? 0 : Opaque(Mapped(ToRgb(argb), bits)));
    sample.images.push_back(std::move(image));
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
    SampleImage image { width, height, {} };
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(bits == 4 ? raster::PixelFormat::Bits4
            : bits == 8             ? raster::PixelFormat::Bits8
                                    : raster::PixelFormat::Bits24);
    bitmap.SetHeight(height);
    bitmap.SetWidth(width);
    const auto picture = testsupport::SamplePicture(width, height);
    for (const auto argb : picture)
        image.expected.push_back(
            Opaque(Mapped(testsupport::DrawnOver(argb, raster::Rgb { 255, 255, 255 }), bits)));
    sample.images.push_back(std::move(image));
    bitmap.DrawArgb(picture.data(), width, height, width * 4);
    encoding::MemoryStream stream;
    encoding::WriteBitmap(bitmap, stream);
    sample.file = stream.Bytes();
    return sample;
}

using Draw = std::vector<std::uint32_t> (*)(std::int32_t, std::int32_t);

// A full-colour image stores a pixel of alpha 0 black, whatever colour the picture gives it.
std::vector<std::uint32_t> ClearBlack(std::vector<std::uint32_t> picture)
{
    for (auto &argb : picture)
        if (argb >> 24 == 0)
            argb = 0;
    return picture;
}

// A 32-bit bitmap: the picture exactly, alpha included, but its clear pixels black.
Sample Bitmap32Sample(std::int32_t width, std::int32_t height,
    Draw draw = testsupport::SamplePicture, const std::string &tag = "")
{
    Sample sample;
    sample.name
        = "bitmap" + std::to_string(width) + "x" + std::to_string(height) + "_32" + tag + ".bmp";
    sample.alpha = true;
    const auto picture = draw(width, height);
    sample.images.push_back({ width, height, ClearBlack(picture) });
    encoding::MemoryStream stream;
    encoding::WriteBitmap32(raster::ArgbView(picture, width, height), stream);
    sample.file = stream.Bytes();
    return sample;
}

std::vector<std::uint8_t> FixturePng()
{
    std::ifstream in(GLIMMERDECK_FIXTURE_PNG, std::ios::binary);
    std::vector<std::uint8_t> png(
        (std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (png.empty())
        throw std::runtime_error("cannot read " GLIMMERDECK_FIXTURE_PNG);
    return png;
}

// A full-colour icon: each size the picture exactly, alpha included, but its clear pixels black;
// with `png`, a 256-pixel image as well, the fixture picture as a PNG file.
Sample FullColourIconSample(const std::string &name, const std::vector<std::int32_t> &sizes,
    bool png, Draw draw = testsupport::SamplePicture)
{
    Sample sample;
    sample.name = name;
    sample.alpha = true;
    // The icon's images refer to these pictures: no push_back may move them.
    std::vector<std::vector<std::uint32_t>> pictures;
    pictures.reserve(sizes.size());
    std::vector<encoding::IconImage> images;
    for (const auto size : sizes) {
        pictures.push_back(draw(size, size));
        images.emplace_back(raster::ArgbView(pictures.back(), size, size));
        sample.images.push_back({ size, size, ClearBlack(pictures.back()) });
    }
    const auto pngBytes = png ? FixturePng() : std::vector<std::uint8_t> {};
    if (png) {
        images.emplace_back(encoding::PngImage { 256, pngBytes });
        sample.images.push_back({ 256, 256, testsupport::FixturePicture(256, 256) });
    }
    encoding::MemoryStream stream;
    encoding::WriteIcon32(images, stream);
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
    for (const auto size : { Size { 32, 32 }, Size { 13, 7 }, Size { 1, 1 } })
        samples.push_back(Bitmap32Sample(size.width, size.height));
    samples.push_back(Bitmap32Sample(7, 4, testsupport::FixturePicture, "_fixture"));
    samples.push_back(FullColourIconSample("icon_full.ico", { 16, 24, 32, 48 }, true));
    samples.push_back(FullColourIconSample("icon_full_1_21_255.ico", { 1, 21, 255 }, false));
    // One bitmap beside the PNG image, its clear pixels coloured in the picture: the largest
    // bitmap is the one image a reader such as gdk-pixbuf decodes.
    for (const std::int32_t size : { 16, 24, 32, 48 })
        samples.push_back(FullColourIconSample("icon_" + std::to_string(size) + "_256.ico",
            { size }, true, testsupport::FixturePicture));
    return samples;
}

} // namespace readback
