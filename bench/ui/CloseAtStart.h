// Closes a window as its watched part is about to be painted for the first time, while the
// start is still going on, and writes the moment it did to standard output ("closed
// <CLOCK_MONOTONIC ns>"), for the start-up benchmark's time from that close to the exit. The
// watched part is never painted.
#pragma once

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <ctime>

class CloseAtStart final : public QObject
{
public:
    explicit CloseAtStart(QWidget &window) : m_window(window) { }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        if (!m_closing) {
            m_closing = true;
            timespec now {};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::printf("closed %lld\n",
                static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec);
            std::fflush(stdout);
            QTimer::singleShot(0, &m_window, [this] { m_window.close(); });
        }
        return true;
    }

private:
    QWidget &m_window;
    bool m_closing = false;
};
