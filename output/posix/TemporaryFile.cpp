/*
 * Creates the new file a replacement writes in the target's folder: an unnamed O_TMPFILE file that
 * NameUnnamed later links in, or an exclusively created file under a random hidden name.
 * HiddenName gives names to both routes from one shared generator.
 */
#include "TemporaryFile.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace output::detail {

namespace {

constexpr std::size_t kTemporarySuffixLength = 8;

std::string RandomSuffix()
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::mt19937 random(std::random_device {}() ^ static_cast<unsigned>(std::time(nullptr)));
    // sizeof kLetters counts the closing null (37 bytes), so 0 to 35 picks among the 36 letters,
    // never the null.
    std::uniform_int_distribution<std::size_t> letter(0, sizeof kLetters - 2);
    std::string suffix;
    for (std::size_t i = 0; i < kTemporarySuffixLength; ++i)
        suffix += kLetters[letter(random)];
    return suffix;
}

} // namespace

std::string HiddenName()
{
    return ".glimmerdeck-" + RandomSuffix();
}

FileDescriptor CreateNamedTemporary(int folder, std::string &name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = HiddenName();
        const int fd = openat(
            folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0)
            return FileDescriptor(fd);
        // Only a taken name is retried with a fresh one; other errors would recur, so name is
        // cleared.
        if (errno != EEXIST)
            break;
    }
    name.clear();
    return FileDescriptor();
}

FileDescriptor CreateUnnamed(int folder)
{
    // Naming it takes /proc or, for root, a descriptor alone.
    if (geteuid() != 0 && access("/proc/self/fd", X_OK) != 0)
        return FileDescriptor();
    return FileDescriptor(openat(folder, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
}

bool NameUnnamed(int fd, int folder, const std::string &name)
{
    if (linkat(fd, "", folder, name.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    // A taken name fails the /proc route too; the caller picks another.
    if (errno == EEXIST)
        return false;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return linkat(AT_FDCWD, self.c_str(), folder, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace output::detail
