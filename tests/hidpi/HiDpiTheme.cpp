#include "HiDpiTheme.h"

#include "shell/ImageCatalogue.h"

#include <array>
#include <iterator>

namespace {

struct ThemeFile
{
    const char *context; // the theme folder
    const char *name;
};

constexpr std::array<ThemeFile, HiDpiTheme::kPictureCount> kPictures { {
    { "mimetypes", "text-x-generic" },
    { "places", "folder" },
    { "devices", "drive-harddisk" },
} };

} // namespace

HiDpiTheme::HiDpiTheme()
{
    QStringList folders;
    for (const ThemeFile &picture : kPictures)
        folders.append(QLatin1String(picture.context));
    m_path.WriteIndex(
        Name(), testsupport::FixedDirs({ std::begin(kSizes), std::end(kSizes) }, folders));

    for (int size : kSizes) {
        for (int index = 0; index < kPictureCount; ++index) {
            const ThemeFile &picture = kPictures[static_cast<std::size_t>(index)];
            m_path.WritePng(QStringLiteral("%1/%2x%2/%3/%4.png")
                                .arg(Name())
                                .arg(size)
                                .arg(QLatin1String(picture.context), QLatin1String(picture.name)),
                Picture(index, size));
        }
    }
}

std::shared_ptr<const shell::ImageCatalogue> HiDpiTheme::Catalogue() const
{
    return std::make_shared<const shell::ImageCatalogue>(Name(), SearchPaths(), 32);
}

QColor HiDpiTheme::Even(int index, int size)
{
    // Red tells the size (48, 96, 192), green the picture.
    return QColor(size * 3, 40 + 60 * index, 255);
}

QColor HiDpiTheme::Odd(int index, int size)
{
    return QColor(size * 3, 40 + 60 * index, 0);
}

QImage HiDpiTheme::Picture(int index, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    const QRgb even = Even(index, size).rgb();
    const QRgb odd = Odd(index, size).rgb();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, (x + y) % 2 == 0 ? even : odd);
    return image;
}
