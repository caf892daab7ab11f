#include "DistinctPictures.h"

#include "Descriptor.h"

#include <cerrno>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

namespace shell {

namespace {

constexpr qsizetype kFirstRead = 16 * 1024;

} // namespace

// Read with the system's calls: a theme's de-duplication reads many small files, and a file
// object would ask for each file's status and read it in two goes more.
std::optional<QByteArray> ReadPictureBytes(
    const QString &path, std::optional<std::uintmax_t> size, int *error)
{
    const auto failed = [error](int number) {
        if (error)
            *error = number;
        return std::nullopt;
    };
    // A size told comes from the file's status, which said it is a plain file; else it is asked.
    struct stat status = {};
    const Descriptor file = OpenForReading(path, size ? nullptr : &status, error);
    if (file.Get() < 0)
        return std::nullopt;
    if (!size)
        size = static_cast<std::uintmax_t>(status.st_size);
    constexpr auto kMost = static_cast<std::uintmax_t>(std::numeric_limits<qsizetype>::max() / 2);
    QByteArray bytes;
    // One byte more than the size told, so that a file of that size is read in one go.
    bytes.resize(size && *size < kMost ? static_cast<qsizetype>(*size) + 1 : kFirstRead);
    qsizetype used = 0;
    for (;;) {
        if (used == bytes.size()) {
            if (bytes.size() > std::numeric_limits<qsizetype>::max() / 4)
                return failed(EFBIG);
            bytes.resize(bytes.size() * 2);
        }
        const qsizetype room = bytes.size() - used;
        const ssize_t got = ::read(file.Get(), bytes.data() + used, static_cast<size_t>(room));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return failed(errno);
        }
        used += got;
        // The end: nothing more, or just the size told and less than asked for.
        if (got == 0 || (got < room && size && static_cast<std::uintmax_t>(used) == *size))
            break;
    }
    bytes.truncate(used);
    return bytes;
}

bool DistinctPictures::IsNew(const QString &path, std::uintmax_t size)
{
    const auto [found, first] = m_bySize.try_emplace(size);
    SameSize &same = found->second;
    if (first) {
        same.unread = path;
        return true;
    }
    if (!same.unread.isNull()) {
        if (const auto bytes = ReadPictureBytes(same.unread, size))
            same.contents.insert(*bytes);
        same.unread.clear();
    }
    const auto bytes = ReadPictureBytes(path, size);
    if (!bytes)
        return true; // unreadable: nothing to compare it with
    if (same.contents.contains(*bytes))
        return false;
    same.contents.insert(*bytes);
    return true;
}

} // namespace shell
