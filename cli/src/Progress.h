// What a long command shows and hears on the terminal: a count and a bar on standard error
// (only when that is a terminal), and Ctrl+C, which ends the command between two files.
#pragma once

#include <csignal>

namespace cli {

class Progress
{
public:
    explicit Progress(int total);
    ~Progress(); // ends the bar's line
    Progress(const Progress &) = delete;
    Progress &operator=(const Progress &) = delete;

    void Show(int done);

private:
    int m_total;
    bool m_shown = false;
    bool m_terminal;
};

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
