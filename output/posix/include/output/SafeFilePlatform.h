// SafeFile's POSIX part: descriptors, the folder the file is written in, and the steps that
// put the new file in place.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace output {

enum class Links;

// The descriptor that a name leads to, which SafeFile writes through: /dev/stdout, /dev/stderr,
// /dev/fd/N, an entry of /proc/self/fd, or a link to one, however spelt; else the first standard
// descriptor open for writing on the file the name leads to; nothing for any other name.
std::optional<int> NamedDescriptor(const std::filesystem::path &path);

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

namespace detail {

// What an OpenFolder holds: a descriptor that files are made relative to.
using FolderHandle = FileDescriptor;

class SafeFilePlatform
{
protected:
    enum class Mode {
        Stream, // written as it comes: a pipe, a device, a descriptor
        InPlace, // a regular file overwritten at Commit() from m_content
        Replace, // a new file that takes the name at Commit()
    };

    void Open(const std::filesystem::path &path, Links links);
    // The new file beside the target; "Cannot create file" naming `path` when none can be made.
    void OpenReplacement(bool replacesFile, const std::filesystem::path &path);
    // Closes the new file and removes it where it has a name.
    void DropReplacement();
    // The bytes as they come, to the stream or the new file; how many were stored.
    std::size_t WriteOut(std::span<const std::uint8_t> bytes);
    void OverwriteInPlace();
    void NameReplacement();

    Mode m_mode = Mode::Stream;
    FileDescriptor m_folder; // the folder of the file finally written (links followed or not)
    std::string m_base; // its name in that folder
    std::string m_temporary; // a named temporary file in m_folder, when it has a name
    bool m_unnamed = false; // the new file has no name yet (O_TMPFILE)
    bool m_replaces = false; // the new file takes an existing file's place
    FileDescriptor m_file;
    bool m_regular = false; // written as it comes, but a regular file: never given up
    std::vector<std::uint8_t> m_content; // in place: the whole new content
};

} // namespace detail

} // namespace output
