// What a long command shows on the terminal: a count and a bar on standard error, only when
// that is a terminal.
#pragma once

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

} // namespace cli
