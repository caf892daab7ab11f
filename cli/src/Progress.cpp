#include "Progress.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace cli {

namespace {

constexpr int kBarWidth = 30;

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    g_interrupted = 1;
}

} // namespace

Progress::Progress(int total) : m_total(total), m_terminal(isatty(STDERR_FILENO) == 1) { }

Progress::~Progress()
{
    if (m_shown)
        std::fputc('\n', stderr);
}

void Progress::Show(int done)
{
    if (!m_terminal || m_total <= 0)
        return;
    const int filled = static_cast<int>(static_cast<long long>(done) * kBarWidth / m_total);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#')
        + std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    const int width = static_cast<int>(std::to_string(m_total).size());
    // Redrawn in place: back to the start of the line.
    std::fprintf(stderr, "\r%*d/%d [%s]", width, done, m_total, bar.c_str());
    std::fflush(stderr);
    m_shown = true;
}

Interruption::Interruption()
{
    g_interrupted = 0;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    m_installed = sigaction(SIGINT, &action, &m_previous) == 0;
    // A job started with SIGINT ignored (a background job of a script) keeps ignoring it.
    if (m_installed && m_previous.sa_handler == SIG_IGN) {
        sigaction(SIGINT, &m_previous, nullptr);
        m_installed = false;
    }
}

Interruption::~Interruption()
{
    if (m_installed)
        sigaction(SIGINT, &m_previous, nullptr);
}

bool Interruption::Requested()
{
    return g_interrupted != 0;
}

void Interruption::Obey()
{
    std::fflush(nullptr);
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    _exit(128 + SIGINT);
}

} // namespace cli
