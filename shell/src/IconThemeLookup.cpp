// Finding the file that stands for an icon name at a size, as the icon theme specification
// orders the theme's directories; a name's files are taken from the caches when first asked for.
#include "IconTheme.h"

#include "IconCache.h"
#include "ThemeFiles.h"

#include <QStringBuilder>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace shell {

using namespace theme_files;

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

} // namespace shell
