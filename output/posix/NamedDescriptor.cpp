#include "output/SafeFile.h"

#include "Names.h"

#include <array>
#include <charconv>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace output {

namespace {

// N of a name "N" (digits only); nothing for any other name.
std::optional<int> DescriptorNumber(const std::string &name)
{
    int fd = -1;
    const char *last = name.data() + name.size();
    const auto [end, error] = std::from_chars(name.data(), last, fd);
    if (name.empty() || error != std::errc() || end != last || fd < 0)
        return std::nullopt;
    return fd;
}

// The folders of /proc that list this process's descriptors, held open so that each keeps its
// identity while names are compared with it.
class DescriptorFolders
{
public:
    DescriptorFolders()
    {
        for (std::size_t i = 0; i < kPaths.size(); ++i) {
            m_folders[i] = FileDescriptor(open(kPaths[i], O_PATH | O_DIRECTORY | O_CLOEXEC));
            m_known[i] = m_folders[i].IsOpen() && fstat(m_folders[i].Get(), &m_info[i]) == 0;
        }
    }

    // The descriptor that `path` names as an entry of one of these folders.
    std::optional<int> Entry(const std::filesystem::path &path) const
    {
        const std::optional<int> fd = DescriptorNumber(path.filename().native());
        if (!fd)
            return std::nullopt;
        const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
        struct stat info = {};
        if (stat(folder.c_str(), &info) != 0)
            return std::nullopt;
        for (std::size_t i = 0; i < kPaths.size(); ++i) {
            if (m_known[i] && detail::SameFile(info, m_info[i]))
                return fd;
        }
        return std::nullopt;
    }

private:
    static constexpr std::array<const char *, 2> kPaths { "/proc/self/fd", "/proc/thread-self/fd" };
    std::array<FileDescriptor, kPaths.size()> m_folders;
    std::array<struct stat, kPaths.size()> m_info {};
    std::array<bool, kPaths.size()> m_known {};
};

// The first standard descriptor open for writing on the file `path` names.
std::optional<int> StandardDescriptorOn(const std::filesystem::path &path)
{
    struct stat named = {};
    if (stat(path.c_str(), &named) != 0)
        return std::nullopt;
    for (const int fd : { STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO }) {
        const int flags = fcntl(fd, F_GETFL);
        struct stat info = {};
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && fstat(fd, &info) == 0
            && detail::SameFile(info, named))
            return fd;
    }
    return std::nullopt;
}

} // namespace

// Such a name is written through the descriptor the process already has, at its offset, never
// resolved to a file and replaced. What counts is what the name leads to, not how it is spelt:
// /dev/./stdout, //dev/stdout, /proc/self/fd/1 or a link to any of them.
std::optional<int> NamedDescriptor(const std::filesystem::path &name)
{
    // Without /proc these still name the descriptor.
    const std::string &given = name.native();
    if (given == "/dev/stdout")
        return STDOUT_FILENO;
    if (given == "/dev/stderr")
        return STDERR_FILENO;
    constexpr std::string_view kPrefix = "/dev/fd/";
    if (given.starts_with(kPrefix))
        if (const std::optional<int> fd = DescriptorNumber(given.substr(kPrefix.size())))
            return fd;

    const DescriptorFolders folders;
    std::optional<int> fd;
    detail::FollowLinks(name, [&](const std::filesystem::path &path) {
        fd = folders.Entry(path);
        return fd.has_value();
    });
    if (fd)
        return fd;
    return StandardDescriptorOn(name);
}

} // namespace output
