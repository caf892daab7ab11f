// The About window's painting, read back from WM_PRINTCLIENT, and its modal showing, driven by
// messages posted from inside its loop.
#include "AboutFixture.h"

#include <ostream>
#include <stdexcept>

namespace {

// The window's client area as painted into a 32-bit top-down bitmap.
class Rendering : public Canvas
{
public:
    // The canvas takes the client size. WM_PRINTCLIENT with PRF_CLIENT has the window paint only
    // its client area into the canvas's DC.
    explicit Rendering(HWND window) : Canvas(ClientSize(window).cx, ClientSize(window).cy)
    {
        SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(Dc()), PRF_CLIENT);
        // GDI can batch drawing calls. Flushing makes every pixel land in the bitmap before At
        // reads it.
        GdiFlush();
    }

private:
    // A client rectangle starts at (0, 0), so right and bottom are the width and height.
    static SIZE ClientSize(HWND window)
    {
        RECT client {};
        GetClientRect(window, &client);
        return { client.right, client.bottom };
    }
};

// The picture's pixels are compared exactly, while the logo's colours use thresholds.
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// Loose bounds, so shades blended at the letters' edges still count as red or yellow.
bool IsRed(COLORREF c)
{
    return GetRValue(c) > 200 && GetGValue(c) < 90 && GetBValue(c) < 90;
}

bool IsYellow(COLORREF c)
{
    return GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) < 90;
}

// Over the union of two labels' bounds: the first row and the first column in which a logo
// colour shows, and how many pixels of each colour there are.
struct LogoLine
{
    int yellow = 0;
    int red = 0;
    int magenta = 0;
    bool topRowHasRed = false;
    bool topRowHasYellow = false;
    bool leftColumnHasRed = false;
    bool leftColumnHasYellow = false;
};

LogoLine ReadLogoLine(const Rendering &picture, RECT a, RECT b)
{
    RECT area {};
    UnionRect(&area, &a, &b);
    LogoLine line;
    // -1 means no logo colour was found yet. Scanning rows in order, the first hit gives the top
    // row. `left` starts at area.right and shrinks to the smallest x seen.
    int top = -1;
    int left = area.right;
    for (int y = area.top; y < area.bottom; ++y) {
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = picture.At(x, y);
            line.yellow += IsYellow(c);
            line.red += IsRed(c);
            line.magenta += c == kMagenta;
            if ((IsRed(c) || IsYellow(c)) && top < 0)
                top = y;
            if ((IsRed(c) || IsYellow(c)) && x < left)
                left = x;
        }
    }
    // Skipped when no logo colour was found at all.
    for (int x = area.left; top >= 0 && x < area.right; ++x) {
        line.topRowHasRed |= IsRed(picture.At(x, top));
        line.topRowHasYellow |= IsYellow(picture.At(x, top));
    }
    for (int y = area.top; y < area.bottom; ++y) {
        line.leftColumnHasRed |= IsRed(picture.At(left, y));
        line.leftColumnHasYellow |= IsYellow(picture.At(left, y));
    }
    return line;
}

TEST_F(AboutTest, PictureIsDrawnAtItsOwnSizeNotStretched)
{
    const Rendering picture(form.Handle());
    ASSERT_TRUE(picture.Valid());
    // The picture's corner is placed in DPI-scaled units.
    const int left = Scaled(36);
    const int top = Scaled(32);
    EXPECT_EQ(picture.At(left, top), kGreen); // its top-left pixel, the right way up
    EXPECT_EQ(picture.At(left + 1, top), kMagenta);
    // The picture is 24 x 32: offset 23 and row 31 are still picture, and offset 24 and row 32 are
    // the face colour. Stretching would push the picture past them.
    EXPECT_EQ(picture.At(left + 23, top), kMagenta);
    EXPECT_EQ(picture.At(left, top + 31), kMagenta);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    EXPECT_EQ(picture.At(left + 24, top), face);
    EXPECT_EQ(picture.At(left, top + 32), face);
}

TEST_F(AboutTest, BevelIsALoweredBox)
{
    const Rendering picture(form.Handle());
    ASSERT_TRUE(picture.Valid());
    // A lowered box is shaded on its top and left edges and lit on its right and bottom edges. The
    // pixel just inside its left edge is plain face, so that edge is one pixel wide.
    const RECT bevel = form.PaintedControls().at(0).Bounds;
    const int middleX = (bevel.left + bevel.right) / 2;
    const int middleY = (bevel.top + bevel.bottom) / 2;
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(picture.At(bevel.left, middleY), shadow);
    EXPECT_EQ(picture.At(middleX, bevel.top), shadow);
    EXPECT_EQ(picture.At(bevel.right - 1, middleY), light);
    EXPECT_EQ(picture.At(middleX, bevel.bottom - 1), light);
    EXPECT_EQ(picture.At(bevel.left + 1, middleY), GetSysColor(COLOR_BTNFACE));
}

