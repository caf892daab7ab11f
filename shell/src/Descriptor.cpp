/*
 * Opens `path` read-only without blocking and, where `status` is wanted, fills it and refuses
 * anything but a plain file, reporting errno, or 0, through `error`.
 */
#include "Descriptor.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>

namespace shell {

Descriptor OpenForReading(const QString &path, struct stat *status, int *error)
{
    const auto failed = [error](int number) {
        if (error)
            *error = number;
        return Descriptor(-1);
    };
    Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0)
        return failed(errno);
    if (status && ::fstat(file.Get(), status) != 0)
        return failed(errno);
    // Error 0 means the file opened but is not a plain one; returning the failure drops `file`,
    // whose destructor closes the open descriptor.
    if (status && !S_ISREG(status->st_mode))
        return failed(0);
    return file;
}

} // namespace shell
