// The About window: made hidden at start-up, shown modally over the main window, hidden (never
// destroyed) when closed, so a second showing finds it where it was left.
#pragma once

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace winui {

class TAboutForm
{
public:
    explicit TAboutForm(HINSTANCE instance);
    ~TAboutForm();
    TAboutForm(const TAboutForm &) = delete;
    TAboutForm &operator=(const TAboutForm &) = delete;

    HWND Handle() const { return m_window; }
    // Runs a modal loop with `owner` disabled until OK, Enter, Space or the close box closes
    // the window (Esc does nothing); the result is ignored by the caller.
    int ShowModal(HWND owner);

private:
    HWND m_window = nullptr;
    // further members are the window's own
};

} // namespace winui
