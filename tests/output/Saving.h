// Saves through the file layer as the tests make them: here, or in a child process that first
// changes what it is (another user, a lower file size limit), so that the test process keeps
// its own state. Each returns the error text, or nothing on success.
#pragma once

#include "output/SafeFile.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

namespace output::test {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

inline std::span<const std::uint8_t> Bytes(std::string_view bytes)
{
    return { reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size() };
}

// What lstat says of `path`; a mode of 0 when there is nothing.
inline struct stat Status(const std::filesystem::path &path)
{
    struct stat info = {};
    if (lstat(path.c_str(), &info) != 0)
        info.st_mode = 0;
    return info;
}

// Writes `bytes` to `path` and commits.
std::optional<std::string> Save(
    const std::filesystem::path &path, std::string_view bytes, Links links = Links::Follow);

// The same in a child process, after `prepare`, which returns false when it could not do what
// it should (the test then fails with "the child could not prepare").
std::optional<std::string> SaveInChild(const std::function<bool()> &prepare,
    const std::filesystem::path &path, std::string_view bytes, Links links = Links::Follow);

// As `user` (in the group nogroup), so that root can try what a plain user meets.
std::optional<std::string> SaveAs(
    uid_t user, const std::filesystem::path &path, std::string_view bytes);

} // namespace output::test
