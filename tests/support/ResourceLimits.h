// Lowered resource limits of the process, for tests of what a program does when a file cannot
// grow or memory runs out. Each puts back only what it changed.
#pragma once

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace testsupport {

// The soft limit of `resource` is `soft` while this lives.
class ResourceLimit
{
public:
    using Resource = decltype(RLIMIT_FSIZE);

    ResourceLimit(Resource resource, rlim_t soft) : m_resource(resource)
    {
        if (getrlimit(m_resource, &m_old) != 0)
            return;
        rlimit lowered = m_old;
        lowered.rlim_cur = soft;
        m_active = setrlimit(m_resource, &lowered) == 0;
    }

    ~ResourceLimit()
    {
        if (m_active && setrlimit(m_resource, &m_old) != 0)
            std::perror("cannot restore a resource limit");
    }

    ResourceLimit(const ResourceLimit &) = delete;
    ResourceLimit &operator=(const ResourceLimit &) = delete;

    // False when the limit could not be set: nothing was changed.
    bool Active() const { return m_active; }

private:
    Resource m_resource;
    rlimit m_old {};
    bool m_active = false;
};

// Files may not grow past `bytes` while this lives: a write beyond it stores less and fails as
// on a full disk, without the SIGXFSZ signal that would end the process.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes) : m_oldHandler(std::signal(SIGXFSZ, SIG_IGN))
    {
        if (m_oldHandler != SIG_ERR)
            m_limit = std::make_unique<ResourceLimit>(RLIMIT_FSIZE, bytes);
    }

    ~FileSizeLimit()
    {
        // The limit goes before the signal comes back.
        m_limit.reset();
        if (m_oldHandler != SIG_ERR)
            std::signal(SIGXFSZ, m_oldHandler);
    }

    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    bool Active() const { return m_limit && m_limit->Active(); }

private:
    void (*m_oldHandler)(int);
    // Not an std::optional: GCC at -O1 with AddressSanitizer takes its emplace for a use of
    // uninitialised members.
    std::unique_ptr<ResourceLimit> m_limit;
};

} // namespace testsupport
