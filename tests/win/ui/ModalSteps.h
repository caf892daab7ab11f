// Drives a modal loop of this thread from inside: each step runs from a thread timer, which fires
// only once no posted message waits, so what one step posts is handled before the next runs.
#pragma once

#include <windows.h>

#include <functional>
#include <vector>

class ModalSteps
{
public:
    using Step = std::function<void()>;

    // `giveUp` runs when the loop is still going a while after the last step, and again while
    // it goes on (it should end the loop), so that a loop that does not end fails a test
    // instead of hanging it.
    ModalSteps(std::vector<Step> steps, Step giveUp);
    ~ModalSteps();
    ModalSteps(const ModalSteps &) = delete;
    ModalSteps &operator=(const ModalSteps &) = delete;

    // How many steps ran; whether the loop had to be given up.
    std::size_t Ran() const { return m_next; }
    bool GaveUp() const { return m_gaveUp; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);
    void Next();

    std::vector<Step> m_steps;
    Step m_giveUp;
    std::size_t m_next = 0;
    int m_idleTicks = 0;
    bool m_gaveUp = false;
    UINT_PTR m_timer = 0;
};
