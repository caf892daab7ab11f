#include "Attributes.h"

#include "Names.h"

#include <algorithm>
#include <cerrno>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace output::detail {

namespace {

// The names of the attributes of `fd`, the ACL among them (system.posix_acl_access); nullopt
// on failure. A file system without attributes has none.
std::optional<std::vector<std::string>> AttributeNames(int fd)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = flistxattr(fd, nullptr, 0);
        if (size < 0)
            return errno == ENOTSUP ? std::optional(std::vector<std::string>()) : std::nullopt;
        std::string buffer(static_cast<std::size_t>(size), '\0');
        const ssize_t got = flistxattr(fd, buffer.data(), buffer.size());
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

std::optional<std::string> AttributeValue(int fd, const std::string &name)
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = fgetxattr(fd, name.c_str(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = fgetxattr(fd, name.c_str(), value.data(), value.size());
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

} // namespace

bool GiveOldAttributes(int file, int old, const struct stat &info)
{
    // The file opened must be the one looked at.
    struct stat opened = {};
    if (fstat(old, &opened) != 0 || !SameFile(opened, info))
        return false;
    const auto oldNames = AttributeNames(old);
    const auto newNames = AttributeNames(file);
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
        const std::optional<std::string> value = AttributeValue(old, name);
        if (!value || fsetxattr(file, name.c_str(), value->data(), value->size(), 0) != 0)
            return false;
    }
    const std::optional<unsigned> oldFlags = FileFlags(old);
    const std::optional<unsigned> newFlags = FileFlags(file);
    if (!oldFlags || !newFlags || *oldFlags != *newFlags)
        return false;
    // Setting the ACL may have changed the mode again; it must end as it was.
    struct stat done = {};
    return fstat(file, &done) == 0 && done.st_mode == info.st_mode && done.st_gid == info.st_gid;
}

} // namespace output::detail
