// A small freedesktop icon theme written to a temporary folder, so that a test knows every
// picture the catalogue will hold.
#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <vector>

namespace shell {
class ImageCatalogue;
}

class FixtureTheme
{
public:
    struct Icon
    {
        QString context; // "places", "mimetypes", "devices"
        QString name;
        QColor colour;
        bool transparentLeftHalf = false;
    };

    // Writes `icons` at each of `sizes` (square, PNG).
    FixtureTheme(const QString &themeName, const std::vector<Icon> &icons,
        const std::vector<int> &sizes = { 16, 32 });

    // `count` icons named "<prefix>-00000"... in the MimeTypes context, one size, one shared
    // picture each (distinct files, so distinct entries).
    static std::unique_ptr<FixtureTheme> Numbered(const QString &themeName, int count, int size);

    QString Name() const { return m_name; }
    QStringList SearchPaths() const { return { m_dir.path() }; }
    std::shared_ptr<const shell::ImageCatalogue> Catalogue(int largeSize = 32) const;

private:
    FixtureTheme(const QString &themeName);
    void WriteIndex(const QStringList &contexts, const std::vector<int> &sizes);

    QTemporaryDir m_dir;
    QString m_name;
};
