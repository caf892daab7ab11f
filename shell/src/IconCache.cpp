#include "IconCache.h"

#include <QFile>

#include <cstring>

#include <sys/stat.h>

namespace shell {

namespace {

// The layout, all numbers big-endian: a header of the major and minor version (16 bits each),
// the offset of the hash table and the offset of the folder list (32 bits each). The folder
// list is a count and as many offsets of NUL-terminated folder names. The hash table is a count
// of buckets and as many offsets of the first icon record of each bucket (all ones: none). An
// icon record holds the offset of the next record of its bucket, of its name and of its image
// list; an image list is a count and as many 8-byte images: the folder's index and the kinds of
// file (16 bits each), then the offset of image data this program does not use.
constexpr std::uint16_t kMajorVersion = 1;
// Far beyond any theme's (breeze's holds 8,740 files in 330 KB). A cache is copied whole, so a
// larger file (a sparse one of gigabytes, say) is not read: its folders are listed instead.
constexpr std::size_t kLargest = 64 * 1024 * 1024;

// Modification time in milliseconds, the precision the desktop's loaders compare at.
long long ModifiedMs(const struct stat &status)
{
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000
        + status.st_mtim.tv_nsec / 1'000'000;
}

// The same of `path`; false when there is nothing to stat.
bool ModifiedMs(const QString &path, long long &ms)
{
    struct stat status = {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    ms = ModifiedMs(status);
    return true;
}

} // namespace

IconCache::IconCache(const QString &themeFolder)
    : m_bytes(
        FileBytes::Read(themeFolder + QLatin1String("/icon-theme.cache"), kHeaderSize, kLargest))
{
    if (!m_bytes)
        return;
    std::uint16_t major = 0;
    if (!Read16(0, major) || major != kMajorVersion || !ReadHashTable() || !ReadFolders())
        return;
    m_usable = IsFresh(themeFolder);
    m_usable = m_usable && IsSound(); // walked as a usable cache
}

std::uint32_t IconCache::NameHash(std::string_view name)
{
    // h = h * 31 + byte from the first byte on, each byte taken as a signed char as the cache's
    // writer does (its tool refuses names beyond ASCII, so this is for form's sake).
    std::uint32_t hash = 0;
    for (const char c : name)
        hash = (hash << 5) - hash + static_cast<std::uint32_t>(static_cast<signed char>(c));
    return hash;
}

bool IconCache::Images(std::uint32_t icon, std::uint32_t &images, std::uint32_t &count) const
{
    return Read32(std::uint64_t { icon } + 8, images) && IsRecordOffset(images)
        && Read32(images, count) && count <= (Size() - images - 4) / 8;
}

bool IconCache::IsSound() const
{
    return ForEachIcon([](std::string_view, int, std::uint16_t) {});
}

bool IconCache::Text(std::uint64_t offset, std::string_view &text) const
{
    if (offset >= Size())
        return false;
    const auto *start = reinterpret_cast<const char *>(Data() + offset);
    const std::size_t room = Size() - offset;
    const void *end = std::memchr(start, '\0', room);
    if (!end)
        return false;
    text
        = std::string_view(start, static_cast<std::size_t>(static_cast<const char *>(end) - start));
    return true;
}

bool IconCache::ReadHashTable()
{
    // A cache without buckets cannot be written: it would be read as one without icons.
    return Read32(4, m_hashOffset) && IsRecordOffset(m_hashOffset)
        && Read32(m_hashOffset, m_buckets) && m_buckets > 0
        && m_buckets <= (Size() - m_hashOffset - 4) / 4;
}

bool IconCache::ReadFolders()
{
    std::uint32_t folderList = 0;
    std::uint32_t count = 0;
    if (!Read32(8, folderList) || !IsRecordOffset(folderList) || !Read32(folderList, count)
        || count > (Size() - folderList - 4) / 4)
        return false;
    m_folders.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t offset = 0;
        std::string_view name;
        if (!Read32(std::uint64_t { folderList } + 4 + 4 * std::uint64_t { i }, offset)
            || !Text(offset, name))
            return false;
        m_folders.push_back(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())));
    }
    return true;
}

// Not older than the theme folder, nor than any folder it lists: a file added to or taken from
// a folder changes that folder's time. A listed folder that is gone makes it stale too.
bool IconCache::IsFresh(const QString &themeFolder) const
{
    const long long cache = ModifiedMs(m_bytes.Status());
    long long folder = 0;
    if (!ModifiedMs(themeFolder, folder) || folder > cache)
        return false;
    for (const QString &listed : m_folders) {
        if (!ModifiedMs(themeFolder + QLatin1Char('/') + listed, folder) || folder > cache)
            return false;
    }
    return true;
}

} // namespace shell
