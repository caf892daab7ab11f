#include "IconTheme.h"

#include "IconCache.h"
#include "ThemeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>

#include <dirent.h>

namespace shell {

using namespace theme_files;

namespace {

const QString &Hicolor()
{
    static const QString name = QStringLiteral("hicolor");
    return name;
}

struct DirCloser
{
    void operator()(DIR *dir) const { closedir(dir); }
};

enum class EntryType { File, Link, Other };

// Calls visit(name, type) for each entry of `path` but "." and "..". False when the folder
// cannot be read. The type comes with the listing; where the file system does not say what an
// entry is, it is taken for a link, to be resolved when it is used.
template <typename Visit> bool ForEachEntry(const QString &path, Visit &&visit)
{
    const std::unique_ptr<DIR, DirCloser> dir(opendir(QFile::encodeName(path).constData()));
    if (!dir)
        return false;
    while (const dirent *entry = readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        switch (entry->d_type) {
        case DT_REG:
            visit(name, EntryType::File);
            break;
        case DT_LNK:
        case DT_UNKNOWN:
            visit(name, EntryType::Link);
            break;
        default:
            visit(name, EntryType::Other);
            break;
        }
    }
    return true;
}

} // namespace

IconTheme::IconTheme(const QString &name, const QStringList &searchPaths, Caches caches)
    : m_name(name)
{
    AddTheme(name, searchPaths);
    AddTheme(Hicolor(), searchPaths);

    for (int t = 0; t < static_cast<int>(m_themes.size()); ++t) {
        const Theme &theme = m_themes[static_cast<std::size_t>(t)];
        const auto folderCount = static_cast<std::size_t>(theme.folders.size());
        // A folder whose cache can be trusted is read from it; the others are listed. Top-level
        // entries of each listed folder are read first, so that the many directories an index
        // names but a package does not ship (hicolor names hundreds) cost no failed open each.
        std::vector<std::unique_ptr<IconCache>> cached(folderCount);
        std::vector<QHash<QString, int>> cachedDirs(folderCount); // listed by the cache
        std::vector<std::vector<std::int32_t>> folderOf(folderCount); // cache's -> ours
        std::vector<QSet<QString>> present(folderCount);
        for (std::size_t f = 0; f < folderCount; ++f) {
            const QString &folder = theme.folders[static_cast<qsizetype>(f)];
            if (caches == Caches::Read) {
                auto cache = std::make_unique<IconCache>(folder);
                if (cache->IsUsable()) {
                    const std::vector<QString> &listed = cache->Folders();
                    for (int c = 0; c < static_cast<int>(listed.size()); ++c)
                        cachedDirs[f].insert(listed[static_cast<std::size_t>(c)], c);
                    folderOf[f].assign(listed.size(), -1);
                    cached[f] = std::move(cache);
                    m_cachedFolders.append(folder);
                    continue;
                }
            }
            m_listedFolders.append(folder);
            ForEachEntry(folder,
                [&](std::string_view entry, EntryType) { present[f].insert(DecodeName(entry)); });
        }
        for (int d = 0; d < static_cast<int>(theme.dirs.size()); ++d) {
            const QString &relative = theme.dirs[static_cast<std::size_t>(d)].path;
            const QString top = relative.section(QLatin1Char('/'), 0, 0);
            for (std::size_t f = 0; f < folderCount; ++f) {
                const QString &folder = theme.folders[static_cast<qsizetype>(f)];
                if (cached[f]) {
                    // The cache's files of the directory are taken when their names are asked.
                    const int listed = cachedDirs[f].value(relative, -1);
                    if (listed < 0)
                        continue;
                    folderOf[f][static_cast<std::size_t>(listed)]
                        = static_cast<std::int32_t>(m_folders.size());
                    m_folders.push_back(Folder { t, d, folder + QLatin1Char('/') + relative, {} });
                } else if (present[f].contains(top)) {
                    ListFolder(folder + QLatin1Char('/') + relative, t, d);
                }
            }
        }
        // Directories the cache lists but the index does not declare are no part of the theme.
        for (std::size_t f = 0; f < folderCount; ++f) {
            if (cached[f])
                m_caches.push_back(CacheSource { std::move(cached[f]), std::move(folderOf[f]) });
        }
    }
    for (const QString &path : searchPaths)
        ListFolder(path, -1, -1);
}

void IconTheme::AddFile(QString name, std::int32_t folder, std::uint8_t extension, FileType type)
{
    FirstFile &first = m_byName[name];
    AddFile(first, std::move(name), folder, extension, type);
}

void IconTheme::AddFile(FirstFile &first, QString name, std::int32_t folder, std::uint8_t extension,
    FileType type) const
{
    // Newest first: the look-up picks by folder and extension order, not by list order.
    const auto index = static_cast<std::int32_t>(m_files.size());
    m_files.push_back(File { std::move(name), folder, first.file, extension, type });
    first.file = index;
}

bool IconTheme::Exists(const QString &name, const QStringList &searchPaths)
{
    if (name.isEmpty())
        return false;
    return std::any_of(searchPaths.begin(), searchPaths.end(), [&](const QString &path) {
        return QFileInfo(path + QLatin1Char('/') + name + QLatin1String("/index.theme")).isFile();
    });
}

QStringList IconTheme::Chain() const
{
    QStringList names;
    for (const Theme &theme : m_themes)
        names.append(theme.name);
    return names;
}

// Depth first, as the look-up recurses into each parent in turn; a theme met again (hicolor
// usually is a parent already) is searched once.
void IconTheme::AddTheme(const QString &name, const QStringList &searchPaths)
{
    if (name.isEmpty() || std::any_of(m_themes.begin(), m_themes.end(), [&](const Theme &theme) {
            return theme.name == name;
        }))
        return;
    Theme theme;
    theme.name = name;
    bool indexRead = false;
    for (const QString &path : searchPaths) {
        const QString folder = path + QLatin1Char('/') + name;
        if (!QFileInfo(folder).isDir())
            continue;
        theme.folders.append(folder);
        // The first index.theme found describes the theme; its directories are looked for in
        // every folder of that name.
        if (!indexRead)
            indexRead = ReadIndex(folder + QLatin1String("/index.theme"), theme);
    }
    if (!indexRead)
        return;
    const QStringList parents = theme.inherits;
    m_themes.push_back(std::move(theme));
    for (const QString &parent : parents)
        AddTheme(parent, searchPaths);
}
// One listing per directory; the entry types come with the listing, so nothing is stat'ed.
void IconTheme::ListFolder(const QString &path, int theme, int dir)
{
    const auto folder = static_cast<std::int32_t>(m_folders.size());
    const bool opened = ForEachEntry(path, [&](std::string_view fileName, EntryType type) {
        if (type == EntryType::Other)
            return; // a folder, a pipe, a device: no picture, whatever its name
        std::size_t extension = kSymbolicPng;
        if (!fileName.ends_with(kExtensions[kSymbolicPng].suffix)) {
            extension = 0;
            while (extension < kSymbolicPng && !fileName.ends_with(kExtensions[extension].suffix))
                ++extension;
            if (extension == kSymbolicPng)
                return;
        }
        const std::size_t stem = fileName.size() - kExtensions[extension].suffix.size();
        if (stem == 0)
            return;
        AddFile(DecodeName(fileName.substr(0, stem)), folder, static_cast<std::uint8_t>(extension),
            type == EntryType::Link ? FileType::Link : FileType::Plain);
    });
    if (opened)
        m_folders.push_back(Folder { theme, dir, path, {} });
}

bool IconTheme::IsOwnFile(int file) const
{
    if (file < 0 || file >= static_cast<int>(m_files.size()))
        return false;
    const int theme
        = m_folders[static_cast<std::size_t>(m_files[static_cast<std::size_t>(file)].folder)].theme;
    return theme >= 0 && m_themes[static_cast<std::size_t>(theme)].name != Hicolor();
}

QStringList IconTheme::NamesInContexts(const QStringList &contexts) const
{
    std::vector<bool> folderInContext(m_folders.size(), false);
    for (std::size_t f = 0; f < m_folders.size(); ++f) {
        const Folder &folder = m_folders[f];
        if (folder.theme < 0)
            continue;
        const SubDir &dir = m_themes[static_cast<std::size_t>(folder.theme)]
                                .dirs[static_cast<std::size_t>(folder.dir)];
        folderInContext[f] = contexts.contains(dir.context, Qt::CaseInsensitive);
    }
    // Name by name rather than file by file: a theme holds most names at many sizes.
    QStringList names;
    for (auto it = m_byName.cbegin(); it != m_byName.cend(); ++it) {
        if (IsSymbolicName(it.key()))
            continue;
        for (std::int32_t f = it->file; f >= 0; f = m_files[static_cast<std::size_t>(f)].next) {
            const File &file = m_files[static_cast<std::size_t>(f)];
            if (file.extension != kSymbolicPng
                && folderInContext[static_cast<std::size_t>(file.folder)]) {
                names.append(it.key());
                break;
            }
        }
    }
    // The names the caches hold, the same way, without taking their files yet.
    for (const CacheSource &source : m_caches) {
        std::string_view added;
        source.cache->ForEachIcon([&](std::string_view name, int listed, std::uint16_t kinds) {
            const std::int32_t folder = source.folderOf[static_cast<std::size_t>(listed)];
            if (folder < 0 || !folderInContext[static_cast<std::size_t>(folder)]
                || name.data() == added.data() || name.empty()
                || name.find('/') != std::string_view::npos)
                return;
            // A symbolic record's PNG rendering is a monochrome variant of another name.
            const bool pngHere = !IsSymbolicRecord(name) && (kinds & IconCache::Png) != 0;
            if (!pngHere && (kinds & (IconCache::Svg | IconCache::Xpm)) == 0)
                return;
            added = name;
            QString decoded = DecodeName(name);
            if (!IsSymbolicName(decoded))
                names.append(std::move(decoded));
        });
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

bool IconTheme::IsSymbolicName(const QString &name)
{
    return name.endsWith(QLatin1String("-symbolic")) || name.contains(QLatin1String("-symbolic-"));
}

} // namespace shell
