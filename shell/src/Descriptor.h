// An open file descriptor of the shell's own reads, closed when it goes, and the one way the
// shell opens a file to read it.
#pragma once

#include <QString>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace shell {

class Descriptor
{
public:
    explicit Descriptor(int fd) : m_fd(fd) { }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    Descriptor(Descriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// `path` opened for reading, never blocking: opening a pipe of that name must not wait for a
// writer. Where `status` is given, the file's status is put there and anything but a plain file
// is refused. Not open on failure, and `error`, where given, then says why: the system's error
// number, or 0 for a file that is not a plain one.
Descriptor OpenForReading(const QString &path, struct stat *status, int *error = nullptr);

} // namespace shell
