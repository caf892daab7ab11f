// The system image catalogue: every distinct picture of the desktop's icon theme for
// folders, drives and file types, in a stable order, with the type name of the MIME type
// that brought it. Resolved once (names -> files); pictures are rendered only when asked.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace shell {

class IconTheme; // the parsed theme (index.theme chain + file lookup), private to shell

class ImageCatalogue
{
public:
    struct Entry
    {
        QString iconName; // the name that brought the picture
        QString typeName; // MIME comment, or empty
        QString key; // the resolved file that makes the picture distinct
    };

    static constexpr int kDefaultLargeSize = 32;
    static constexpr int kSmallSize = 16;

    // Builds the catalogue for `themeName` searched in `searchPaths` (each holding theme
    // folders), using the MIME database. An unknown theme gives what hicolor has. Two names
    // are one picture when they lead to the same file at `largeSize`.
    ImageCatalogue(const QString &themeName, const QStringList &searchPaths,
        int largeSize = kDefaultLargeSize);
    ~ImageCatalogue();
    ImageCatalogue(const ImageCatalogue &) = delete;
    ImageCatalogue &operator=(const ImageCatalogue &) = delete;

    // The process-wide catalogue of the desktop's theme (with the documented fallback),
    // built on first use. Tests may replace it before anything asks for it.
    static std::shared_ptr<const ImageCatalogue> System();
    // The same; `largeSize` is used only if this call builds it.
    static std::shared_ptr<const ImageCatalogue> System(int largeSize);
    static void SetSystem(std::shared_ptr<const ImageCatalogue> catalogue);
    // The theme the program uses: the desktop's, else the first installed of the fallbacks.
    static QString EffectiveThemeName(const QStringList &searchPaths);
    // Whether a folder of `searchPaths` holds the theme with its index.
    static bool IsThemeInstalled(const QString &themeName, const QStringList &searchPaths);
    // $XDG_DATA_HOME/icons, each $XDG_DATA_DIRS/icons, /usr/share/pixmaps.
    static QStringList DefaultSearchPaths();

    QString ThemeName() const;
    int Count() const;
    const Entry &At(int index) const;
    // Non-premultiplied ARGB32 picture of exactly size x size pixels (device pixel ratio 1),
    // transparent around the picture. A null image for an index outside the catalogue.
    QImage Render(int index, int size) const;

private:
    std::unique_ptr<IconTheme> m_theme;
    std::vector<Entry> m_entries;
};

} // namespace shell
