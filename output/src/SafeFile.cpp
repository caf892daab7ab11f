#include "output/SafeFile.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <initializer_list>
#include <linux/fs.h>
#include <optional>
#include <pthread.h>
#include <random>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace output {

namespace {

// Links followed before giving up, as the kernel does.
constexpr int kMaxLinks = 40;
constexpr std::size_t kTemporarySuffixLength = 8;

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

// The file that `path` finally names: each symbolic link replaced by its target, also when
// that target does not exist yet (it is then created).
std::string FollowLinks(std::string path)
{
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat info = {};
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::array<char, PATH_MAX> buffer {};
        const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
            return path; // opening it reports the problem
        std::string target(buffer.data(), static_cast<std::size_t>(length));
        path = target.front() == '/' ? target : Folder(path) + '/' + target;
    }
    return path;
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

std::string RandomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random(std::random_device {}() ^ static_cast<unsigned>(std::time(nullptr)));
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string suffix;
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i)
        suffix += kLetters[letter(random)];
    return suffix;
}

// A hidden name that fits any folder's name limit.
std::string HiddenName()
{
    return ".glimmerdeck-" + RandomSuffix();
}

// A fresh, exclusively created file in `folder` under a hidden name. The mode is the one a
// new file gets (umask applied).
FileDescriptor CreateNamedTemporary(int folder, std::string &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = HiddenName();
        const int fd = openat(
            folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return FileDescriptor(fd);
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return FileDescriptor();
}

// An unnamed file in `folder`, which a kill leaves nowhere; closed when the file system has no
// unnamed files (NFS, older overlay file systems) or it could not be named later.
FileDescriptor CreateUnnamed(int folder)
{
    // Naming it takes /proc or, for root, a descriptor alone.
    if (geteuid() != 0 && access("/proc/self/fd", X_OK) != 0)
        return FileDescriptor();
    return FileDescriptor(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
}

// Gives the unnamed file `fd` the name `name` in `folder`; never replaces anything there.
bool NameUnnamed(int fd, int folder, const std::string &name)
{
    if (linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    if (errno == EEXIST)
        return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

// Signals that a failing write would raise are held back while we write, so that the write
// reports the error instead (a reader gone: EPIPE, not SIGPIPE; a file size limit: EFBIG, not
// SIGXFSZ); what they raised meanwhile is taken away.
class SignalsHeld
{
public:
    SignalsHeld()
    {
        sigemptyset(&m_held);
        for (const int signal : { SIGPIPE, SIGXFSZ })
            sigaddset(&m_held, signal);
        sigset_t pending;
        sigemptyset(&m_wasPending);
        if (sigpending(&pending) == 0) {
            for (const int signal : { SIGPIPE, SIGXFSZ }) {
                if (sigismember(&pending, signal) == 1)
                    sigaddset(&m_wasPending, signal);
            }
        }
        m_blocked = pthread_sigmask(SIG_BLOCK, &m_held, &m_old) == 0;
    }
    ~SignalsHeld()
    {
        if (!m_blocked)
            return;
        sigset_t raised = m_held;
        for (const int signal : { SIGPIPE, SIGXFSZ }) {
            if (sigismember(&m_wasPending, signal) == 1)
                sigdelset(&raised, signal);
        }
        const timespec now {};
        while (sigtimedwait(&raised, nullptr, &now) > 0) { }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    sigset_t m_held {};
    sigset_t m_wasPending {};
    sigset_t m_old {};
    bool m_blocked = false;
};

// Writes all of `bytes` at `offset` (or at the descriptor's own offset when negative);
// returns how many were stored.
std::size_t WriteAll(int fd, const std::uint8_t *bytes, std::size_t size, off_t offset = -1)
{
    std::size_t stored = 0;
    while (stored < size) {
        const ssize_t written = offset < 0
            ? write(fd, bytes + stored, size - stored)
            : pwrite(fd, bytes + stored, size - stored, offset + static_cast<off_t>(stored));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        stored += static_cast<std::size_t>(written);
    }
    return stored;
}

// Reads `size` bytes at offset 0; false when they cannot all be read.
bool ReadAll(int fd, std::uint8_t *bytes, std::size_t size)
{
    std::size_t got = 0;
    while (got < size) {
        const ssize_t read = pread(fd, bytes + got, size - got, static_cast<off_t>(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return false;
        got += static_cast<std::size_t>(read);
    }
    return true;
}

// --- extended attributes, the ACL among them (system.posix_acl_access) ---------------------

// The names of the attributes that `list` yields (a listxattr-like call); nullopt on failure.
// A file system without attributes has none.
template <typename List> std::optional<std::vector<std::string>> AttributeNames(List list)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
        std::string buffer(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(buffer.data(), buffer.size());
        if (got < 0 && errno == ERANGE)
            continue; // the list grew meanwhile
        if (got < 0)
            return std::nullopt;
        buffer.resize(static_cast<std::size_t>(got));
        std::vector<std::string> names;
        for (std::size_t start = 0; start < buffer.size();) {
            const std::size_t end = buffer.find('\0', start);
            names.push_back(buffer.substr(start, end - start));
            start = end == std::string::npos ? buffer.size() : end + 1;
        }
        return names;
    }
    return std::nullopt;
}

std::optional<std::string> AttributeValue(const std::string &path, const std::string &name)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = lgetxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
    return std::nullopt;
}

// The file flags a user may set (append only, no dump, no copy on write, ...); 0 where the file
// system has none.
std::optional<unsigned> FileFlags(int fd)
{
    int flags = 0;
    if (ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        return errno == ENOTTY || errno == EINVAL || errno == EOPNOTSUPP ? std::optional(0U)
                                                                         : std::nullopt;
    return static_cast<unsigned>(flags) & (FS_FL_USER_MODIFIABLE | FS_NOCOW_FL | FS_DAX_FL);
}

// Makes the new file `file` the same as the old file `old` (at `oldPath`, described by
// `info`) in everything a rename would otherwise change: mode, group, extended attributes,
// the ACL (after the mode, which would change its mask), file flags. False where that cannot
// be done fully: the old file must then be written in place.
bool GiveOldAttributes(int file, const std::string &oldPath, const struct stat &info)
{
    const auto oldNames = AttributeNames(
        [&](char *list, std::size_t size) { return llistxattr(oldPath.c_str(), list, size); });
    const auto newNames = AttributeNames(
        [&](char *list, std::size_t size) { return flistxattr(file, list, size); });
    if (!oldNames || !newNames)
        return false;
    // What the new file inherited (the folder's default ACL, a security label) goes first.
    for (const std::string &name : *newNames) {
        if (std::ranges::find(*oldNames, name) == oldNames->end()
            && fremovexattr(file, name.c_str()) != 0)
            return false;
    }
    struct stat created = {};
    if (fchmod(file, info.st_mode & 07777) != 0 || fstat(file, &created) != 0)
        return false;
    if (created.st_gid != info.st_gid && fchown(file, static_cast<uid_t>(-1), info.st_gid) != 0)
        return false;
    for (const std::string &name : *oldNames) {
        const std::optional<std::string> value = AttributeValue(oldPath, name);
        if (!value || fsetxattr(file, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    // Flags can be read only through an open file.
    const FileDescriptor old(
        open(oldPath.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC));
    if (!old.IsOpen())
        return false;
    const std::optional<unsigned> oldFlags = FileFlags(old.Get());
    const std::optional<unsigned> newFlags = FileFlags(file);
    if (!oldFlags || !newFlags || *oldFlags != *newFlags)
        return false;
    // Setting the ACL may have changed the mode again; it must end as it was.
    struct stat done = {};
    return fstat(file, &done) == 0 && done.st_mode == info.st_mode && done.st_gid == info.st_gid;
}

} // namespace

FileCreateError::FileCreateError(const std::filesystem::path &path)
    : std::runtime_error("Cannot create file " + path.native())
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

SafeFile::SafeFile(const std::filesystem::path &path, Links links)
{
    const std::string &given = path.native();
    if (given.empty())
        throw FileCreateError(path);

    // A made-up name never leads to a descriptor: a link there is replaced.
    if (const std::optional<int> fd
        = links == Links::Follow ? NamedDescriptor(given) : std::nullopt) {
        m_file = FileDescriptor(fcntl(*fd, F_DUPFD_CLOEXEC, 3));
        const int flags = m_file.IsOpen() ? fcntl(m_file.Get(), F_GETFL) : -1;
        if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY)
            throw FileCreateError(path);
        return;
    }

    const std::string target = links == Links::Follow ? FollowLinks(given) : given;
    m_base = BaseName(target);
    m_folder = FileDescriptor(open(Folder(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (m_base.empty() || !m_folder.IsOpen())
        throw FileCreateError(path);
    const int noFollow = links == Links::Replace ? O_NOFOLLOW : 0;
    struct stat info = {};
    const bool exists = fstatat(m_folder.Get(), m_base.c_str(), &info,
                            links == Links::Replace ? AT_SYMLINK_NOFOLLOW : 0)
        == 0;
    const bool missing = !exists && errno == ENOENT;

    if (missing) {
        // The name must fit, or the new file could never be created under it.
        if (m_base.size() > static_cast<std::size_t>(NameLimit(m_folder.Get())))
            throw FileCreateError(path);
        OpenReplacement(false);
        if (!m_file.IsOpen())
            throw FileCreateError(path);
        return;
    }

    // A link at a name the program made up is replaced by the new file, never followed.
    if (exists && S_ISLNK(info.st_mode)) {
        OpenReplacement(true);
        if (!m_file.IsOpen())
            throw FileCreateError(path);
        return;
    }

    if (exists && ReplaceableByRename(info, m_folder.Get())) {
        // A file we may not write is refused, although the folder would let us replace it.
        if (faccessat(m_folder.Get(), m_base.c_str(), W_OK, AT_EACCESS) != 0)
            throw FileCreateError(path);
        OpenReplacement(true);
        if (!m_file.IsOpen())
            throw FileCreateError(path);
        // The new file keeps the old one's permissions, group, attributes and ACL; where it
        // cannot, only writing in place keeps the file as it is.
        if (GiveOldAttributes(m_file.Get(), Folder(target) + '/' + m_base, info))
            return;
        m_file.Close();
        if (!m_temporary.empty())
            unlinkat(m_folder.Get(), m_temporary.c_str(), 0);
        m_temporary.clear();
        m_unnamed = false;
        m_replaces = false;
        m_mode = Mode::Stream;
    }

    if (exists && S_ISREG(info.st_mode)) {
        // In place: opened, never emptied; the content goes in at Commit(). Reading it lets a
        // failed write put the old bytes back.
        const int flags = O_NOCTTY | O_CLOEXEC | O_NONBLOCK | noFollow;
        int fd = openat(m_folder.Get(), m_base.c_str(), O_RDWR | flags);
        if (fd < 0 && errno == EACCES)
            fd = openat(m_folder.Get(), m_base.c_str(), O_WRONLY | flags);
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

    // Created, or written as it is (a pipe, a device). O_NONBLOCK makes a pipe without a reader
    // fail at once instead of waiting for one; writes then block as usual.
    const int fd = openat(m_folder.Get(), m_base.c_str(),
        O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | noFollow, 0666);
    if (fd < 0)
        throw FileCreateError(path);
    m_file = FileDescriptor(fd);
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw FileCreateError(path);
}

SafeFile::~SafeFile()
{
    m_file.Close();
    if (!m_temporary.empty())
        unlinkat(m_folder.Get(), m_temporary.c_str(), 0);
}

void SafeFile::OpenReplacement(bool replacesFile)
{
    m_mode = Mode::Replace;
    m_replaces = replacesFile;
    m_file = CreateUnnamed(m_folder.Get());
    m_unnamed = m_file.IsOpen();
    if (!m_unnamed)
        m_file = CreateNamedTemporary(m_folder.Get(), m_temporary);
}

std::size_t SafeFile::Write(std::span<const std::uint8_t> bytes)
{
    if (!m_file.IsOpen())
        return 0;
    if (m_mode == Mode::InPlace) {
        m_content.insert(m_content.end(), bytes.begin(), bytes.end());
        return bytes.size();
    }
    const SignalsHeld held;
    return WriteAll(m_file.Get(), bytes.data(), bytes.size());
}

void SafeFile::Commit()
{
    if (!m_file.IsOpen())
        throw encoding::StreamWriteError();
    switch (m_mode) {
    case Mode::Stream:
        if (!m_file.Close())
            throw encoding::StreamWriteError();
        return;
    case Mode::InPlace:
        OverwriteInPlace();
        return;
    case Mode::Replace:
        NameReplacement();
        return;
    }
}

// Never truncates first: room for the new content is reserved without changing the file, the
// old bytes that the new ones overwrite are kept, and on any failure they go back with the old
// length. Only a kill, a power loss or an I/O error during the overwrite can leave a mix.
void SafeFile::OverwriteInPlace()
{
    const int fd = m_file.Get();
    struct stat info = {};
    if (fstat(fd, &info) != 0)
        throw encoding::StreamWriteError();
    const std::size_t oldLength = static_cast<std::size_t>(info.st_size);
    const std::size_t newLength = m_content.size();

    std::vector<std::uint8_t> old(std::min(oldLength, newLength));
    const bool restorable = ReadAll(fd, old.data(), old.size());
    if (newLength > oldLength
        && fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(oldLength),
               static_cast<off_t>(newLength - oldLength))
            != 0
        && (errno == ENOSPC || errno == EDQUOT || errno == EFBIG || !restorable))
        throw encoding::StreamWriteError();
    if (!restorable) {
        // Without the old bytes nothing may fail during the write: the room is reserved, and
        // the file size limit is checked here.
        rlimit limit = {};
        if (getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
            && newLength > limit.rlim_cur)
            throw encoding::StreamWriteError();
    }

    const SignalsHeld held;
    const std::size_t written = WriteAll(fd, m_content.data(), newLength, 0);
    // A file system that reports a full disk only when the data goes out (NFS) says it here,
    // while the old length still stands.
    bool done = written == newLength && fdatasync(fd) == 0;
    if (done && newLength < oldLength)
        done = ftruncate(fd, static_cast<off_t>(newLength)) == 0;
    if (!done) {
        if (restorable) {
            WriteAll(fd, old.data(), std::min(written, old.size()), 0);
            if (ftruncate(fd, static_cast<off_t>(oldLength)) == 0)
                fdatasync(fd);
        }
        m_file.Close();
        throw encoding::StreamWriteError();
    }
    if (!m_file.Close())
        throw encoding::StreamWriteError();
}

void SafeFile::NameReplacement()
{
    // On disk before it takes an old file's place, so that a crash leaves one of the two. A
    // new name has nothing to lose, and a folder of new files is written many times faster.
    if (m_replaces && fsync(m_file.Get()) != 0)
        throw encoding::StreamWriteError(); // the destructor removes the temporary file
    const int folder = m_folder.Get();
    if (m_unnamed) {
        // A new name is taken directly, where nothing has appeared under it meanwhile.
        if (!m_replaces && NameUnnamed(m_file.Get(), folder, m_base)) {
            m_unnamed = false;
            if (!m_file.Close())
                throw encoding::StreamWriteError();
            return;
        }
        // Else a hidden name first, which a kill can leave only complete.
        for (int attempt = 0; attempt < 100 && m_unnamed; ++attempt) {
            const std::string name = HiddenName();
            if (NameUnnamed(m_file.Get(), folder, name)) {
                m_temporary = name;
                m_unnamed = false;
            } else if (errno != EEXIST) {
                break;
            }
        }
        if (m_unnamed)
            throw encoding::StreamWriteError();
    }
    if (!m_file.Close() || renameat(folder, m_temporary.c_str(), folder, m_base.c_str()) != 0)
        throw encoding::StreamWriteError(); // the destructor removes the temporary file
    m_temporary.clear();
}

} // namespace output
