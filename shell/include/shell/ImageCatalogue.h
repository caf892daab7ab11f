// The system image catalogue: every distinct picture of the desktop's icon theme for
// folders, drives and file types, in a stable order, each with the name of what it shows.
// Resolved once (names -> files); type names are made and pictures rendered only when asked
// for, so even the const methods fill tables: a catalogue belongs to one thread at a time, and
// is handed to another whole (PreparedCatalogue).
#pragma once

#include <QImage>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace shell {

class IconTheme; // the parsed theme (index.theme chain + file lookup), private to shell
class TypeNames; // the rules that name what a picture shows
class PictureCache; // the pictures rendered lately

// The side in device pixels of a picture `size` pixels wide, shown at `ratio` device pixels per
// pixel: what the window asks for and what is decoded for it ahead must agree.
inline int DeviceSide(int size, qreal ratio)
{
    return qRound(size * ratio);
}

class ImageCatalogue
{
public:
    struct Entry
    {
        QString iconName; // the name that brought the picture
        QString typeName; // what the picture shows (a MIME comment or a class), or empty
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

    // Makes a catalogue at `largeSize`, on whichever thread calls it.
    using Builder = std::function<std::shared_ptr<const ImageCatalogue>(int largeSize)>;
    // Makes the desktop's catalogue (ForDesktop with the default search paths), on any thread:
    // Qt's theme name and the standard folders are read now, on this one.
    static Builder DesktopBuilder();
    // The catalogue of the theme the program uses: the desktop's, unless it names none, names
    // hicolor, or names a theme that gives no picture of its own (no index, an index that is
    // none, nothing in its folders); then the first installed of the fallbacks.
    static std::shared_ptr<ImageCatalogue> ForDesktop(
        const QStringList &searchPaths, int largeSize = kDefaultLargeSize);
    // The same for the desktop's theme `desktop` (which Qt names, empty for none).
    static std::shared_ptr<ImageCatalogue> ForDesktop(
        const QString &desktop, const QStringList &searchPaths, int largeSize);
    // Whether a folder of `searchPaths` holds the theme with its index.
    static bool IsThemeInstalled(const QString &themeName, const QStringList &searchPaths);
    // $HOME/.icons, $XDG_DATA_HOME/icons, each $XDG_DATA_DIRS/icons, /usr/share/pixmaps.
    static QStringList DefaultSearchPaths();

    // Told of each picture file this catalogue cannot read as it renders (the picture stays
    // blank): the file and Qt's reason. Without one nothing is said.
    using UnreadableListener = std::function<void(const QString &file, const QString &reason)>;
    void SetUnreadableListener(UnreadableListener listener);

    QString ThemeName() const;
    // Whether some picture comes from the theme itself, not only from hicolor.
    bool HasOwnPictures() const { return m_ownPictures; }
    int Count() const;
    // The entry's type name is made the first time it is asked for.
    const Entry &At(int index) const;
    // The entry's picture file, links resolved; empty for an index outside the catalogue.
    QString File(int index) const;
    // The entry that shows the picture `iconName` leads to at the catalogue's large size: the
    // entry of that name, else the one whose file the name leads to, or a file of the same
    // bytes. -1 when no entry does.
    int IndexOf(const QString &iconName) const;
    // Non-premultiplied ARGB32 picture of exactly size x size pixels (device pixel ratio 1),
    // transparent around the picture. A null image for an index outside the catalogue. The
    // pictures rendered lately are kept (only the result, never the full-size file), within a
    // budget that holds every picture a maximised 4K window shows at both sizes, or once a
    // window has said what it shows (KeepShown), what the windows show; those used longest ago
    // are let go and decoded again when asked for.
    QImage Render(int index, int size) const;
    // The same picture, drawn anew at every call and not kept: for the files of many sizes,
    // which would otherwise push the list's pictures out of the cache.
    QImage Draw(int index, int size) const;
    // What a window shows: `count` pictures of `size` device pixels. Once a window has said so,
    // the pictures kept are bounded by what the windows show (each size's room, summed) instead
    // of the 4K budget; a count of 0 takes the room back.
    void KeepShown(int size, int count) const;
    // The file Render decodes for the entry's picture at `size` device pixels; empty for an
    // index outside the catalogue.
    QString PictureFile(int index, int size) const;
    // Keeps `picture`, decoded elsewhere from PictureFile(index, size) as RenderPicture does,
    // as if Render had made it.
    void Keep(int index, int size, const QImage &picture) const;

private:
    // Where an entry's picture comes from, and whether its type name is made.
    struct Source
    {
        std::int32_t file = -1; // the theme's file the entry's name leads to
        std::int8_t fixedType = -1; // the place of the fixed list that names the type, or -1
        bool named = false; // the entry's type name is made
    };

    const Entry &NamedEntry(std::size_t index) const;
    QString FileOf(std::size_t index) const;
    // The theme's best file for the entry's picture at `size` pixels.
    QString PathOf(int index, int size) const;

    std::unique_ptr<IconTheme> m_theme;
    std::unique_ptr<TypeNames> m_typeNames;
    std::unique_ptr<PictureCache> m_pictures;
    int m_largeSize;
    mutable std::vector<Entry> m_entries;
    mutable std::vector<Source> m_sources; // per entry
    bool m_ownPictures = false; // some entry comes from the theme itself, not only hicolor
    UnreadableListener m_unreadable;
};

} // namespace shell
