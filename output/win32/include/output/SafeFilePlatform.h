// SafeFile's Windows part: file handles, the names of the target and of the new file beside it,
// and the steps that put the new file in place. Names go through the wide API only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace output {

// A Windows file handle, closed when it goes.
class FileHandle
{
public:
    FileHandle() = default;
    explicit FileHandle(void *handle);
    ~FileHandle();
    FileHandle(const FileHandle &) = delete;
    FileHandle &operator=(const FileHandle &) = delete;
    FileHandle(FileHandle &&other) noexcept : m_handle(std::exchange(other.m_handle, nullptr)) { }
    FileHandle &operator=(FileHandle &&other) noexcept
    {
        if (this != &other) {
            Close();
            m_handle = std::exchange(other.m_handle, nullptr);
        }
        return *this;
    }

    void *Get() const { return m_handle; }
    bool IsOpen() const { return m_handle != nullptr; }
    // Closes now; false when the close reported an error.
    bool Close();

private:
    void *m_handle = nullptr; // never INVALID_HANDLE_VALUE
};

namespace detail {

// The call that puts a finished new file in an existing file's place, as ReplaceFileW with a
// backup name: 0 on success, else the system's error code. Tests put failures in its place; null
// brings the system's back.
using ReplaceFileCall
    = unsigned long (*)(const wchar_t *replaced, const wchar_t *replacement, const wchar_t *backup);
void SetReplaceFileCall(ReplaceFileCall call);

// What an OpenFolder holds: the folder, open so that it cannot be renamed or removed meanwhile.
using FolderHandle = FileHandle;

class SafeFilePlatform
{
protected:
    enum class Mode {
        Stream, // written as it comes: NUL, a pipe, a device
        InPlace, // a file with other hard links, overwritten at Commit() from m_content
        Replace, // a new file beside the target that takes its name at Commit()
    };

    bool OpenOwnName(const std::filesystem::path &path);
    void OpenReplacement(const std::filesystem::path &path);
    // The bytes as they come, to the stream or the new file; how many were stored.
    std::size_t WriteOut(std::span<const std::uint8_t> bytes);
    void OverwriteInPlace();
    void NameReplacement();

    Mode m_mode = Mode::Stream;
    std::filesystem::path m_target; // the file finally written (links followed)
    std::filesystem::path m_temporary; // the new file beside it, until it takes the name
    bool m_replaces = false; // the new file takes an existing file's place (ReplaceFileW)
    bool m_overwrites = false; // the new file takes the name's entry as it stands (a link)
    bool m_deleteOnClose = false; // the new file goes with its handle until it is finished
    FileHandle m_held; // the existing target, held exclusively until it is replaced
    FileHandle m_file; // where the bytes go
    std::vector<std::uint8_t> m_content; // in place: the whole new content
};

} // namespace detail

} // namespace output
