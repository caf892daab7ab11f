// The program's start: the windows built hidden, the main window shown by the message loop,
// and the exit code once it is closed.
#include "FormFixture.h"

#include "winui/About.h"
#include "winui/Application.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using wintest::FormFixture;

struct Seen
{
    bool called = false;
    bool visible = false;
    bool filledBeforeShown = false;
    bool aboutMade = false;
};

Seen &Observed()
{
    static Seen seen;
    return seen;
}

// Runs inside the loop: looks at the windows, then closes the main window.
void CALLBACK LookAndClose(HWND, UINT, UINT_PTR id, DWORD)
{
    KillTimer(nullptr, id);
    Seen &seen = Observed();
    seen.called = true;
    if (!winui::Form1) {
        PostQuitMessage(0);
        return;
    }
    seen.visible = IsWindowVisible(winui::Form1->Handle()) != FALSE;
    seen.aboutMade = winui::AboutForm != nullptr;
    PostMessageW(winui::Form1->Handle(), WM_CLOSE, 0, 0);
}

TEST(RunApplication, ShowsTheMainWindowRunsTheLoopAndEndsWithZeroWhenItCloses)
{
    Observed() = {};
    SetTimer(nullptr, 0, 10, LookAndClose);
    EXPECT_EQ(winui::RunApplication(GetModuleHandleW(nullptr), SW_SHOWNORMAL), 0);
    EXPECT_TRUE(Observed().called);
    EXPECT_TRUE(Observed().visible);
    EXPECT_TRUE(Observed().aboutMade);
    // Both windows are gone with the run.
    EXPECT_EQ(winui::Form1, nullptr);
    EXPECT_EQ(winui::AboutForm, nullptr);
}

TEST(RunApplication, AnErrorWhileTheWindowIsBuiltShowsTheStartBoxAndEndsWithOne)
{
    winui::ApplicationSetup setup;
    setup.form.imageList
        = [](bool) -> HIMAGELIST { throw std::runtime_error("The shell is gone"); };
    std::vector<std::wstring> shown;
    setup.showStartupError = [&shown](const std::wstring &message) { shown.push_back(message); };
    // Waiting before the start: a loop that ran would have taken it.
    PostThreadMessageW(GetCurrentThreadId(), WM_APP, 0, 0);

    EXPECT_EQ(winui::RunApplication(GetModuleHandleW(nullptr), SW_SHOWNORMAL, std::move(setup)), 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], L"The shell is gone.");
    EXPECT_EQ(winui::Form1, nullptr);
    EXPECT_EQ(winui::AboutForm, nullptr);
    EXPECT_EQ(FindWindowW(L"GlimmerDeckMain", nullptr), nullptr);
    EXPECT_EQ(FindWindowW(L"TAboutForm", nullptr), nullptr);
    MSG waiting;
    EXPECT_TRUE(PeekMessageW(&waiting, nullptr, WM_APP, WM_APP, PM_REMOVE));
}

TEST_F(FormFixture, FormIsSetWhileTheWindowIsBuiltAndClearedWhenItGoes)
{
    const winui::TForm1 &window = Make();
    EXPECT_EQ(winui::Form1, &window);
    form.reset();
    EXPECT_EQ(winui::Form1, nullptr);
}

TEST_F(FormFixture, ClosingTheWindowTakesItsToolTipsWithIt)
{
    winui::TForm1 &window = Make();
    const HWND toolTip = window.ToolTip();
    ASSERT_TRUE(IsWindow(toolTip));
    // As the close box does.
    SendMessageW(window.Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window.Handle(), nullptr);
    EXPECT_FALSE(IsWindow(toolTip));
    // The form holds no handle of a window that is gone.
    EXPECT_EQ(window.ToolTip(), nullptr);
}

// The screen's resolution as the window is given it (0: its own), and the font height in pixels
// that 8 points make there (0: at the screen's own).
struct ResolutionCase
{
    int dotsPerInch;
    int fontPixels;
};

class ResolutionTest : public FormFixture, public ::testing::WithParamInterface<ResolutionCase>
{
};

TEST_P(ResolutionTest, TheFontsOwnTextHeightScalesTheDesignWhenNoneIsGiven)
{
    const ResolutionCase &row = GetParam();
    winui::FormSetup setup = Setup({ 32, 32 }, 0);
    setup.dotsPerInch = row.dotsPerInch;
    const winui::TForm1 &window = Make(setup);
    const auto font
        = reinterpret_cast<HFONT>(SendMessageW(window.Control("Label1"), WM_GETFONT, 0, 0));
    LOGFONTW described {};
    ASSERT_TRUE(GetObjectW(font, sizeof described, &described));
    const HDC screen = GetDC(nullptr);
    const int fontPixels
        = row.fontPixels ? row.fontPixels : MulDiv(11, GetDeviceCaps(screen, LOGPIXELSY), 96);
    ReleaseDC(nullptr, screen);
    const int textHeight = Measure(font, L"").cy;
    EXPECT_EQ(described.lfHeight, -fontPixels);
    if (fontPixels > 11) {
        EXPECT_GT(textHeight, 13);
    }
    EXPECT_EQ(window.TextHeight(), textHeight);
    RECT client;
    GetClientRect(window.Handle(), &client);
    EXPECT_EQ(client.right, design::Scaled(551, textHeight));
    EXPECT_EQ(client.bottom, design::Scaled(385, textHeight));
}

// At 144 dots per inch 8 points are 16.5 pixels, rounded to 17.
INSTANTIATE_TEST_SUITE_P(Screens, ResolutionTest,
    ::testing::Values(ResolutionCase { 0, 0 }, ResolutionCase { 144, 17 }));

TEST_F(FormFixture, AnErrorEscapingAHandlerGoesToTheApplicationsErrorBox)
{
    winui::TForm1 &window = Make();
    window.RunHandler([] { throw std::runtime_error("Stream write error"); });
    ASSERT_EQ(dialogs.applicationErrors.size(), 1u);
    EXPECT_EQ(dialogs.applicationErrors[0], L"Stream write error.");
    EXPECT_TRUE(IsWindow(window.Handle()));
}

} // namespace
