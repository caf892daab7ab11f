// A file's bytes copied into memory of our own, so that the file shrinking or being rewritten
// after it was read cannot reach us: a mapping of it would fault on the pages cut off.
#pragma once

#include <QString>

#include <cstddef>
#include <utility>

#include <sys/stat.h>

namespace shell {

class FileBytes
{
public:
    FileBytes() = default;
    // The whole of the plain file `path`, if it has at least `least` and at most `most` bytes;
    // empty when it has not, is no plain file, cannot be read, or ends before the size its
    // status told (it changed while it was read).
    static FileBytes Read(const QString &path, std::size_t least, std::size_t most);

    ~FileBytes();
    FileBytes(const FileBytes &) = delete;
    FileBytes &operator=(const FileBytes &) = delete;
    FileBytes(FileBytes &&other) noexcept
        : m_data(std::exchange(other.m_data, nullptr)),
          m_size(std::exchange(other.m_size, 0)),
          m_status(other.m_status)
    { }
    FileBytes &operator=(FileBytes &&other) noexcept
    {
        FileBytes gone(std::move(*this));
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
        m_status = other.m_status;
        return *this;
    }

    explicit operator bool() const { return m_data != nullptr; }
    const unsigned char *Data() const { return static_cast<const unsigned char *>(m_data); }
    std::size_t Size() const { return m_size; }
    // The status of the file read, as it was opened.
    const struct stat &Status() const { return m_status; }

private:
    void *m_data = nullptr;
    std::size_t m_size = 0;
    struct stat m_status = {};
};

} // namespace shell
