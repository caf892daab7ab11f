// File output that never loses an existing file. Where the result cannot be told apart from
// writing in place (no file yet, or a regular file with one link, owned by us, in a folder we
// may write), the bytes go to a temporary file beside the target, which replaces it only when
// every byte is written; a failed or abandoned save leaves the target exactly as it was and no
// temporary file. Every other target (a pipe, a device, a file with other links or another
// owner, a file in a folder we may not write) is opened, emptied and written in place, as a
// plain file stream would. Symbolic links are followed to their target.
#pragma once

#include "encoding/Stream.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace output {

// "Cannot create file %s"
class FileCreateError : public std::runtime_error
{
public:
    explicit FileCreateError(const std::filesystem::path &path);
};

// An open file descriptor, closed when it goes.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor();
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) { }
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other) {
            Close();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // Closes now; false when the close reported an error (a write the kernel failed late).
    bool Close();

private:
    int m_fd = -1;
};

class SafeFile final : public encoding::OutputStream
{
public:
    // Throws FileCreateError when the file cannot be created, opened for writing or emptied.
    // Never blocks: a pipe without a reader cannot be opened.
    explicit SafeFile(const std::filesystem::path &path);
    // Without Commit(): the temporary file is removed; a file written in place keeps what was
    // written.
    ~SafeFile() override;
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    std::size_t Write(std::span<const std::uint8_t> bytes) override;
    // Finishes the file (renames the temporary file over the target); throws
    // encoding::StreamWriteError on failure.
    void Commit();

private:
    std::string m_target; // the file finally written, links followed
    std::string m_temporary; // empty when writing in place
    bool m_replaces = false; // the temporary file takes an existing file's place
    FileDescriptor m_file;
};

} // namespace output
