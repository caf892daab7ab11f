// Ctrl+C, SIGTERM or SIGHUP during a command: it ends the command between two files, never
// inside one, and a write blocked on a pipe or a device gives up.
#pragma once

#include <array>
#include <csignal>

namespace cli {

// While this lives, SIGINT, SIGTERM and SIGHUP only raise a flag, so that a file being written
// is finished (or its temporary file removed) before the command stops. They interrupt a
// blocked system call rather than restart it, and the file layer gives up a write to a stream
// that one interrupted: a stream cannot be kept whole anyway.
class Interruption
{
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    static bool Requested();
    // Ends the process as the signal would have, so that the shell sees the interruption.
    [[noreturn]] static void Obey();

private:
    static constexpr std::array kSignals = { SIGINT, SIGTERM, SIGHUP };

    std::array<struct sigaction, kSignals.size()> m_previous = {};
    std::array<bool, kSignals.size()> m_installed = {};
};

} // namespace cli
