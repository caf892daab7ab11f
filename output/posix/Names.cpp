/*
 * Compares two stat results for file identity and reads the target of one symbolic link.
 */
#include "Names.h"

#include <array>
#include <climits>
#include <unistd.h>

namespace output::detail {

bool SameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::optional<std::filesystem::path> LinkTarget(const std::filesystem::path &path)
{
    struct stat info = {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return std::nullopt;
    std::array<char, PATH_MAX> buffer {};
    const ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
    // readlink adds no terminator, and a length that fills the buffer may be cut short, so it is
    // refused.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return std::nullopt; // opening it reports the problem
    const std::filesystem::path target(
        std::string(buffer.data(), static_cast<std::size_t>(length)));
    // A relative target counts from the link's folder, so /a/b pointing to c gives /a/c.
    return target.is_absolute() ? target : path.parent_path() / target;
}

} // namespace output::detail
