// The index a theme folder may hold of its own files: "icon-theme.cache", written by the
// desktop's cache tool when the theme is installed and read by the desktop's icon loaders. It
// lists every folder of the theme that holds icons and, for each icon name, the folders that
// hold it and the kinds of file (PNG, SVG, XPM) each has, so that a theme's files are known
// without listing its folders. Trusted only while it is not older than the theme folder and
// every folder it lists: a folder changed since the cache was written may hold other files.
// Read whole into memory of our own, so that the file changing afterwards cannot reach us.
#pragma once

#include "FileBytes.h"

#include <QString>

#include <cstdint>
#include <string_view>
#include <vector>

namespace shell {

class IconCache
{
public:
    // The kinds of file of one icon in one folder.
    enum Kind : std::uint16_t { Xpm = 1, Svg = 2, Png = 4 };

    // Reads `themeFolder`/icon-theme.cache. IsUsable() is false when there is none, when it
    // cannot be read or is no cache of a known version, when it is stale, or when any of its
    // records is damaged (an offset of the header among them that no cache can have).
    explicit IconCache(const QString &themeFolder);
    IconCache(const IconCache &) = delete;
    IconCache &operator=(const IconCache &) = delete;

    bool IsUsable() const { return m_usable; }
    // The folders the cache lists, relative to the theme folder, in the cache's order.
    const std::vector<QString> &Folders() const { return m_folders; }

    // Calls visit(name, folder, kinds) for each icon name and folder that holds it, where
    // `folder` indexes Folders() and `kinds` is a mix of Kind. The name is the file name without
    // its suffix, as bytes of the file system. False, having visited what came before, when the
    // cache turns out to be damaged.
    template <typename Visit> bool ForEachIcon(Visit &&visit) const;
    // Calls visit(folder, kinds) for each folder that holds the icon `name` (bytes of the file
    // system, without suffix), found through the cache's hash.
    template <typename Visit> void ForEachFolderOf(std::string_view name, Visit &&visit) const;

    // The hash the cache files its names under.
    static std::uint32_t NameHash(std::string_view name);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kHeaderSize = 12;

    // The writer puts every record after the header, at a multiple of 4.
    static bool IsRecordOffset(std::uint32_t offset)
    {
        return offset >= kHeaderSize && offset % 4 == 0;
    }

    // Offsets are widened so that an offset near the end of the range cannot wrap round.
    bool Read16(std::uint64_t offset, std::uint16_t &value) const;
    bool Read32(std::uint64_t offset, std::uint32_t &value) const;
    // The NUL-terminated text at `offset`; false when it runs past the end.
    bool Text(std::uint64_t offset, std::string_view &text) const;
    // The hash table's offset and count of buckets, where a cache can have them.
    bool ReadHashTable();
    bool ReadFolders();
    // Walks every record, checking that each read of a look-up stays inside the file.
    bool IsSound() const;
    // The images of the icon record at `icon`: their list's offset and count; false when they
    // run past the end.
    bool Images(std::uint32_t icon, std::uint32_t &images, std::uint32_t &count) const;
    // Image `i` of the list at `images`: its folder (one the cache lists) and kinds; false when
    // it runs past the end or names no folder.
    bool Image(
        std::uint32_t images, std::uint32_t i, std::uint16_t &folder, std::uint16_t &kinds) const;
    bool IsFresh(const QString &themeFolder) const;

    // The cache's bytes; no cache is larger than an offset can reach.
    const unsigned char *Data() const { return m_bytes.Data(); }
    std::uint32_t Size() const { return static_cast<std::uint32_t>(m_bytes.Size()); }

    FileBytes m_bytes;
    std::uint32_t m_hashOffset = 0;
    std::uint32_t m_buckets = 0;
    std::vector<QString> m_folders;
    bool m_usable = false;
};

// Read for every record of a walk, so kept where the walks can inline them.
inline bool IconCache::Read16(std::uint64_t offset, std::uint16_t &value) const
{
    if (offset + 2 > Size())
        return false;
    const unsigned char *at = Data() + offset;
    value = static_cast<std::uint16_t>((at[0] << 8) | at[1]);
    return true;
}

inline bool IconCache::Read32(std::uint64_t offset, std::uint32_t &value) const
{
    if (offset + 4 > Size())
        return false;
    const unsigned char *at = Data() + offset;
    value = (std::uint32_t { at[0] } << 24) | (std::uint32_t { at[1] } << 16)
        | (std::uint32_t { at[2] } << 8) | std::uint32_t { at[3] };
    return true;
}

inline bool IconCache::Image(
    std::uint32_t images, std::uint32_t i, std::uint16_t &folder, std::uint16_t &kinds) const
{
    const std::uint64_t image = std::uint64_t { images } + 4 + 8 * std::uint64_t { i };
    return Read16(image, folder) && Read16(image + 2, kinds) && folder < m_folders.size();
}

template <typename Visit> bool IconCache::ForEachIcon(Visit &&visit) const
{
    if (!m_usable)
        return false;
    // Every icon record takes 12 bytes, so a chain longer than the file can hold goes round in
    // a loop.
    std::uint32_t budget = Size() / 12;
    for (std::uint32_t b = 0; b < m_buckets; ++b) {
        std::uint32_t icon = 0;
        if (!Read32(m_hashOffset + 4 + 4 * std::uint64_t { b }, icon))
            return false;
        while (icon != kNone) {
            if (budget-- == 0 || !IsRecordOffset(icon))
                return false;
            std::uint32_t next = 0, nameOffset = 0, images = 0, count = 0;
            std::string_view name;
            if (!Read32(icon, next) || !Read32(std::uint64_t { icon } + 4, nameOffset)
                || !Text(nameOffset, name) || !Images(icon, images, count))
                return false;
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint16_t folder = 0, kinds = 0;
                if (!Image(images, i, folder, kinds))
                    return false;
                visit(name, static_cast<int>(folder), kinds);
            }
            icon = next;
        }
    }
    return true;
}

template <typename Visit>
void IconCache::ForEachFolderOf(std::string_view name, Visit &&visit) const
{
    if (!m_usable)
        return;
    // Sound, as the constructor checked; the reads stay checked all the same.
    std::uint32_t icon = kNone;
    Read32(m_hashOffset + 4 + 4 * std::uint64_t { NameHash(name) % m_buckets }, icon);
    for (std::uint32_t budget = Size() / 12; icon != kNone && budget > 0; --budget) {
        std::uint32_t next = kNone, nameOffset = 0;
        std::string_view found;
        if (!Read32(icon, next) || !Read32(std::uint64_t { icon } + 4, nameOffset))
            return;
        if (Text(nameOffset, found) && found == name) {
            std::uint32_t images = 0, count = 0;
            if (!Images(icon, images, count))
                return;
            for (std::uint32_t i = 0; i < count; ++i) {
                std::uint16_t folder = 0, kinds = 0;
                if (Image(images, i, folder, kinds))
                    visit(static_cast<int>(folder), kinds);
            }
            return;
        }
        icon = next;
    }
}

} // namespace shell
