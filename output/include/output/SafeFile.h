// File output that never loses an existing file. Where the result cannot be told apart from
// writing in place (no file yet, or a regular file with one link, owned by us, in a folder we
// may write, whose attributes and ACL the new file can be given), the bytes go to a new file
// beside the target, unnamed where the file system allows it, which replaces the target only
// when every byte is written; a failed, abandoned or killed save leaves the target exactly as it
// was and nothing incomplete beside it. A regular file that must keep its identity (other hard
// links, another owner, a folder we may not write, attributes we cannot give a new file) is
// overwritten in place only once the whole new content is known and room for it is reserved;
// when the write still fails, its old bytes and length are put back. Pipes and devices, and
// a name that leads to one of our descriptors (/dev/stdout, /dev/fd/N, /proc/self/fd/N, however
// spelt: the descriptor, at its offset), are written as a plain file stream would. A name of the
// program's own in a folder it opened (Links::Own: an export's files) is always replaced.
#pragma once

#include "encoding/Stream.h"
#include "output/SafeFilePlatform.h" // the platform's part: posix/ or win32/

#include <concepts>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace output {

// "Cannot create file %s", with the name's bytes as given.
class FileCreateError : public std::runtime_error
{
public:
    explicit FileCreateError(const std::filesystem::path &path);
};

// What a symbolic link at the name means.
enum class Links {
    // A name the user chose: written through to the file the link leads to.
    Follow,
    // A name the program made up: a link there is replaced by the new file, and never
    // followed, not even one put there after the name was checked.
    Replace,
    // A name of the program's own in a folder it opened (an export's files): whatever is there
    // (a link, a file with other hard links, a pipe) is replaced by the new file, never written
    // through.
    Own,
};

// Asked when a signal interrupts a write to a pipe or a device, or cuts it short: true gives
// the write up (the save fails), so that a reader that never reads cannot hold the program.
// Regular files are always written whole. Null (the default): such a write goes on.
using StopRequested = bool (*)();
void SetStopRequested(StopRequested requested);

// A folder opened once, made first where it is missing; files are then made relative to it,
// so that another folder or a link put in its place meanwhile receives nothing. The name is
// the user's: a link there is followed when it is opened.
class OpenFolder
{
public:
    // Throws FolderCreateError.
    explicit OpenFolder(const std::filesystem::path &path);

    // The platform's handle of the folder: a descriptor on POSIX, a folder handle on Windows.
    auto Get() const { return m_handle.Get(); }
    const std::filesystem::path &Path() const { return m_path; }

private:
    std::filesystem::path m_path;
    detail::FolderHandle m_handle;
};

// "Cannot create folder %s", with the name's bytes as given.
class FolderCreateError : public std::runtime_error
{
public:
    explicit FolderCreateError(const std::filesystem::path &path);
};

// Where a file is written: a path and what a link at it means, or a name of the program's own
// (one name, no folder) in an open folder, which must outlive the destination.
class Destination
{
public:
    // Not explicit: a path, or a name's bytes, is the usual destination.
    template <typename Name>
    requires std::constructible_from<std::filesystem::path, const Name &> Destination(
        const Name &path, Links links = Links::Follow)
        : m_path(path), m_links(links)
    { }
    Destination(const OpenFolder &folder, const std::filesystem::path &name)
        : m_folder(&folder), m_path(folder.Path() / name), m_name(name), m_links(Links::Own)
    { }

    // The file as messages name it.
    const std::filesystem::path &Path() const { return m_path; }
    const OpenFolder *Folder() const { return m_folder; }
    const std::filesystem::path &Name() const { return m_name; }
    Links LinksMean() const { return m_links; }

private:
    const OpenFolder *m_folder = nullptr;
    std::filesystem::path m_path;
    std::filesystem::path m_name;
    Links m_links;
};

class SafeFile final : public encoding::OutputStream, private detail::SafeFilePlatform
{
public:
    // Throws FileCreateError when the file cannot be created or opened for writing. Never
    // blocks: a pipe without a reader cannot be opened.
    explicit SafeFile(const Destination &destination);
    explicit SafeFile(const std::filesystem::path &path, Links links = Links::Follow)
        : SafeFile(Destination(path, links))
    { }
    // Without Commit(): the new file is dropped and an existing regular file is kept as it was;
    // a pipe or a device keeps what was written.
    ~SafeFile() override;
    SafeFile(const SafeFile &) = delete;
    SafeFile &operator=(const SafeFile &) = delete;

    std::size_t Write(std::span<const std::uint8_t> bytes) override;
    // Finishes the file (names the new file, or overwrites the file in place); throws
    // encoding::StreamWriteError on failure, when the target is as it was.
    void Commit();
};

} // namespace output
