/*
 * Writes a small icon theme: an index listing one fixed-size folder per size and context, then one
 * square PNG for each icon at each size, so a test can build an ImageCatalogue over pictures it
 * knows. Numbered writes many files with identical pixels but different bytes, all at one size.
 */
#include "FixtureTheme.h"

#include "shell/ImageCatalogue.h"

#include <QImage>

namespace testsupport {
namespace {

QImage Picture(int size, const QColor &colour, bool transparentLeftHalf)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    if (transparentLeftHalf) {
        for (int y = 0; y < size; ++y) {
            // Columns x < size / 2 become transparent black; for size 5 those are columns 0 and 1.
            for (int x = 0; x < size / 2; ++x)
                image.setPixel(x, y, 0);
        }
    }
    return image;
}

} // namespace

FixtureTheme::FixtureTheme(
    const QString &themeName, const std::vector<Icon> &icons, const std::vector<int> &sizes)
    : FixtureTheme(themeName)
{
    QStringList contexts;
    for (const Icon &icon : icons) {
        // Each context is kept once, in order of first appearance.
        if (!contexts.contains(icon.context))
            contexts.append(icon.context);
    }
    m_path.WriteIndex(m_name, FixedDirs(sizes, contexts));
    for (int size : sizes) {
        for (const Icon &icon : icons)
            m_path.WritePng(PicturePath(size, icon.context, icon.name),
                icon.picture ? icon.picture(size)
                             : Picture(size, icon.colour, icon.transparentLeftHalf));
    }
}

std::unique_ptr<FixtureTheme> FixtureTheme::Numbered(const QString &themeName, int count, int size)
{
    // The constructor is private, which std::make_unique cannot reach.
    std::unique_ptr<FixtureTheme> theme(new FixtureTheme(themeName));
    const QString context = QStringLiteral("mimetypes");
    theme->m_path.WriteIndex(themeName, FixedDirs({ size }, { context }));
    QImage picture = Picture(size, QColor(0, 128, 255), true);
    for (int i = 0; i < count; ++i) {
        // Five digits, zero-padded: i = 7 gives "gd-sample-00007".
        const QString name = QStringLiteral("gd-sample-%1").arg(i, 5, 10, QLatin1Char('0'));
        // The same pixels, but files of other bytes: each is a picture of its own.
        picture.setText(QStringLiteral("Title"), name);
        theme->m_path.WriteText(theme->PicturePath(size, context, name), PngBytes(picture));
    }
    return theme;
}

QString FixtureTheme::PicturePath(int size, const QString &context, const QString &name) const
{
    // For theme "t", 32, "places" and "home" this gives "t/32x32/places/home.png".
    return QStringLiteral("%1/%2x%2/%3/%4.png").arg(m_name).arg(size).arg(context, name);
}

std::shared_ptr<const shell::ImageCatalogue> FixtureTheme::Catalogue(int largeSize) const
{
    // Each call builds a new catalogue over the theme's one search path.
    return std::make_shared<const shell::ImageCatalogue>(m_name, SearchPaths(), largeSize);
}

} // namespace testsupport
