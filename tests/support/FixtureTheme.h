// A small icon theme of square PNG pictures, written to a temporary folder, so that a test knows
// every picture the catalogue will hold.
#pragma once

#include "SearchPath.h"

#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace shell {
class ImageCatalogue;
}

namespace testsupport {

class FixtureTheme
{
public:
    struct Icon
    {
        QString context; // the theme folder: "places", "mimetypes", "devices"
        QString name;
        QColor colour;
        bool transparentLeftHalf = false;
        // Draws the icon's file of `size` pixels; when unset, the file is `colour` all over
        // (its left half transparent if asked).
        std::function<QImage(int size)> picture = {};
    };

    // Writes `icons` at each of `sizes`.
    FixtureTheme(const QString &themeName, const std::vector<Icon> &icons,
        const std::vector<int> &sizes = { 16, 32 });

    // `count` icons named "gd-sample-00000"... in the MimeTypes context, one size, each the
    // same pixels in a file of its own bytes (so distinct entries).
    static std::unique_ptr<FixtureTheme> Numbered(const QString &themeName, int count, int size);

    QString Name() const { return m_name; }
    QStringList SearchPaths() const { return { m_path.Path() }; }
    std::shared_ptr<const shell::ImageCatalogue> Catalogue(int largeSize = 32) const;

private:
    explicit FixtureTheme(const QString &themeName) : m_name(themeName) { }
    QString PicturePath(int size, const QString &context, const QString &name) const;

    SearchPath m_path;
    QString m_name;
};

} // namespace testsupport
