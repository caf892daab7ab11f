/*
 * Builds the test's icon theme. Each of the three catalogue pictures is named by a theme folder
 * and file name, and its image at any size is drawn on demand by Picture as a one-pixel
 * checkerboard in the Even and Odd colours. The constructor hands these entries and kSizes to
 * FixtureTheme under the name gd-hidpi. Red in both colours comes from the size and green from the
 * index, so a pixel read back tells which picture and which file it came from.
 */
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

// The order here gives each picture its index: 0 the document, 1 the folder, 2 the drive.
constexpr std::array<ThemeFile, HiDpiTheme::kPictureCount> kPictures { {
    { "mimetypes", "text-x-generic" },
    { "places", "folder" },
    { "devices", "drive-harddisk" },
} };

std::vector<testsupport::FixtureTheme::Icon> Icons()
{
    std::vector<testsupport::FixtureTheme::Icon> icons;
    for (int index = 0; index < HiDpiTheme::kPictureCount; ++index) {
        const ThemeFile &file = kPictures[static_cast<std::size_t>(index)];
        // The lambda captures index by value, so each entry draws its own picture at whatever size
        // is asked of it.
        icons.push_back({ QLatin1String(file.context), QLatin1String(file.name), {}, false,
            [index](int size) { return HiDpiTheme::Picture(index, size); } });
    }
    return icons;
}

} // namespace

HiDpiTheme::HiDpiTheme()
    : m_theme(QStringLiteral("gd-hidpi"), Icons(), { std::begin(kSizes), std::end(kSizes) })
{ }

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
