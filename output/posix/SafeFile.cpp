// The choosing half of SafeFile: what the name leads to, and how it is written (as a stream,
// in place, or replaced by a new file).
#include "output/SafeFile.h"

#include "Attributes.h"
#include "Names.h"
#include "TemporaryFile.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace output {

namespace {

std::string Folder(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string BaseName(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

long NameLimit(int folder)
{
    const long limit = fpathconf(folder, _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

// Replacing by rename gives the same result as writing in place only for a regular file with
// this one name, owned by us, in a folder we may change.
bool ReplaceableByRename(const struct stat &info, int folder)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == geteuid()
        && faccessat(folder, ".", W_OK | X_OK, AT_EACCESS) == 0;
}

} // namespace

FileCreateError::FileCreateError(const std::filesystem::path &path)
    : std::runtime_error("Cannot create file " + path.native())
{ }

FolderCreateError::FolderCreateError(const std::filesystem::path &path)
    : std::runtime_error("Cannot create folder " + path.native())
{ }

FileDescriptor::~FileDescriptor()
{
    Close();
}

bool FileDescriptor::Close()
{
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    m_fd = -1;
    // After EINTR the descriptor is gone on Linux; it must not be closed again.
    return close(fd) == 0;
}

OpenFolder::OpenFolder(const std::filesystem::path &path) : m_path(path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    m_handle = FileDescriptor(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (path.empty() || !m_handle.IsOpen())
        throw FolderCreateError(path);
}

SafeFile::SafeFile(const Destination &destination)
{
    const std::filesystem::path &path = destination.Path();
    if (const OpenFolder *folder = destination.Folder()) {
        // One name in the folder, never a way out of it.
        m_base = destination.Name().native();
        if (m_base.find('/') != std::string::npos)
            throw FileCreateError(path);
        m_folder = FileDescriptor(fcntl(folder->Get(), F_DUPFD_CLOEXEC, 3));
    } else {
        const std::string &given = path.native();
        if (given.empty())
            throw FileCreateError(path);
        // A made-up name never leads to a descriptor: a link there is replaced.
        if (const std::optional<int> fd
            = destination.LinksMean() == Links::Follow ? NamedDescriptor(given) : std::nullopt) {
            m_file = FileDescriptor(fcntl(*fd, F_DUPFD_CLOEXEC, 3));
            const int flags = m_file.IsOpen() ? fcntl(m_file.Get(), F_GETFL) : -1;
            if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
                throw FileCreateError(path);
            struct stat info = {};
            m_regular = fstat(m_file.Get(), &info) == 0 && S_ISREG(info.st_mode);
            return;
        }
        const std::string target = destination.LinksMean() == Links::Follow
            ? detail::FollowLinks(given).native()
            : given;
        m_base = BaseName(target);
        m_folder = FileDescriptor(open(Folder(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    if (m_base.empty() || !m_folder.IsOpen())
        throw FileCreateError(path);
    Open(path, destination.LinksMean());
}

void detail::SafeFilePlatform::Open(const std::filesystem::path &path, Links links)
{
    const int folder = m_folder.Get();
    const bool own = links == Links::Own;
    const int noFollow = links == Links::Follow ? 0 : O_NOFOLLOW;
    struct stat info = {};
    const bool exists
        = fstatat(folder, m_base.c_str(), &info, links == Links::Follow ? 0 : AT_SYMLINK_NOFOLLOW)
        == 0;
    const bool missing = !exists && errno == ENOENT;

    if (missing) {
        // The name must fit, or the new file could never be created under it.
        if (m_base.size() > static_cast<std::size_t>(NameLimit(folder)))
            throw FileCreateError(path);
        OpenReplacement(false, path);
        return;
    }

    const bool renameable = exists && ReplaceableByRename(info, folder);
    // Asked only where an answer is used: at a name of the program's own, or before a rename.
    const bool writable = exists && S_ISREG(info.st_mode) && (own || renameable)
        && faccessat(folder, m_base.c_str(), W_OK, AT_EACCESS) == 0;
    // A link at a name the program made up is replaced by the new file, never followed; at a
    // name of its own, so is anything but a folder or a file we may not write.
    const bool ownReplaced
        = own && exists && !S_ISDIR(info.st_mode) && (!S_ISREG(info.st_mode) || writable);
    if (exists && (S_ISLNK(info.st_mode) || (ownReplaced && !renameable))) {
        OpenReplacement(true, path);
        return;
    }

    if (renameable) {
        // A file we may not write is refused, although the folder would let us replace it.
        if (!writable)
            throw FileCreateError(path);
        OpenReplacement(true, path);
        // The new file keeps the old one's permissions, group, attributes and ACL; where it
        // cannot, only writing in place keeps the file as it is, and a name of the program's
        // own takes a plain new file.
        const FileDescriptor old(openat(
            folder, m_base.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
        if (old.IsOpen() && detail::GiveOldAttributes(m_file.Get(), old.Get(), info))
            return;
        DropReplacement();
        if (own) {
            // A fresh file: the one dropped may hold part of the old attributes.
            OpenReplacement(true, path);
            return;
        }
    }

    if (exists && S_ISREG(info.st_mode) && !own) {
        // In place: opened, never emptied; the content goes in at Commit(). Reading it lets a
        // failed write put the old bytes back.
        const int flags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK | noFollow;
        int fd = openat(folder, m_base.c_str(), O_RDWR | flags);
        if (fd < 0 && errno == EACCES)
            fd = openat(folder, m_base.c_str(), O_WRONLY | flags);
        m_file = FileDescriptor(fd);
        struct stat opened = {};
        if (fd < 0 || fstat(fd, &opened) != 0)
            throw FileCreateError(path);
        if (S_ISREG(opened.st_mode)) {
            m_mode = Mode::InPlace;
            return;
        }
        m_file.Close(); // something else took the name meanwhile: written as it is below
    }
    // A folder, or a file we may not write, at a name of our own.
    if (own)
        throw FileCreateError(path);

    // Created, or written as it is (a pipe, a device). O_NONBLOCK makes a pipe without a reader
    // fail at once instead of waiting for one; writes then block as usual.
    const int fd = openat(folder, m_base.c_str(),
        O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow, 0666);
    if (fd < 0)
        throw FileCreateError(path);
    m_file = FileDescriptor(fd);
    const int flags = fcntl(fd, F_GETFL);
    struct stat opened = {};
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || fstat(fd, &opened) != 0)
        throw FileCreateError(path);
    m_regular = S_ISREG(opened.st_mode);
}

SafeFile::~SafeFile()
{
    DropReplacement();
}

void detail::SafeFilePlatform::OpenReplacement(bool replacesFile, const std::filesystem::path &path)
{
    m_mode = Mode::Replace;
    m_replaces = replacesFile;
    m_file = detail::CreateUnnamed(m_folder.Get());
    m_unnamed = m_file.IsOpen();
    if (!m_unnamed)
        m_file = detail::CreateNamedTemporary(m_folder.Get(), m_temporary);
    if (!m_file.IsOpen())
        throw FileCreateError(path);
}

void detail::SafeFilePlatform::DropReplacement()
{
    m_file.Close();
    if (!m_temporary.empty())
        unlinkat(m_folder.Get(), m_temporary.c_str(), 0);
    m_temporary.clear();
    m_unnamed = false;
    m_replaces = false;
    m_mode = Mode::Stream;
}

} // namespace output
