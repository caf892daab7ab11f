// The About window: made hidden at start-up, shown modally over the main window, hidden (never
// destroyed) when closed, so a second showing finds it where it was left.
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

namespace winui {

// A control of the window without a window of its own: the window paints it.
struct PaintedControl
{
    std::wstring Name; // "Bevel1", "Label1", "Image1"
    std::wstring Text; // a label's caption; empty for the bevel and the picture
    RECT Bounds; // in the window's client area
};

class TAboutForm
{
public:
    // Builds the window hidden; throws std::runtime_error when it cannot be made. The picture
    // "ABOUT" and the OK glyph "OKGLYPH" are bitmap resources of `instance`, each left out
    // where it is missing. The fonts keep their size in points at `dotsPerInch` (0: the
    // screen's).
    explicit TAboutForm(HINSTANCE instance, int dotsPerInch = 0);
    ~TAboutForm();
    TAboutForm(const TAboutForm &) = delete;
    TAboutForm &operator=(const TAboutForm &) = delete;

    HWND Handle() const { return m_window; }
    // Runs a modal loop with `owner` disabled until OK, Enter, Space or the close box closes
    // the window (Esc does nothing); the result is ignored by the caller.
    int ShowModal(HWND owner);

    // BitBtn1, the OK button.
    HWND OkButton() const { return m_okButton; }
    // Bevel1, Label1 to Label4, Image1, Label5 to Label8, in the order they are painted.
    const std::vector<PaintedControl> &PaintedControls() const { return m_painted; }
    // BitBtn1's click: closes the window.
    void BitBtn1Click();

private:
    struct Looks;

    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Receive(UINT message, WPARAM wParam, LPARAM lParam);
    void CreateControls(HINSTANCE instance);
    void Paint(HDC dc) const;
    void Close();

    HWND m_window = nullptr;
    HWND m_okButton = nullptr;
    std::unique_ptr<Looks> m_looks; // fonts, picture and glyph
    std::vector<PaintedControl> m_painted;
    bool m_shownModally = false;
    bool m_closing = false;
};

} // namespace winui