TEST_F(AboutTest, LabelsArePaintedInTheirColours)
{
    const Rendering picture(form.Handle());
    ASSERT_TRUE(picture.Valid());
    const auto countOf = [&picture](const RECT &bounds, COLORREF colour) {
        int count = 0;
        for (int y = bounds.top; y < bounds.bottom; ++y)
            for (int x = bounds.left; x < bounds.right; ++x)
                count += picture.At(x, y) == colour;
        return count;
    };
    const auto &painted = form.PaintedControls();
    // Painted controls 1 to 4 are the text labels. A single pixel of the expected colour inside
    // their bounds is enough.
    EXPECT_GT(countOf(painted.at(1).Bounds, RGB(0, 0, 255)), 0) << "GlimmerDeck in blue";
    EXPECT_GT(countOf(painted.at(2).Bounds, RGB(0, 0, 255)), 0) << "the version in blue";
    EXPECT_GT(countOf(painted.at(3).Bounds, GetSysColor(COLOR_WINDOWTEXT)), 0);
    EXPECT_GT(countOf(painted.at(4).Bounds, GetSysColor(COLOR_WINDOWTEXT)), 0);
}

TEST_F(AboutTest, LogoShowsYellowEdgesOverRedAndThePictureBetweenLetters)
{
    const Rendering picture(form.Handle());
    ASSERT_TRUE(picture.Valid());
    const auto &painted = form.PaintedControls();
    // Controls 6 and 7, and 8 and 9, form the two lines of the logo. Each pair is read over the
    // union of its bounds.
    const LogoLine upper = ReadLogoLine(picture, painted.at(6).Bounds, painted.at(7).Bounds);
    EXPECT_GT(upper.red, upper.yellow);
    EXPECT_GT(upper.yellow, 0);
    EXPECT_TRUE(upper.topRowHasYellow);
    EXPECT_FALSE(upper.topRowHasRed);
    // The picture lies under the start of "Glimmer" and shows between the letters.
    EXPECT_GT(upper.magenta, 0);

    const LogoLine lower = ReadLogoLine(picture, painted.at(8).Bounds, painted.at(9).Bounds);
    EXPECT_GT(lower.red, lower.yellow);
    EXPECT_TRUE(lower.topRowHasYellow);
    EXPECT_FALSE(lower.topRowHasRed);
    // Only the lower line is checked for a yellow left edge.
    EXPECT_TRUE(lower.leftColumnHasYellow);
    EXPECT_FALSE(lower.leftColumnHasRed);
}

enum class Way { OkClick, Return, Space, CloseBox, AltF4, CloseMessage };

std::ostream &operator<<(std::ostream &out, Way way)
{
    // Indexed by the enum's value, so these names must follow the order of Way.
    constexpr const char *kNames[]
        = { "OkClick", "Return", "Space", "CloseBox", "AltF4", "CloseMessage" };
    return out << kNames[static_cast<int>(way)];
}

// Bit 29 of the key message's lParam. OR-ing in 1 gives the repeat count of one keystroke.
constexpr LPARAM kAltDown = 0x20000000; // the context code of a key pressed with Alt

