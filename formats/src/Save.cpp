#include "formats/Save.h"

#include "encoding/Bitmap32Writer.h"
#include "encoding/Icon32Writer.h"
#include "output/FileOutput.h"
#include "raster/ArgbView.h"
#include "shell/ImageCatalogue.h"
#include "shell/ImageList.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <future>
#include <stdexcept>

namespace formats {

namespace {

std::vector<std::uint8_t> EncodePng(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        throw std::runtime_error("Cannot encode PNG: " + writer.errorString().toStdString());
    return { bytes.begin(), bytes.end() };
}

// Windows keeps the largest image of an icon as a PNG file.
constexpr int kPngSize = 256;

// A QImage in Format_ARGB32 holds 0xAARRGGBB words, rows bytesPerLine() apart.
raster::ArgbView View(const QImage &picture)
{
    return raster::ArgbView(
        std::span(reinterpret_cast<const std::uint32_t *>(picture.constBits()),
            static_cast<std::size_t>(picture.sizeInBytes()) / sizeof(std::uint32_t)),
        picture.width(), picture.height(), static_cast<std::int32_t>(picture.bytesPerLine()));
}

// The picture of `index` at `side`, as the theme draws it.
QImage Picture(const Pictures &pictures, int index, int side)
{
    return pictures.catalogue ? pictures.catalogue->Draw(index, side) : QImage();
}

} // namespace

void PrepareBitmap(const Format *row, raster::Bitmap &bitmap)
{
    if (row)
        bitmap.SetPixelFormat(row->pixels);
}

raster::Bitmap &DrawBitmap(const shell::ImageList *list, int index, raster::Bitmap &bitmap)
{
    return list ? shell::GetImage(*list, index, bitmap) : bitmap;
}

raster::UniqueIcon MakeIcon(const Pictures &pictures, int index)
{
    return pictures.large ? pictures.large->GetIcon(index) : raster::UniqueIcon();
}

void WriteBitmap(const raster::Bitmap &bitmap, const std::filesystem::path &path)
{
    output::WriteBitmapFile(bitmap, path);
}

bool WriteIcon(const Format *row, raster::HIcon icon, const std::filesystem::path &path)
{
    return output::WriteIconFile(icon, row ? row->colours : 0, path);
}

bool Save(const Format &row, const Pictures &pictures, int index, const Options &options,
    const output::Destination &destination)
{
    // A size of its own: the catalogue drawn at it, as the lists draw theirs.
    shell::ImageList sized;
    Pictures from = pictures;
    if (options.size) {
        sized.Attach(pictures.catalogue, *options.size);
        from.large = &sized;
        from.small = &sized;
    }
    const shell::ImageList *list = options.small ? from.small : from.large;
    const int side = list ? list->Width() : 0;

    switch (row.recipe) {
    case Recipe::Bitmap: {
        raster::Bitmap bitmap;
        PrepareBitmap(&row, bitmap);
        DrawBitmap(list, index, bitmap);
        output::WriteBitmapFile(bitmap, destination);
        return true;
    }
    case Recipe::Icon: {
        const raster::UniqueIcon icon = MakeIcon(from, index);
        return output::WriteIconFile(icon.get(), row.colours, destination);
    }
    case Recipe::Png: {
        const std::vector<std::uint8_t> bytes = EncodePng(Picture(from, index, side));
        output::WriteFile(destination,
            [&](encoding::OutputStream &stream) { encoding::WriteBuffer(stream, bytes); });
        return true;
    }
    case Recipe::Bitmap32: {
        const QImage picture = Picture(from, index, side);
        output::WriteFile(destination, [&](encoding::OutputStream &stream) {
            encoding::WriteBitmap32(View(picture), stream);
        });
        return true;
    }
    case Recipe::IconSizes: {
        const std::vector<int> sizes = options.sizes.empty() ? DefaultSizes() : options.sizes;
        // The PNG image takes longer to encode than every other image to draw: it is encoded on
        // a thread of its own meanwhile. Only the encoder runs there; the theme is read here.
        std::future<std::vector<std::uint8_t>> png;
        if (std::ranges::find(sizes, kPngSize) != sizes.end())
            png = std::async(std::launch::async,
                [picture = Picture(from, index, kPngSize)] { return EncodePng(picture); });
        // What the images point into, kept until the file is written; never reallocated.
        std::vector<QImage> drawn;
        drawn.reserve(sizes.size());
        for (const int size : sizes) {
            if (size != kPngSize)
                drawn.push_back(Picture(from, index, size));
        }
        const std::vector<std::uint8_t> pngBytes
            = png.valid() ? png.get() : std::vector<std::uint8_t>();
        std::vector<encoding::IconImage> images;
        auto next = drawn.cbegin();
        for (const int size : sizes) {
            if (size == kPngSize)
                images.emplace_back(encoding::PngImage { size, pngBytes });
            else
                images.emplace_back(View(*next++));
        }
        output::WriteFile(destination,
            [&](encoding::OutputStream &stream) { encoding::WriteIcon32(images, stream); });
        return true;
    }
    }
    throw std::logic_error("a format without a recipe");
}

} // namespace formats
