#include "formats/Save.h"

#include "output/FileOutput.h"
#include "shell/ImageCatalogue.h"
#include "shell/ImageList.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

#include <algorithm>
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
    const std::filesystem::path &path)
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
        WriteBitmap(bitmap, path);
        return true;
    }
    case Recipe::Icon: {
        const raster::UniqueIcon icon = MakeIcon(from, index);
        return WriteIcon(&row, icon.get(), path);
    }
    case Recipe::Png: {
        const std::vector<std::uint8_t> bytes = EncodePng(Picture(from, index, side));
        output::WriteFile(
            path, [&](encoding::OutputStream &stream) { encoding::WriteBuffer(stream, bytes); });
        return true;
    }
    case Recipe::Bitmap32:
    case Recipe::IconSizes:
        break;
    }
    throw std::logic_error("format not written yet");
}

std::vector<std::uint8_t> PngBytes(const shell::ImageCatalogue &catalogue, int index, int size)
{
    return EncodePng(catalogue.Draw(index, size));
}

} // namespace formats
