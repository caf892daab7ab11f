// Tells picture files apart by their bytes, so that one picture reached through several names
// or copied into several files is one entry of the catalogue. Sizes are compared first, so a
// file is read only when a file of its size was offered already.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <cstdint>
#include <optional>
#include <unordered_map>

namespace shell {

// The bytes of a picture file; nothing when it cannot be read, so that an unreadable file is
// never taken for another. `size`, where the caller knows it from the file's status (a plain
// file's), lets the file be read in one go; else the status is asked for, and anything but a
// plain file is refused. `error`, where given, is set to why not: the system's error number, or
// 0 for a file that is not a plain one.
std::optional<QByteArray> ReadPictureBytes(
    const QString &path, std::optional<std::uintmax_t> size = std::nullopt, int *error = nullptr);

class DistinctPictures
{
public:
    // True unless a file offered before has the same bytes as `path`, a plain file of `size`
    // bytes (as its status told).
    bool IsNew(const QString &path, std::uintmax_t size);

private:
    struct SameSize
    {
        QString unread; // the first file of this size, read once a second one comes
        QSet<QByteArray> contents;
    };

    std::unordered_map<std::uintmax_t, SameSize> m_bySize;
};

} // namespace shell
