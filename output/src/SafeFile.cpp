#include "output/SafeFile.h"

#include <array>
#include <cerrno>
#include <climits>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/stat.h>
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

long NameLimit(const std::string &folder)
{
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? limit : NAME_MAX;
}

bool MayWrite(const std::string &path, int mode)
{
    return faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0;
}

// Replacing by rename gives the same result as writing in place only for a regular file with
// this one name, owned by us, in a folder we may change.
bool ReplaceableByRename(const struct stat &info, const std::string &folder)
{
    return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == geteuid()
        && MayWrite(folder, W_OK | X_OK);
}

// A fresh, exclusively created file in `folder` under a hidden name that fits any folder's
// name limit. The mode is the one a new file gets (umask applied).
FileDescriptor CreateTemporary(const std::string &folder, std::string &name)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::mt19937 random(std::random_device {}() ^ static_cast<unsigned>(std::time(nullptr)));
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (std::size_t i = 0; i < kTemporarySuffixLength; ++i)
            suffix += kLetters[letter(random)];
        name = folder + "/.glimmerdeck-" + suffix;
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
            return FileDescriptor(fd);
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return FileDescriptor();
}

// A reader that goes away while we write must end the save with an error, not the process
// with SIGPIPE: the signal is held back for the write and a pending one is taken away.
class SigPipeHeld
{
public:
    SigPipeHeld()
    {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        m_blocked = pthread_sigmask(SIG_BLOCK, &m_pipe, &m_old) == 0;
    }
    ~SigPipeHeld()
    {
        if (!m_blocked)
            return;
        if (!m_wasPending) {
            const timespec now {};
            while (sigtimedwait(&m_pipe, nullptr, &now) == SIGPIPE) { }
        }
        pthread_sigmask(SIG_SETMASK, &m_old, nullptr);
    }
    SigPipeHeld(const SigPipeHeld &) = delete;
    SigPipeHeld &operator=(const SigPipeHeld &) = delete;

private:
    sigset_t m_pipe {};
    sigset_t m_old {};
    bool m_wasPending = false;
    bool m_blocked = false;
};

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

SafeFile::SafeFile(const std::filesystem::path &path) : m_target(FollowLinks(path.native()))
{
    if (m_target.empty())
        throw FileCreateError(path);
    const std::string folder = Folder(m_target);
    struct stat info = {};
    const bool exists = stat(m_target.c_str(), &info) == 0;
    const bool missing = !exists && errno == ENOENT;

    if (missing) {
        // The name must fit, or the new file could never be created under it.
        if (BaseName(m_target).size() > static_cast<std::size_t>(NameLimit(folder)))
            throw FileCreateError(path);
        m_file = CreateTemporary(folder, m_temporary);
        if (!m_file.IsOpen())
            throw FileCreateError(path);
        return;
    }

    if (exists && ReplaceableByRename(info, folder)) {
        // A file we may not write is refused, although the folder would let us replace it.
        if (!MayWrite(m_target, W_OK))
            throw FileCreateError(path);
        m_replaces = true;
        m_file = CreateTemporary(folder, m_temporary);
        if (!m_file.IsOpen())
            throw FileCreateError(path);
        // The new file keeps the old one's permissions and group.
        struct stat created = {};
        const bool same = fchmod(m_file.Get(), info.st_mode & 07777) == 0
            && fstat(m_file.Get(), &created) == 0
            && (created.st_gid == info.st_gid
                || fchown(m_file.Get(), static_cast<uid_t>(-1), info.st_gid) == 0);
        if (same)
            return;
        // Only writing in place keeps the file as it is.
        m_file.Close();
        unlink(m_temporary.c_str());
        m_temporary.clear();
        m_replaces = false;
    }

    // In place: created, or emptied when it exists. O_NONBLOCK makes a pipe without a reader
    // fail at once instead of waiting for one; writes then block as usual.
    const int fd = open(
        m_target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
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
        unlink(m_temporary.c_str());
}

std::size_t SafeFile::Write(std::span<const std::uint8_t> bytes)
{
    if (!m_file.IsOpen())
        return 0;
    const SigPipeHeld held;
    std::size_t stored = 0;
    while (stored < bytes.size()) {
        const ssize_t written = write(m_file.Get(), bytes.data() + stored, bytes.size() - stored);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        stored += static_cast<std::size_t>(written);
    }
    return stored;
}

void SafeFile::Commit()
{
    if (!m_file.IsOpen())
        throw encoding::StreamWriteError();
    if (m_temporary.empty()) {
        if (!m_file.Close())
            throw encoding::StreamWriteError();
        return;
    }
    // On disk before it takes an old file's place, so that a crash leaves one of the two. A
    // new name has nothing to lose, and a folder of new files is written many times faster.
    const bool written = !m_replaces || fsync(m_file.Get()) == 0;
    if (!m_file.Close() || !written || rename(m_temporary.c_str(), m_target.c_str()) != 0)
        throw encoding::StreamWriteError(); // the destructor removes the temporary file
    m_temporary.clear();
}

} // namespace output
