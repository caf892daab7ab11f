// The system image catalogue: every distinct picture of the desktop's icon theme for
// folders, drives and file types, in a stable order, each with the name of what it shows.
// Resolved once (names -> files); pictures are rendered only when asked, once per size.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace shell {

class IconTheme; // the parsed theme (index.theme chain + file lookup), private to shell

class ImageCatalogue
{
public:
    struct Entry
    {
        QString iconName; // the name that brought the picture
        QString typeName; // what the picture shows (a MIME comment or a class), or empty
        QString key; // the resolved file that makes the picture distinct
    };

    static constexpr int kDefaultLargeSize = 32;
    static constexpr int kSmallSize = 16;

    // Builds the catalogue for `themeName` searched in `searchPaths` (each holding theme
    // folders), using the MIME database. An unknown theme gives what hicolor has. Two names
    // are one picture when they lead at `largeSize` to the same file or to files of the same
    // bytes.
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
    // The catalogue of the theme the program uses: the desktop's, unless it names none, names
    // hicolor, or names a theme that gives no picture of its own (no index, an index that is
    // none, nothing in its folders); then the first installed of the fallbacks.
    static std::shared_ptr<const ImageCatalogue> ForDesktop(
        const QStringList &searchPaths, int largeSize = kDefaultLargeSize);
    // Whether a folder of `searchPaths` holds the theme with its index.
    static bool IsThemeInstalled(const QString &themeName, const QStringList &searchPaths);
    // $HOME/.icons, $XDG_DATA_HOME/icons, each $XDG_DATA_DIRS/icons, /usr/share/pixmaps.
    static QStringList DefaultSearchPaths();

    // Told of each picture file that cannot be read (the picture stays blank): the file and
    // Qt's reason. Returns the previous listener; without one nothing is said.
    using UnreadableListener = std::function<void(const QString &file, const QString &reason)>;
    static UnreadableListener SetUnreadableListener(UnreadableListener listener);

    QString ThemeName() const;
    // Whether some picture comes from the theme itself, not only from hicolor.
    bool HasOwnPictures() const { return m_ownPictures; }
    int Count() const;
    const Entry &At(int index) const;
    // Non-premultiplied ARGB32 picture of exactly size x size pixels (device pixel ratio 1),
    // transparent around the picture. A null image for an index outside the catalogue. Each
    // size of a picture is decoded once and kept (only the result, never the full-size file).
    QImage Render(int index, int size) const;

private:
    std::unique_ptr<IconTheme> m_theme;
    std::vector<Entry> m_entries;
    bool m_ownPictures = false; // some entry comes from the theme itself, not only hicolor
    mutable std::map<std::pair<int, int>, QImage> m_rendered; // (index, size) -> picture
};

} // namespace shell
