// The system image catalogue: every distinct picture of the desktop's icon theme for
// folders, drives and file types, in a stable order, each with the name of what it shows.
// Resolved once (names -> files); type names are made and pictures rendered only when asked
// for. Used from one thread, besides the thread that makes the system catalogue ahead of the
// window (PrepareSystem) and renders its first pictures.
#pragma once

#include <QImage>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace shell {

class IconTheme; // the parsed theme (index.theme chain + file lookup), private to shell
class TypeNames; // the rules that name what a picture shows
class PictureCache; // the pictures rendered lately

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

    // The process-wide catalogue of the desktop's theme (with the documented fallback),
    // built on first use. Tests may replace it before anything asks for it.
    static std::shared_ptr<const ImageCatalogue> System();
    // The same; `largeSize` is used only if this call builds it.
    static std::shared_ptr<const ImageCatalogue> System(int largeSize);
    static void SetSystem(std::shared_ptr<const ImageCatalogue> catalogue);
    // Makes the system catalogue.
    using Builder = std::function<std::shared_ptr<const ImageCatalogue>(int largeSize)>;
    // Starts making the system catalogue on a thread of its own, so that the theme is read
    // while the window is set up; System() then waits for it and throws what the build threw.
    // That thread goes on to render the first `count` pictures at `pictureSize` device pixels,
    // or as many as a window says it shows first (ShowsFirst), ahead of the list's first
    // paint. `build` makes the catalogue, by default the desktop's (ForDesktop with the
    // default search paths). Nothing happens when the system catalogue is made or being made.
    // Called from the thread that uses the catalogues, with an application object.
    static void PrepareSystem(int largeSize, int pictureSize, int count, Builder build = {});
    // Waits for that thread to end: for the build, if it runs, and the pictures of the first
    // view (a few dozen at most). Called before the application object goes; does nothing when
    // nothing was prepared.
    static void FinishPreparing();
    // The catalogue of the theme the program uses: the desktop's, unless it names none, names
    // hicolor, or names a theme that gives no picture of its own (no index, an index that is
    // none, nothing in its folders); then the first installed of the fallbacks.
    static std::shared_ptr<const ImageCatalogue> ForDesktop(
        const QStringList &searchPaths, int largeSize = kDefaultLargeSize);
    // The same for the desktop's theme `desktop` (which Qt names, empty for none).
    static std::shared_ptr<const ImageCatalogue> ForDesktop(
        const QString &desktop, const QStringList &searchPaths, int largeSize);
    // Whether a folder of `searchPaths` holds the theme with its index.
    static bool IsThemeInstalled(const QString &themeName, const QStringList &searchPaths);
    // $HOME/.icons, $XDG_DATA_HOME/icons, each $XDG_DATA_DIRS/icons, /usr/share/pixmaps.
    static QStringList DefaultSearchPaths();

    // Told of each picture file that cannot be read (the picture stays blank): the file and
    // Qt's reason, on the thread that renders the picture (the preparing thread's first
    // pictures too), so it is set before anything is prepared. Returns the previous listener;
    // without one nothing is said.
    using UnreadableListener = std::function<void(const QString &file, const QString &reason)>;
    static UnreadableListener SetUnreadableListener(UnreadableListener listener);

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
    // A window's first view shows the pictures from index 0 to `count` - 1 at `size` device
    // pixels: pictures rendered ahead at that size stop there.
    void ShowsFirst(int size, int count) const;

private:
    // Where an entry's picture comes from, and whether its type name is made.
    struct Source
    {
        std::int32_t file = -1; // the theme's file the entry's name leads to
        std::int8_t fixedType = -1; // the place of the fixed list that names the type, or -1
        bool named = false; // the entry's type name is made
    };

    struct Ahead; // the pictures rendered ahead on the preparing thread

    const Entry &NamedEntry(std::size_t index) const;
    QString FileOf(std::size_t index) const;
    // The theme's best file for the entry's picture at `size` pixels; with the lock held.
    QString PathOf(int index, int size) const;
    // Renders the first pictures at `size` until the window's first view is covered, or until
    // told to stop; run by the preparing thread.
    void RenderAhead(int size, int count) const;
    void StopAhead() const;

    std::unique_ptr<IconTheme> m_theme;
    std::unique_ptr<TypeNames> m_typeNames;
    std::unique_ptr<PictureCache> m_pictures;
    int m_largeSize;
    mutable std::vector<Entry> m_entries;
    mutable std::vector<Source> m_sources; // per entry
    bool m_ownPictures = false; // some entry comes from the theme itself, not only hicolor
    // The theme's tables (filled in as names are asked for), the pictures kept and what the
    // preparing thread renders, shared between the two threads.
    std::unique_ptr<Ahead> m_ahead;
};

} // namespace shell
