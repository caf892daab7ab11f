#include "ModalSteps.h"

#include <stdexcept>
#include <utility>

namespace {

constexpr UINT kTickMs = 10;
constexpr int kTicksBeforeGivingUp = 200;

ModalSteps *&Running()
{
    static ModalSteps *running = nullptr;
    return running;
}

} // namespace

ModalSteps::ModalSteps(std::vector<Step> steps, Step giveUp)
    : m_steps(std::move(steps)), m_giveUp(std::move(giveUp))
{
    if (Running())
        throw std::logic_error("one ModalSteps at a time");
    Running() = this;
    m_timer = SetTimer(nullptr, 0, kTickMs, &ModalSteps::Tick);
    if (!m_timer)
        throw std::runtime_error("SetTimer failed");
}

ModalSteps::~ModalSteps()
{
    KillTimer(nullptr, m_timer);
    Running() = nullptr;
}

void CALLBACK ModalSteps::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    if (Running())
        Running()->Next();
}

void ModalSteps::Next()
{
    if (m_next < m_steps.size()) {
        // Counted before it runs: a step may start a nested loop of its own.
        const Step &step = m_steps[m_next++];
        step();
        return;
    }
    // Again and again, should the first try not reach the loop's window.
    if (++m_idleTicks % kTicksBeforeGivingUp == 0) {
        m_gaveUp = true;
        if (m_giveUp)
            m_giveUp();
    }
}
