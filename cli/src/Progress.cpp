/*
 * Draws a done/total count and a 30-mark bar on standard error, redrawn in place by each Show,
 * only when standard error is a terminal. The destructor ends the line only if something was
 * drawn.
 */
#include "Progress.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace cli {

namespace {

constexpr int kBarWidth = 30;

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
    // With 7 of 20 done, 7 x 30 / 20 = 10.5 truncates to 10 '#' and 20 '.'. The long long keeps
    // done x 30 from overflowing int.
    const int filled = static_cast<int>(static_cast<long long>(done) * kBarWidth / m_total);
    const std::string bar = std::string(static_cast<std::size_t>(filled), '#')
        + std::string(static_cast<std::size_t>(kBarWidth - filled), '.');
    // Pads the count to the total's digits so each redraw covers the last one.
    const int width = static_cast<int>(std::to_string(m_total).size());
    // Redrawn in place: back to the start of the line.
    std::fprintf(stderr, "\r%*d/%d [%s]", width, done, m_total, bar.c_str());
    std::fflush(stderr);
    m_shown = true;
}

} // namespace cli
