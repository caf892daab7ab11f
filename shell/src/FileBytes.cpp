#include "FileBytes.h"

#include "Descriptor.h"

#include <cerrno>

#include <sys/mman.h>
#include <unistd.h>

namespace shell {

FileBytes FileBytes::Read(const QString &path, std::size_t least, std::size_t most)
{
    FileBytes bytes;
    const Descriptor file = OpenForReading(path, &bytes.m_status);
    if (file.Get() < 0)
        return {};
    const auto size = static_cast<std::size_t>(bytes.m_status.st_size);
    if (size < least || size > most || size == 0)
        return {};
    // Pages of our own made present in one call: faulting them in one by one as the read fills
    // them costs more than the copy itself.
    void *data = ::mmap(
        nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (data == MAP_FAILED)
        return {};
    bytes.m_data = data;
    bytes.m_size = size;
    auto *to = static_cast<char *>(data);
    for (std::size_t got = 0; got < size;) {
        const ssize_t read = ::pread(file.Get(), to + got, size - got, static_cast<off_t>(got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            return {}; // cut short since its status was taken, or unreadable
        got += static_cast<std::size_t>(read);
    }
    return bytes;
}

FileBytes::~FileBytes()
{
    if (m_data)
        ::munmap(m_data, m_size);
}

} // namespace shell
