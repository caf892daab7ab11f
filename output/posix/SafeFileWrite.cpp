// The writing half of SafeFile: the bytes as they come, and the commit of each way of writing
// that the constructor chose.
#include "output/SafeFile.h"

#include "StopRequested.h"
#include "TemporaryFile.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace output {

namespace {

// Signals that a failing write would raise are held back while we write, so that the write
// reports the error instead (a reader gone: EPIPE, not SIGPIPE; a file size limit: EFBIG, not
// SIGXFSZ); what they raised meanwhile is taken away. Held for each write, not for the file's
// life: one raised between two writes (by the caller's own writes, or sent to us) must still
// act as it would without us.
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

// Whether a write may be given up: a file is written whole, a stream that a signal
// interrupted is not (its reader may never read).
enum class Interrupt { Retry, GiveUp };

// Writes all of `bytes` at `offset` (or at the descriptor's own offset when negative);
// returns how many were stored.
std::size_t WriteAll(int fd, const std::uint8_t *bytes, std::size_t size, off_t offset = -1,
    Interrupt interrupt = Interrupt::Retry)
{
    std::size_t stored = 0;
    while (stored < size) {
        // Asked before each write: a signal interrupts a blocked write or cuts it short, and
        // then the next one would block again.
        if (interrupt == Interrupt::GiveUp && detail::StopIsRequested())
            break;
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

} // namespace

std::size_t detail::SafeFilePlatform::WriteOut(std::span<const std::uint8_t> bytes)
{
    const SignalsHeld held;
    return WriteAll(m_file.Get(), bytes.data(), bytes.size(), -1,
        m_mode == Mode::Stream && !m_regular ? Interrupt::GiveUp : Interrupt::Retry);
}

// Never truncates first: room for the new content is reserved without changing the file, the
// old bytes that the new ones overwrite are kept, and on any failure they go back with the old
// length. Only a kill, a power loss or an I/O error during the overwrite can leave a mix.
void detail::SafeFilePlatform::OverwriteInPlace()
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

void detail::SafeFilePlatform::NameReplacement()
{
    // On disk before it takes an old file's place, so that a crash leaves one of the two. A
    // new name has nothing to lose, and a folder of new files is written many times faster.
    if (m_replaces && fsync(m_file.Get()) != 0)
        throw encoding::StreamWriteError(); // the destructor removes the temporary file
    const int folder = m_folder.Get();
    if (m_unnamed) {
        // A new name is taken directly, where nothing has appeared under it meanwhile.
        if (!m_replaces && detail::NameUnnamed(m_file.Get(), folder, m_base)) {
            m_unnamed = false;
            if (!m_file.Close())
                throw encoding::StreamWriteError();
            return;
        }
        // Else a hidden name first, which a kill can leave only complete.
        for (int attempt = 0; attempt < 100 && m_unnamed; ++attempt) {
            const std::string name = detail::HiddenName();
            if (detail::NameUnnamed(m_file.Get(), folder, name)) {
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
