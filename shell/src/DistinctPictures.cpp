#include "DistinctPictures.h"

#include <QFile>

#include <sys/stat.h>

namespace shell {

std::optional<QByteArray> ReadPictureBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool DistinctPictures::IsNew(const QString &path, std::optional<std::uintmax_t> size)
{
    // A size that cannot be read leaves the file to its bytes. Plain stat: building a
    // std::filesystem::path for each of many files costs a fifth more than the stat itself.
    if (!size) {
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) == 0)
            size = static_cast<std::uintmax_t>(status.st_size);
    }
    const auto [found, first] = m_bySize.try_emplace(size.value_or(~std::uintmax_t {}));
    SameSize &same = found->second;
    if (first) {
        same.unread = path;
        return true;
    }
    if (!same.unread.isNull()) {
        if (const auto bytes = ReadPictureBytes(same.unread))
            same.contents.insert(*bytes);
        same.unread.clear();
    }
    const auto bytes = ReadPictureBytes(path);
    if (!bytes)
        return true; // unreadable: nothing to compare it with
    if (same.contents.contains(*bytes))
        return false;
    same.contents.insert(*bytes);
    return true;
}

} // namespace shell