// Key messages go to the OK button, where the focus is. The close box and WM_CLOSE go to the
// window itself.
void Press(const winui::TAboutForm &form, Way way)
{
    const HWND button = form.OkButton();
    switch (way) {
    case Way::OkClick:
        PostMessageW(button, BM_CLICK, 0, 0);
        break;
    case Way::Return:
        PostMessageW(button, WM_KEYDOWN, VK_RETURN, 1);
        break;
    case Way::Space:
        PostMessageW(button, WM_KEYDOWN, VK_SPACE, 1);
        PostMessageW(button, WM_KEYUP, VK_SPACE, 1);
        break;
    case Way::CloseBox: // what the close box and the system menu's Close send
        PostMessageW(form.Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    case Way::AltF4:
        PostMessageW(button, WM_SYSKEYDOWN, VK_F4, kAltDown | 1);
        break;
    case Way::CloseMessage:
        PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
        break;
    }
}

class AboutClosesTest : public AboutTest, public ::testing::WithParamInterface<Way>
{
};

TEST_P(AboutClosesTest, AtOnceAndIsHiddenNotDestroyed)
{
    bool shown = false;
    // If the first step closes the window, the second never runs, so ran == 1 shows the window
    // closed at once.
    const int result = Show({
        [&] {
            shown = IsWindowVisible(form.Handle());
            Press(form, GetParam());
        },
        [] {}, // runs only if the window stayed open
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(ran, 1u);
    EXPECT_FALSE(gaveUp);
    // Every way, including clicking OK, ends the showing with IDCANCEL, and the window is only
    // hidden.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(IsWindow(form.Handle()));
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

INSTANTIATE_TEST_SUITE_P(About, AboutClosesTest,
    ::testing::Values(
        Way::OkClick, Way::Return, Way::Space, Way::CloseBox, Way::AltF4, Way::CloseMessage));

TEST_F(AboutTest, ReturnWaitingWhenItOpensClosesIt)
{
    // Posted before the showing, so the modal loop handles it before any step can run: ran stays
    // 0.
    PostMessageW(form.OkButton(), WM_KEYDOWN, VK_RETURN, 1);
    Show({ [] {} });
    EXPECT_EQ(ran, 0u);
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

TEST_F(AboutTest, EscapeLeavesItOpen)
{
    bool openAfterEscape = false;
    Show({
        [&] {
            // Escape goes both to the button and to the window. The next step looks whether the
            // window survived it, and the last closes it so the driver need not give up.
            PostMessageW(form.OkButton(), WM_KEYDOWN, VK_ESCAPE, 1);
            PostMessageW(form.OkButton(), WM_KEYUP, VK_ESCAPE, 1);
            PostMessageW(form.Handle(), WM_KEYDOWN, VK_ESCAPE, 1);
        },
        [&] { openAfterEscape = IsWindowVisible(form.Handle()); },
        [&] { PostMessageW(form.Handle(), WM_CLOSE, 0, 0); },
    });
    EXPECT_TRUE(openAfterEscape);
    EXPECT_EQ(ran, 3u);
    EXPECT_FALSE(gaveUp);
}

TEST_F(AboutTest, SecondShowingIsWhereTheFirstLeftItWithOkFocused)
{
    const HWND window = form.Handle();
    // The first showing moves the window and gives the focus to the window itself rather than to
    // OK.
    Show({
        [&] { SetWindowPos(window, nullptr, 300, 200, 0, 0, SWP_NOSIZE | SWP_NOZORDER); },
        [&] { SetFocus(window); },
        [&] { PostMessageW(window, WM_CLOSE, 0, 0); },
    });
    ASSERT_EQ(ran, 3u);

    RECT place {};
    HWND focus = nullptr;
    // The second showing reads where the window is and which window has the focus, then closes
    // with Return.
    Show({
        [&] {
            GetWindowRect(window, &place);
            focus = GetFocus();
            PostMessageW(form.OkButton(), WM_KEYDOWN, VK_RETURN, 1);
        },
    });
    EXPECT_EQ(form.Handle(), window);
    EXPECT_EQ(place.left, 300);
    EXPECT_EQ(place.top, 200);
    EXPECT_EQ(focus, form.OkButton());
    EXPECT_FALSE(gaveUp);
}

TEST_F(AboutTest, OwnerIsDisabledWhileShownAndEnabledAfter)
{
    bool ownerEnabled = true;
    HWND ownerOfForm = nullptr;
    Show({
        [&] {
            // Read from inside the loop, while the window is showing.
            ownerEnabled = IsWindowEnabled(owner.Get());
            ownerOfForm = GetWindow(form.Handle(), GW_OWNER);
            PostMessageW(form.OkButton(), WM_KEYDOWN, VK_RETURN, 1);
        },
    });
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(ownerOfForm, owner.Get());
    EXPECT_TRUE(IsWindowEnabled(owner.Get()));
}

TEST_F(AboutTest, OwnerDisabledBeforeStaysDisabled)
{
    // An owner disabled before the showing must not be enabled by its end.
    EnableWindow(owner.Get(), FALSE);
    Show({ [&] { PostMessageW(form.Handle(), WM_CLOSE, 0, 0); } });
    EXPECT_FALSE(IsWindowEnabled(owner.Get()));
}

TEST_F(AboutTest, QuitWhileShownEndsTheShowingAndReachesTheOuterLoop)
{
    // The quit message ends the modal loop, and is posted again so the outer loop's PeekMessage
    // finds it with the same code.
    Show({ [] { PostQuitMessage(7); } });
    EXPECT_FALSE(gaveUp);
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
    MSG message {};
    ASSERT_TRUE(PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(message.wParam, 7u);
}

TEST(AboutOwned, GoesWithItsOwnerAndIsForgottenByTheForm)
{
    // The form outlives the owner made in the inner block.
    winui::TAboutForm form(Self());
    {
        const OwnerWindow owner;
        const HWND window = form.Handle();
        const auto close = [window] { PostMessageW(window, WM_CLOSE, 0, 0); };
        // The one step closes the window, and so does the driver's give-up action if the steps
        // never end the showing.
        ModalSteps steps({ close }, close);
        form.ShowModal(owner.Get());
        ASSERT_EQ(GetWindow(window, GW_OWNER), owner.Get());
    }
    // The owner's end destroyed the window; the form knows, and showing it again says so.
    EXPECT_EQ(form.Handle(), nullptr);
    // With its window gone, showing the form again throws std::runtime_error.
    EXPECT_THROW(form.ShowModal(nullptr), std::runtime_error);
}

} // namespace
