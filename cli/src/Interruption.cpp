#include "Interruption.h"

#include <cstdio>
#include <unistd.h>

namespace cli {

namespace {

volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int)
{
    g_interrupted = 1;
}

} // namespace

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
