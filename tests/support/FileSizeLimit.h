// Files may not grow past a given size while a FileSizeLimit lives: a write beyond it stores less
// and fails as on a full disk, without the SIGXFSZ signal that would end the process.
#pragma once

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

namespace testsupport {

class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &m_old) != 0)
            return;
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (m_oldHandler == SIG_ERR)
            return;
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        if (setrlimit(RLIMIT_FSIZE, &lowered) != 0) {
            std::signal(SIGXFSZ, m_oldHandler);
            return;
        }
        m_active = true;
    }

    // Puts back only what the constructor changed.
    ~FileSizeLimit()
    {
        if (!m_active)
            return;
        if (setrlimit(RLIMIT_FSIZE, &m_old) != 0)
            std::perror("cannot restore the file size limit");
        std::signal(SIGXFSZ, m_oldHandler);
    }

    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

    // False when the limit could not be set: nothing was changed.
    bool Active() const { return m_active; }

private:
    rlimit m_old {};
    void (*m_oldHandler)(int) = SIG_DFL;
    bool m_active = false;
};

} // namespace testsupport
