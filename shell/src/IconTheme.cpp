#include "IconTheme.h"

#include "IconCache.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringBuilder>

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

struct Extension
{
    std::string_view suffix;
    QLatin1String text;
};
// In the order a theme directory prefers them. GTK themes ship the PNG renderings of their
// symbolic icons as "<name>.symbolic.png", which names the icon "<name>".
constexpr std::array<Extension, 4> kExtensions { {
    { ".png", QLatin1String(".png") },
    { ".svg", QLatin1String(".svg") },
    { ".xpm", QLatin1String(".xpm") },
    { ".symbolic.png", QLatin1String(".symbolic.png") },
} };
constexpr std::size_t kSymbolicPng = 3;

// Links followed in a row before a path is taken for a loop, as the system's own limit.
constexpr int kMaxLinkHops = 40;

// Beyond any real icon, and small enough that sizes times scales cannot overflow.
constexpr int kMaxSize = 1 << 16;
constexpr int kMaxScale = 64;

const QString &Hicolor()
{
    static const QString name = QStringLiteral("hicolor");
    return name;
}

struct DirCloser
{
    void operator()(DIR *dir) const { closedir(dir); }
};

QString DecodeName(std::string_view name)
{
    // File names are UTF-8 to Qt on every system it runs on (what QFile::decodeName assumes).
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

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

// Index files are read as bytes: a theme's index (hicolor's has thousands of lines) is parsed at
// every start, and only the directories' names and contexts are ever needed as text.
constexpr std::string_view kBlanks = " \t\n\v\f\r";

// A directory an index may name: relative, and inside the theme folder.
bool IsThemeSubdirectory(std::string_view path)
{
    if (path.starts_with('/'))
        return false;
    for (;;) {
        const std::size_t slash = path.find('/');
        if (path.substr(0, slash) == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        path.remove_prefix(slash + 1);
    }
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

QString TextOf(std::string_view bytes)
{
    // Trimmed again as text, for the blanks beyond ASCII.
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).trimmed();
}

int ToInt(std::string_view text, int fallback)
{
    text = Trimmed(text);
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value
                                                                                     : fallback;
}

// The items of a comma-separated list, trimmed, without empty ones.
template <typename Visit> void ForEachItem(std::string_view list, Visit &&visit)
{
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = Trimmed(list.substr(0, comma));
        if (!item.empty())
            visit(item);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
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

namespace {

// GTK's symbolic renderings "<name>.symbolic.png" are cached under "<name>.symbolic".
constexpr std::string_view kSymbolicRecord = ".symbolic";

bool IsSymbolicRecord(std::string_view name)
{
    return name.ends_with(kSymbolicRecord) && name.size() > kSymbolicRecord.size();
}

} // namespace

std::int32_t IconTheme::FirstFileOf(const QString &name) const
{
    const auto known = m_byName.constFind(name);
    if (known != m_byName.constEnd() && (known->cachesAsked || m_caches.empty()))
        return known->file;
    if (m_caches.empty())
        return -1;
    // The cache records of the name and of its symbolic rendering, as bytes.
    std::string &record = m_recordScratch;
    record.assign(name.toUtf8().constData()); // as cached names are decoded
    const std::size_t length = record.size();
    record.append(kSymbolicRecord);
    const std::string_view plain = std::string_view(record).substr(0, length);
    const std::string_view symbolic = record;
    struct Found
    {
        std::int32_t folder;
        std::uint8_t extension;
    };
    std::vector<Found> found;
    if (!plain.empty() && plain.find('/') == std::string_view::npos) {
        // A symbolic record's PNG rendering belongs to the name without ".symbolic".
        const bool pngHere = !IsSymbolicRecord(plain);
        for (const CacheSource &source : m_caches) {
            const auto folderOf
                = [&](int listed) { return source.folderOf[static_cast<std::size_t>(listed)]; };
            source.cache->ForEachFolderOf(plain, [&](int listed, std::uint16_t kinds) {
                const std::int32_t folder = folderOf(listed);
                if (folder < 0)
                    return;
                if (pngHere && (kinds & IconCache::Png) != 0)
                    found.push_back({ folder, 0 });
                if ((kinds & IconCache::Svg) != 0)
                    found.push_back({ folder, 1 });
                if ((kinds & IconCache::Xpm) != 0)
                    found.push_back({ folder, 2 });
            });
            source.cache->ForEachFolderOf(symbolic, [&](int listed, std::uint16_t kinds) {
                const std::int32_t folder = folderOf(listed);
                if (folder >= 0 && (kinds & IconCache::Png) != 0)
                    found.push_back({ folder, static_cast<std::uint8_t>(kSymbolicPng) });
            });
        }
    }
    // A name no cache has is asked once too.
    FirstFile &first = m_byName[name];
    first.cachesAsked = true;
    for (const Found &file : found)
        AddFile(first, name, file.folder, file.extension, FileType::Unknown);
    return first.file;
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

bool IconTheme::ReadIndex(const QString &indexPath, Theme &theme)
{
    // Only a plain file: opening a pipe of that name would wait for a writer.
    QFile file(indexPath);
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));

    struct Section
    {
        std::string_view size, scale, minSize, maxSize, threshold, type, context;
    };
    static constexpr std::array<std::pair<std::string_view, std::string_view Section::*>, 7>
        kSectionKeys { {
            { "Size", &Section::size },
            { "Scale", &Section::scale },
            { "MinSize", &Section::minSize },
            { "MaxSize", &Section::maxSize },
            { "Threshold", &Section::threshold },
            { "Type", &Section::type },
            { "Context", &Section::context },
        } };
    std::vector<std::string_view> directories;
    std::unordered_map<std::string_view, Section> sections;
    bool inThemeSection = false;
    Section *current = nullptr;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, newline));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (line.empty() || line.starts_with('#'))
            continue;
        if (line.starts_with('[') && line.ends_with(']')) {
            const std::string_view group = line.substr(1, line.size() - 2);
            inThemeSection = group == "Icon Theme";
            current = inThemeSection ? nullptr : &sections[group]; // stable: a node of the map
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == 0 || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (inThemeSection) {
            if (key == "Directories" || key == "ScaledDirectories") {
                ForEachItem(value, [&](std::string_view item) { directories.push_back(item); });
            } else if (key == "Inherits") {
                theme.inherits.clear();
                ForEachItem(value, [&](std::string_view item) {
                    if (const QString name = TextOf(item); !name.isEmpty())
                        theme.inherits.append(name);
                });
            }
        } else if (current) {
            for (const auto &[name, field] : kSectionKeys) {
                if (key == name)
                    current->*field = value;
            }
        }
    }

    std::unordered_set<std::string_view> seen;
    theme.dirs.reserve(theme.dirs.size() + directories.size());
    for (const std::string_view path : directories) {
        if (!seen.insert(path).second)
            continue; // named twice
        const auto found = sections.find(path);
        if (found == sections.end())
            continue;
        const Section &section = found->second;
        if (!IsThemeSubdirectory(path))
            continue;
        SubDir dir;
        dir.path = TextOf(path);
        dir.context = TextOf(section.context);
        dir.size = ToInt(section.size, 0);
        if (dir.size <= 0 || dir.size > kMaxSize)
            continue; // a directory without a usable size cannot be matched
        dir.scale = std::clamp(ToInt(section.scale, 1), 1, kMaxScale);
        dir.minSize = std::clamp(ToInt(section.minSize, dir.size), 1, kMaxSize);
        dir.maxSize = std::clamp(ToInt(section.maxSize, dir.size), 1, kMaxSize);
        dir.threshold = std::clamp(ToInt(section.threshold, 2), 0, kMaxSize);
        if (section.type == "Fixed")
            dir.type = SizeType::Fixed;
        else if (section.type == "Scalable")
            dir.type = SizeType::Scalable;
        else
            dir.type = SizeType::Threshold;
        theme.dirs.push_back(std::move(dir));
    }
    return true;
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

bool IconTheme::MatchesSize(const SubDir &dir, int size) const
{
    if (dir.scale != 1)
        return false;
    switch (dir.type) {
    case SizeType::Fixed:
        return dir.size == size;
    case SizeType::Scalable:
        return dir.minSize <= size && size <= dir.maxSize;
    case SizeType::Threshold:
        return dir.size - dir.threshold <= size && size <= dir.size + dir.threshold;
    }
    return false;
}

int IconTheme::SizeDistance(const SubDir &dir, int size) const
{
    switch (dir.type) {
    case SizeType::Fixed:
        return std::abs(dir.size * dir.scale - size);
    case SizeType::Scalable:
        if (size < dir.minSize * dir.scale)
            return dir.minSize * dir.scale - size;
        if (size > dir.maxSize * dir.scale)
            return size - dir.maxSize * dir.scale;
        return 0;
    case SizeType::Threshold:
        if (size < (dir.size - dir.threshold) * dir.scale
            || size > (dir.size + dir.threshold) * dir.scale)
            return std::abs(dir.size * dir.scale - size);
        return 0;
    }
    return INT_MAX;
}

int IconTheme::Find(const QString &iconName, int size) const
{
    const std::int32_t first = FirstFileOf(iconName);
    if (first < 0)
        return -1;
    const auto fileAt
        = [&](std::int32_t f) -> const File & { return m_files[static_cast<std::size_t>(f)]; };
    const auto folderOf = [&](std::int32_t f) -> const Folder & {
        return m_folders[static_cast<std::size_t>(fileAt(f).folder)];
    };
    // Search path files come after every theme.
    const auto themeRank = [&](std::int32_t f) {
        const int theme = folderOf(f).theme;
        return theme < 0 ? INT_MAX : theme;
    };
    // Folders are numbered directory by directory in index order, so this is the order in
    // which a theme's directories and the extensions are tried.
    const auto before = [&](std::int32_t a, std::int32_t b) {
        return std::pair(fileAt(a).folder, fileAt(a).extension)
            < std::pair(fileAt(b).folder, fileAt(b).extension);
    };

    // The first theme along the chain that has the name decides.
    int theme = INT_MAX;
    for (std::int32_t f = first; f >= 0; f = fileAt(f).next)
        theme = std::min(theme, themeRank(f));

    std::int32_t exact = -1;
    std::int32_t closest = -1;
    int closestDistance = INT_MAX;
    for (std::int32_t f = first; f >= 0; f = fileAt(f).next) {
        if (themeRank(f) != theme)
            continue;
        if (theme == INT_MAX) {
            if (exact < 0 || before(f, exact))
                exact = f;
            continue;
        }
        const SubDir &dir = m_themes[static_cast<std::size_t>(theme)]
                                .dirs[static_cast<std::size_t>(folderOf(f).dir)];
        if (MatchesSize(dir, size)) {
            if (exact < 0 || before(f, exact))
                exact = f;
        } else if (const int distance = SizeDistance(dir, size); closest < 0
                   || distance < closestDistance
                   || (distance == closestDistance && before(f, closest))) {
            closest = f;
            closestDistance = distance;
        }
    }
    return exact >= 0 ? exact : closest;
}

QString IconTheme::Path(int file) const
{
    if (file < 0 || file >= static_cast<int>(m_files.size()))
        return {};
    const File &entry = m_files[static_cast<std::size_t>(file)];
    return m_folders[static_cast<std::size_t>(entry.folder)].path % QLatin1Char('/') % entry.name
        % kExtensions[entry.extension].text;
}

QString IconTheme::CanonicalPath(int file) const
{
    if (file < 0 || file >= static_cast<int>(m_files.size()))
        return {};
    const File &entry = m_files[static_cast<std::size_t>(file)];
    const Folder &folder = m_folders[static_cast<std::size_t>(entry.folder)];
    if (entry.type != FileType::Plain) {
        // A link, or a file a cache named without saying which: followed name by name.
        const LinkEnd &end = ResolveLinks(Path(file));
        if (entry.type == FileType::Unknown && end.plain)
            entry.type = FileType::Plain; // resolved as its folder is, from now on
        return end.file;
    }
    // A plain file only needs its folder resolved, once per folder.
    if (folder.canonical.isNull())
        folder.canonical = CanonicalFolder(folder.path);
    if (folder.canonical.isEmpty())
        return {};
    return folder.canonical % QLatin1Char('/') % entry.name % kExtensions[entry.extension].text;
}

// Every folder a path leads through resolved once (the links of a theme lead into a few
// folders), and only the last name of a path read as a link: the file's canonical path without
// reading every link of its folders again for each file. Where each name led is kept, since
// many links of a theme lead to the same few files and many names are asked for twice.
const IconTheme::LinkEnd &IconTheme::ResolveLinks(const QString &path) const
{
    static const LinkEnd nowhere;
    std::array<QString, kMaxLinkHops + 1> passed; // the names met, each with its folder resolved
    int count = 0;
    const LinkEnd *end = &nowhere;
    QString current = path;
    // As many links in a row as the system follows itself.
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const qsizetype slash = current.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            break;
        const QString folder
            = CanonicalFolder(slash == 0 ? QStringLiteral("/") : current.left(slash));
        if (folder.isEmpty())
            break;
        const QString name = current.mid(slash + 1);
        QString here
            = folder.endsWith(QLatin1Char('/')) ? folder + name : folder % QLatin1Char('/') % name;
        const auto known = m_linkEnds.constFind(here);
        if (known != m_linkEnds.constEnd()) {
            end = &*known;
            break;
        }
        passed[static_cast<std::size_t>(count++)] = here;
        const QByteArray encoded = QFile::encodeName(here);
        struct stat status = {};
        if (::lstat(encoded.constData(), &status) != 0)
            break; // leads nowhere
        if (S_ISREG(status.st_mode)) {
            end = &*m_linkEnds.insert(here, LinkEnd { here, true });
            --count; // stored already
            break;
        }
        if (!S_ISLNK(status.st_mode))
            break; // a folder, a pipe, a device
        std::array<char, 4096> target {};
        const ssize_t length = ::readlink(encoded.constData(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            break;
        const QString text = QFile::decodeName(QByteArray(target.data(), length));
        current = text.startsWith(QLatin1Char('/')) ? text : folder % QLatin1Char('/') % text;
    }
    // Each link passed leads where the last name led (a loop or a dead end: nowhere).
    const LinkEnd reached { end->file, false };
    for (int i = 0; i < count; ++i)
        m_linkEnds.insert(passed[static_cast<std::size_t>(i)], reached);
    if (count == 0)
        return *end;
    return *m_linkEnds.constFind(passed[0]);
}

QString IconTheme::CanonicalFolder(const QString &path) const
{
    const auto found = m_canonicalFolders.constFind(path);
    if (found != m_canonicalFolders.constEnd())
        return *found;
    const QFileInfo info(path);
    const QString canonical = info.isDir() ? info.canonicalFilePath() : QString();
    m_canonicalFolders.insert(path, canonical);
    return canonical;
}

bool IconTheme::IsOwnFile(int file) const
{
    if (file < 0 || file >= static_cast<int>(m_files.size()))
        return false;
    const int theme
        = m_folders[static_cast<std::size_t>(m_files[static_cast<std::size_t>(file)].folder)].theme;
    return theme >= 0 && m_themes[static_cast<std::size_t>(theme)].name != Hicolor();
}

std::optional<IconTheme::FileIdentity> IconTheme::Identify(int file) const
{
    if (file < 0 || file >= static_cast<int>(m_files.size()))
        return std::nullopt;
    // One stat through every link, where resolving the path would read each link on the way.
    struct stat status = {};
    if (::stat(QFile::encodeName(Path(file)).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity { static_cast<std::uint64_t>(status.st_dev),
        static_cast<std::uint64_t>(status.st_ino), static_cast<std::uintmax_t>(status.st_size) };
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
