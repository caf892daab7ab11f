#include "Interruption.h"

#include "output/SafeFile.h"

#include <cstdio>
#include <unistd.h>

namespace cli {

namespace {

// The first signal that asked to stop; 0 while none has.
volatile std::sig_atomic_t g_signal = 0;

void OnSignal(int signal)
{
    if (g_signal == 0)
        g_signal = signal;
}

} // namespace

Interruption::Interruption()
{
    g_signal = 0;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a write blocked on a pipe nobody reads must return to see the request.
    action.sa_flags = 0;
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        m_installed[i] = sigaction(kSignals[i], &action, &m_previous[i]) == 0;
        // A job started with the signal ignored (a background job of a script, nohup) keeps
        // ignoring it.
        if (m_installed[i] && m_previous[i].sa_handler == SIG_IGN) {
            sigaction(kSignals[i], &m_previous[i], nullptr);
            m_installed[i] = false;
        }
    }
    output::SetStopRequested(&Interruption::Requested);
}

Interruption::~Interruption()
{
    output::SetStopRequested(nullptr);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        if (m_installed[i])
            sigaction(kSignals[i], &m_previous[i], nullptr);
    }
}

bool Interruption::Requested()
{
    return g_signal != 0;
}

void Interruption::Obey()
{
    const int signal = g_signal != 0 ? static_cast<int>(g_signal) : SIGINT;
    std::fflush(nullptr);
    std::signal(signal, SIG_DFL);
    sigset_t unblocked;
    sigemptyset(&unblocked);
    sigaddset(&unblocked, signal);
    pthread_sigmask(SIG_UNBLOCK, &unblocked, nullptr);
    std::raise(signal);
    _exit(128 + signal);
}

} // namespace cli
