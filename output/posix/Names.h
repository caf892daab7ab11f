// What a name leads to: the links on the way, and whether two names are one file.
#pragma once

#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace output::detail {

// Links followed before giving up, as the kernel does.
inline constexpr int kMaxLinks = 40;

// The same file: one device, one inode.
bool SameFile(const struct stat &a, const struct stat &b);

// Where the symbolic link at `path` leads (a relative target taken from the link's folder);
// nothing where `path` is no link or cannot be read.
std::optional<std::filesystem::path> LinkTarget(const std::filesystem::path &path);

// The name `path` finally leads to, each link replaced by its target (also one that does not
// exist yet), at most kMaxLinks of them; `stop` sees each name on the way before its link is
// followed and ends the walk there when it returns true.
template <typename Stop> std::filesystem::path FollowLinks(std::filesystem::path path, Stop stop)
{
    for (int i = 0; i < kMaxLinks; ++i) {
        if (stop(std::as_const(path)))
            return path;
        std::optional<std::filesystem::path> target = LinkTarget(path);
        if (!target)
            return path;
        path = std::move(*target);
    }
    return path;
}

inline std::filesystem::path FollowLinks(std::filesystem::path path)
{
    return FollowLinks(std::move(path), [](const std::filesystem::path &) { return false; });
}

} // namespace output::detail
