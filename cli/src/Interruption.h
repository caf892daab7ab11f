// Ctrl+C during a command: it ends the command between two files, never inside one.
#pragma once

#include <csignal>

namespace cli {

// While this lives, SIGINT only raises a flag, so that a file being written is finished (or
// its temporary file removed) before the command stops.
class Interruption
{
public:
    Interruption();
    ~Interruption();
    Interruption(const Interruption &) = delete;
    Interruption &operator=(const Interruption &) = delete;

    static bool Requested();
    // Ends the process as SIGINT would have, so that the shell sees the interruption.
    [[noreturn]] static void Obey();

private:
    struct sigaction m_previous = {};
    bool m_installed = false;
};

} // namespace cli
