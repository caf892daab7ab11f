// A freedesktop icon theme read straight from its folders: the index.theme chain (the theme,
// what it inherits, hicolor last) and every icon file of it, so that a look-up is a search in
// memory and never touches the disk. A theme folder's files are known from its icon-theme.cache
// while that is fresh (the cache is read whole and kept, and a name's files are taken from it when
// the name is first asked for), else by listing, once, the directories its index declares.
#pragma once

#include "IconCache.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shell {

class IconTheme
{
public:
    // Whether the theme folders' own caches may stand in for listing their directories.
    enum class Caches { Read, Ignore };

    // Reads `name` and the themes it inherits from the theme folders in `searchPaths`; icon files
    // lying directly in a search path are the last resort of every look-up. An unknown theme
    // leaves hicolor alone.
    IconTheme(const QString &name, const QStringList &searchPaths, Caches caches = Caches::Read);

    // True when some search path holds `name`/index.theme as a file.
    static bool Exists(const QString &name, const QStringList &searchPaths);

    const QString &Name() const { return m_name; }
    // The themes searched, in look-up order.
    QStringList Chain() const;

    // The file that stands for `iconName` at `size` pixels: an exact size first, else the
    // closest one, theme by theme along the chain. -1 when no theme has the name.
    int Find(const QString &iconName, int size) const;
    QString Path(int file) const;
    // The path of the theme's best file for `iconName` at `size` pixels (Find, then Path);
    // empty when no theme of the chain has the name.
    QString Lookup(const QString &iconName, int size) const { return Path(Find(iconName, size)); }
    // The file with every symbolic link resolved; empty when it leads to no plain file.
    QString CanonicalPath(int file) const;
    // The plain file `file` leads to, links followed: what tells it from every other file, and
    // its size. Nothing when it leads to no plain file.
    struct FileIdentity
    {
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::uintmax_t size = 0;
        bool IsSameFile(const FileIdentity &other) const
        {
            return device == other.device && inode == other.inode;
        }
    };
    std::optional<FileIdentity> Identify(int file) const;
    // True when `file` belongs to the theme asked for or to one it inherits other than hicolor,
    // which every theme inherits, so a theme with no files of its own gives none of these.
    bool IsOwnFile(int file) const;

    // The theme folders whose files were read from their icon-theme.cache, in look-up order;
    // the other folders of the chain were listed.
    const QStringList &CachedFolders() const { return m_cachedFolders; }
    const QStringList &ListedFolders() const { return m_listedFolders; }

    // Every icon name with a file in a folder of one of these contexts (compared without
    // case), in name order, without the monochrome "-symbolic" variants.
    QStringList NamesInContexts(const QStringList &contexts) const;

private:
    enum class SizeType { Fixed, Scalable, Threshold };
    struct SubDir
    {
        QString path; // relative to the theme folder, e.g. "32x32/places"
        QString context;
        SizeType type = SizeType::Threshold;
        int size = 0;
        int scale = 1;
        int minSize = 0;
        int maxSize = 0;
        int threshold = 2;
    };
    struct Theme
    {
        QString name;
        QStringList folders; // every "<search path>/<name>" that exists, in search path order
        QStringList inherits;
        std::vector<SubDir> dirs;
    };
    // One listed directory. Folders are numbered in look-up order: theme by theme, then
    // directory by directory in index.theme order, then search path by search path; the
    // unthemed search paths come last.
    struct Folder
    {
        int theme = -1; // -1: a search path itself
        int dir = -1;
        QString path;
        mutable QString canonical; // resolved on first need
    };
    enum class FileType : std::uint8_t { Plain, Link, Unknown };
    struct File
    {
        QString name;
        std::int32_t folder = 0;
        std::int32_t next = -1; // the next file of the same name, -1 at the end
        std::uint8_t extension = 0; // index into the extension table, in preference order
        mutable FileType type = FileType::Plain; // Unknown: asked when first resolved
    };
    // A theme folder read through its icon-theme.cache: a name's files are taken into the
    // tables when the name is first asked for.
    struct CacheSource
    {
        std::unique_ptr<IconCache> cache;
        std::vector<std::int32_t> folderOf; // the cache's folder -> ours, -1: not declared
    };

    // The monochrome outline variants ("-symbolic"), which stand for no file or place.
    static bool IsSymbolicName(const QString &name);
    static bool ReadIndex(const QString &indexPath, Theme &theme);
    void AddTheme(const QString &name, const QStringList &searchPaths);
    void ListFolder(const QString &path, int theme, int dir);
    // The first file of `name` (-1: none), its files in the caches taken first if not yet.
    std::int32_t FirstFileOf(const QString &name) const;
    struct FirstFile
    {
        std::int32_t file = -1;
        bool cachesAsked = false; // the caches' files of the name are in the tables
    };
    void AddFile(QString name, std::int32_t folder, std::uint8_t extension, FileType type);
    // Adds a file to the front of its name's chain, `first`.
    void AddFile(FirstFile &first, QString name, std::int32_t folder, std::uint8_t extension,
        FileType type) const;
    // Where a name leads through links.
    struct LinkEnd
    {
        QString file; // the plain file reached, or empty
        bool plain = false; // the name itself is that file
    };
    const LinkEnd &ResolveLinks(const QString &path) const;
    // The folder with every link resolved, or empty when it is no folder; asked once per path.
    QString CanonicalFolder(const QString &path) const;
    bool MatchesSize(const SubDir &dir, int size) const;
    int SizeDistance(const SubDir &dir, int size) const;

    QString m_name;
    QStringList m_cachedFolders;
    QStringList m_listedFolders;
    std::vector<Theme> m_themes;
    std::vector<Folder> m_folders;
    std::vector<CacheSource> m_caches;
    mutable std::vector<File> m_files; // in listing order, then as names are asked
    mutable QHash<QString, FirstFile> m_byName; // the first file of each name
    mutable std::string m_recordScratch; // a name's cache records, reused
    mutable QHash<QString, QString> m_canonicalFolders; // folder path -> the same resolved
    mutable QHash<QString, LinkEnd> m_linkEnds; // a path with its folder resolved -> its end
};

} // namespace shell
