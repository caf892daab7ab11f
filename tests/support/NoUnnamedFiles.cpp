// Loaded into the program under test (LD_PRELOAD) to stand in for a file system without unnamed
// files (FUSE, NFS, older overlay file systems): an open with O_TMPFILE fails as it fails there,
// so the program makes its temporary files under hidden names. With GLIMMERDECK_TEST_SIGNAL=N
// the program then raises signal N on itself as soon as its K-th such file exists
// (GLIMMERDECK_TEST_SIGNAL_AT=K, 1 without it): a kill that comes while a file is written.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

using OpenAt = int (*)(int, const char *, int, ...);

std::atomic<int> g_created = 0;

int Setting(const char *name, int otherwise)
{
    const char *value = std::getenv(name);
    return value ? std::atoi(value) : otherwise;
}

int Open(int folder, const char *path, int flags, mode_t mode)
{
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        errno = EOPNOTSUPP;
        return -1;
    }
    static const auto real = reinterpret_cast<OpenAt>(dlsym(RTLD_NEXT, "openat"));
    if (!real) {
        errno = ENOSYS;
        return -1;
    }
    const int fd = real(folder, path, flags, mode);
    // A file made exclusively is a temporary file.
    if (fd >= 0 && (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL)) {
        const int signal = Setting("GLIMMERDECK_TEST_SIGNAL", 0);
        if (signal > 0 && ++g_created == Setting("GLIMMERDECK_TEST_SIGNAL_AT", 1))
            std::raise(signal);
    }
    return fd;
}

mode_t ModeOf(int flags, std::va_list arguments)
{
    const bool hasMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
    return hasMode ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

} // namespace

extern "C" int openat(int folder, const char *path, int flags, ...)
{
    std::va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = ModeOf(flags, arguments);
    va_end(arguments);
    return Open(folder, path, flags, mode);
}

// The same call under its large-file name.
extern "C" int openat64(int folder, const char *path, int flags, ...)
    __attribute__((alias("openat")));
