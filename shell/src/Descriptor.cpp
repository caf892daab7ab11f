#include "Descriptor.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>

namespace shell {

Descriptor OpenForReading(const QString &path, struct stat *status, int &error)
{
    Descriptor file(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.Get() < 0) {
        error = errno;
        return file;
    }
    if (status && ::fstat(file.Get(), status) != 0) {
        error = errno;
        return Descriptor(-1);
    }
    if (status && !S_ISREG(status->st_mode)) {
        error = 0;
        return Descriptor(-1);
    }
    return file;
}

} // namespace shell
