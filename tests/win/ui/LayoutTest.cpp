// The window and its controls read back through Win32 and checked against the design table.
#include "FormFixture.h"

#include "design/MainForm.h"

#include <cwchar>
#include <ostream>

namespace design {

// A row is named by its control in the test's output.
void PrintTo(const Control &row, std::ostream *out)
{
    *out << row.name;
}

} // namespace design

namespace {

using namespace wintest;

// Each char becomes one wchar_t of the same value; there is no code-page conversion.
std::wstring Wide(std::string_view text)
{
    return std::wstring(text.begin(), text.end());
}

// The tooltip text of a hint: the part before "|", each "\r" a new line.
std::wstring TipOf(std::string_view hint)
{
    // A hint "Save\rto disk|more" gives L"Save\r\nto disk", the text the tooltip holds.
    std::wstring tip;
    for (const char c : design::ToolTipPart(hint))
        tip += c == '\r' ? std::wstring(L"\r\n") : std::wstring(1, static_cast<wchar_t>(c));
    return tip;
}

bool SameClass(const std::wstring &a, const wchar_t *b)
{
    // Class names are compared without case, as Win32 treats them, since GetClassName returns the
    // registered spelling.
    return _wcsicmp(a.c_str(), b) == 0;
}

TEST_F(FormFixture, WindowHasTheDesignCaptionPositionAndClientSize)
{
    const winui::TForm1 &window = Make();
    EXPECT_EQ(TextOf(window.Handle()), L"GlimmerDeck  (ver1.00)");
    RECT client;
    GetClientRect(window.Handle(), &client);
    EXPECT_EQ(client.right, 551);
    EXPECT_EQ(client.bottom, 385);

    // The expected outer size comes from the client size and the window's own styles, without a
    // menu, so the check holds whatever frame widths the system uses.
    RECT outer { 0, 0, 551, 385 };
    AdjustWindowRectEx(&outer, static_cast<DWORD>(StyleOf(window.Handle())), FALSE,
        static_cast<DWORD>(GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE)));
    RECT placed;
    GetWindowRect(window.Handle(), &placed);
    // Only the top-left corner is fixed by the design; width and height must match the computed
    // frame.
    EXPECT_EQ(placed.left, 194);
    EXPECT_EQ(placed.top, 104);
    EXPECT_EQ(placed.right - placed.left, outer.right - outer.left);
    EXPECT_EQ(placed.bottom - placed.top, outer.bottom - outer.top);
}

TEST_F(FormFixture, WindowIsBuiltHiddenAndSizeable)
{
    const winui::TForm1 &window = Make();
    const LONG_PTR style = StyleOf(window.Handle());
    // Make builds the window without showing it, so WS_VISIBLE must still be clear.
    EXPECT_FALSE(style & WS_VISIBLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    // GetSysColorBrush hands out one shared brush per colour, so the class brush handle can be
    // compared directly.
    EXPECT_EQ(GetClassLongPtrW(window.Handle(), GCLP_HBRBACKGROUND),
        reinterpret_cast<LONG_PTR>(GetSysColorBrush(COLOR_BTNFACE)));
}

TEST_F(FormFixture, EveryControlButTheStatusBarUsesTheDesignFont)
{
    const winui::TForm1 &window = Make();
    // One pass over every design row; ASSERT stops at the first control with no font, and the
    // streamed name says which.
    for (const design::Control &row : design::kControls) {
        const auto font
            = reinterpret_cast<HFONT>(SendMessageW(window.Control(row.name), WM_GETFONT, 0, 0));
        LOGFONTW described {};
        // WM_GETFONT may answer null for the system font, so the status bar is checked only when
        // it reports a font, and then only that it is not the design font.
        if (row.kind == design::Kind::StatusBar) {
            // The system's status font: not the window's.
            if (font && GetObjectW(font, sizeof described, &described)) {
                EXPECT_FALSE(described.lfHeight == -11
                    && std::wstring(described.lfFaceName) == L"MS Sans Serif");
            }
            continue;
        }
        ASSERT_TRUE(font) << row.name;
        ASSERT_TRUE(GetObjectW(font, sizeof described, &described)) << row.name;
        // A negative lfHeight is the character height in pixels, here 11.
        EXPECT_EQ(described.lfHeight, -11) << row.name;
        EXPECT_EQ(std::wstring(described.lfFaceName), L"MS Sans Serif") << row.name;
        EXPECT_EQ(described.lfWeight, FW_NORMAL) << row.name;
    }
}

class ControlTest : public FormFixture, public ::testing::WithParamInterface<design::Control>
{
};

TEST_P(ControlTest, HasItsParentTextAndKind)
{
    const design::Control &row = GetParam();
    const winui::TForm1 &window = Make();
    const HWND control = window.Control(row.name);
    ASSERT_TRUE(control);
    // A row whose parent is the form sits directly on the top-level window; every other row sits
    // on the control the table names.
    const HWND parent
        = row.parent == design::kFormName ? window.Handle() : window.Control(row.parent);
    EXPECT_EQ(GetParent(control), parent);
    EXPECT_EQ(TextOf(control), Wide(row.text));
    EXPECT_TRUE(StyleOf(control) & WS_VISIBLE);

    const std::wstring windowClass = ClassOf(control);
    const LONG_PTR style = StyleOf(control);
    // Each kind is checked for its window class and the style bits that give it its behaviour; the
    // list view's styles have their own test below.
    switch (row.kind) {
    case design::Kind::ListView:
        EXPECT_TRUE(SameClass(windowClass, WC_LISTVIEWW));
        break;
    case design::Kind::StatusBar:
        EXPECT_TRUE(SameClass(windowClass, STATUSCLASSNAMEW));
        EXPECT_TRUE(style & SBARS_SIZEGRIP);
        break;
    case design::Kind::Label:
        EXPECT_TRUE(SameClass(windowClass, L"Static"));
        EXPECT_EQ(style & SS_TYPEMASK, SS_LEFT); // wraps at word ends
        break;
    case design::Kind::GroupBox:
        EXPECT_TRUE(SameClass(windowClass, L"Button"));
        EXPECT_EQ(style & BS_TYPEMASK, BS_GROUPBOX);
        break;
    case design::Kind::RadioButton:
        EXPECT_TRUE(SameClass(windowClass, L"Button"));
        EXPECT_EQ(style & BS_TYPEMASK, BS_AUTORADIOBUTTON);
        // The starting check comes from the table, and the tab stop must sit on the checked button
        // alone.
        EXPECT_EQ(
            SendMessageW(control, BM_GETCHECK, 0, 0), row.checked ? BST_CHECKED : BST_UNCHECKED);
        // Only the checked button of a group is a tab stop.
        EXPECT_EQ((style & WS_TABSTOP) != 0, row.checked);
        break;
    case design::Kind::Panel:
    case design::Kind::Image:
    case design::Kind::SpeedButton:
        // Panels, pictures and speed buttons must not be reached with Tab.
        EXPECT_FALSE(style & WS_TABSTOP);
        break;
    }
}

TEST_P(ControlTest, SitsWhereTheDesignPutsIt)
{
    const design::Control &row = GetParam();
    // The preview panel and its picture are placed by FormCreate (below).
    if (row.name == "Panel2" || row.name == "Image1")
        GTEST_SKIP() << "placed by FormCreate";
    const winui::TForm1 &window = Make();
    // The rectangle is compared with the row as laid out at Make's default text height of 13.
    const RECT bounds = ClientRectOf(window.Control(row.name));
    EXPECT_EQ(bounds.left, row.left);
    EXPECT_EQ(bounds.top, row.top);
    EXPECT_EQ(bounds.right - bounds.left, row.width);
    EXPECT_EQ(bounds.bottom - bounds.top, row.height);
}

TEST_P(ControlTest, ScalesWithAnotherTextHeight)
{
    const design::Control &row = GetParam();
    if (row.name == "Panel2" || row.name == "Image1")
        GTEST_SKIP() << "placed by FormCreate, unscaled";
    constexpr int textHeight = 16;
    const auto scaled = [](int value) { return design::Scaled(value, textHeight); };
    // Each part is scaled on its own, so right is scaled(left) + scaled(width) rather than
    // scaled(left + width).
    RECT expected { scaled(row.left), scaled(row.top), scaled(row.left) + scaled(row.width),
        scaled(row.top) + scaled(row.height) };
    // Aligned controls are laid out again in the scaled client area, from their scaled sizes.
    const int clientHeight = scaled(design::kClientHeight);
    const int panelHeight = scaled(design::Find("Panel1").height);
    const int statusHeight = scaled(design::Find("StatusBar1").height);
    // Only top and bottom are recomputed for aligned rows: the bottom-aligned status bar takes the
    // last statusHeight pixels, and the client-aligned list ends where the status bar begins.
    if (row.align == design::Align::Bottom)
        expected.top = clientHeight - statusHeight;
    if (row.align == design::Align::Bottom || row.align == design::Align::Client)
        expected.bottom = clientHeight - (row.align == design::Align::Client ? statusHeight : 0);
    const winui::TForm1 &window = Make({ 32, 32 }, textHeight);
    const RECT bounds = ClientRectOf(window.Control(row.name));
    EXPECT_EQ(bounds.left, expected.left);
    EXPECT_EQ(bounds.top, expected.top);
    EXPECT_EQ(bounds.right, expected.right);
    EXPECT_EQ(bounds.bottom, expected.bottom);
    EXPECT_EQ(window.TextHeight(), textHeight);
    // The client-aligned list must also start right under the scaled top panel.
    if (row.align == design::Align::Client) {
        EXPECT_EQ(bounds.top, panelHeight);
    }
}

TEST_P(ControlTest, ShowsItsOwnHintOrItsGroupsOrNone)
{
    const design::Control &row = GetParam();
    const winui::TForm1 &window = Make();
    // Radio buttons show the hint of the group box they sit in, every other control its own; an
    // empty hint means no tool at all.
    const std::string_view hint
        = row.kind == design::Kind::RadioButton ? design::Find(row.parent).hint : row.hint;
    wchar_t text[512] = {};
    TTTOOLINFOW tool {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = window.Handle();
    // The tool is looked up by the form as owner and the control's handle as id; lpszText is still
    // null, so the lookup returns no text.
    tool.uId = reinterpret_cast<UINT_PTR>(window.Control(row.name));
    const bool has
        = SendMessageW(window.ToolTip(), TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool))
        != FALSE;
    EXPECT_EQ(has, !hint.empty());
    if (!has)
        return;
    tool.lpszText = text;
    // wParam gives the buffer size in characters, matching the 512 above.
    SendMessageW(window.ToolTip(), TTM_GETTEXTW, 512, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), TipOf(hint));
}

std::string RowName(const ::testing::TestParamInfo<design::Control> &info)
{
    // Each instance is named after its control, as in
    // Design/ControlTest.HasItsParentTextAndKind/ListView1.
    return std::string(info.param.name);
}

// Runs every ControlTest once for each row of the design table.
INSTANTIATE_TEST_SUITE_P(Design, ControlTest, ::testing::ValuesIn(design::kControls), RowName);

TEST_F(FormFixture, ToolTipsOpenAfterHalfASecondAndCloseAfterTwoAndAHalf)
{
    const winui::TForm1 &window = Make();
    // Delays are in milliseconds.
    EXPECT_EQ(SendMessageW(window.ToolTip(), TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    EXPECT_EQ(SendMessageW(window.ToolTip(), TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2500);
    // A width is set, so the carriage returns break the lines.
    EXPECT_GT(SendMessageW(window.ToolTip(), TTM_GETMAXTIPWIDTH, 0, 0), 0);
}

TEST_F(FormFixture, ListViewStartsInIconViewWithSingleSelectionAndEditableLabels)
{
    const winui::TForm1 &window = Make();
    const LONG_PTR style = StyleOf(window.ListView1);
    EXPECT_EQ(style & LVS_TYPEMASK, LVS_ICON);
    EXPECT_TRUE(style & LVS_SINGLESEL);
    EXPECT_TRUE(style & LVS_EDITLABELS);
    // A list view does not destroy image lists it shares, which is why the fixture owns and
    // destroys them itself.
    EXPECT_TRUE(style & LVS_SHAREIMAGELISTS);
    EXPECT_FALSE(style & LVS_SHOWSELALWAYS);
    EXPECT_TRUE(style & WS_TABSTOP);
}

TEST_F(FormFixture, TabMovesBetweenTheListAndTheCheckedButtonOfEachGroup)
{
    winui::TForm1 &window = Make();
    const HWND top = window.Handle();
    // Tab visits the list, then the checked button of RBtnLargeIcon's group, then that of
    // RBtn8bit's group, and wraps back to the list.
    EXPECT_EQ(GetNextDlgTabItem(top, window.ListView1, FALSE), window.RBtnLargeIcon);
    EXPECT_EQ(GetNextDlgTabItem(top, window.RBtnLargeIcon, FALSE), window.RBtn8bit);
    EXPECT_EQ(GetNextDlgTabItem(top, window.RBtn8bit, FALSE), window.ListView1);

    // Checking another button in each group moves the tab stop along with the check.
    SendMessageW(window.RBtnSmallIcon, BM_CLICK, 0, 0);
    SendMessageW(window.RBtn24bit, BM_CLICK, 0, 0);
    EXPECT_EQ(GetNextDlgTabItem(top, window.ListView1, FALSE), window.RBtnSmallIcon);
    EXPECT_EQ(GetNextDlgTabItem(top, window.RBtnSmallIcon, FALSE), window.RBtn24bit);
    EXPECT_EQ(GetNextDlgTabItem(top, window.RBtn24bit, FALSE), window.ListView1);
}

TEST_F(FormFixture, ShowingTheWindowFocusesTheListAndActivatingItAgainFocusesWhatHadTheFocus)
{
    winui::TForm1 &window = Make();
    ShowWindow(window.Handle(), SW_SHOW);
    SetForegroundWindow(window.Handle());
    // Flush delivers the activation, which must hand the focus to the list.
    Flush();
    EXPECT_EQ(GetFocus(), window.ListView1);

    SetFocus(window.RBtn8bit);
    // Another window takes the activation, then the user comes back.
    const HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50,
        nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(other);
    SetActiveWindow(other);
    Flush();
    // The popup must really have taken the focus, so the last check proves it was restored rather
    // than never lost.
    ASSERT_NE(GetFocus(), window.RBtn8bit);
    SetActiveWindow(window.Handle());
    Flush();
    EXPECT_EQ(GetFocus(), window.RBtn8bit);
    DestroyWindow(other);
}

TEST_F(FormFixture, ListFillsWhatThePanelAndTheStatusBarLeaveWhenTheWindowIsResized)
{
    winui::TForm1 &window = Make();
    // A 700 by 500 client area turned into the window size these styles need.
    RECT outer { 0, 0, 700, 500 };
    AdjustWindowRectEx(&outer, static_cast<DWORD>(StyleOf(window.Handle())), FALSE,
        static_cast<DWORD>(GetWindowLongPtrW(window.Handle(), GWL_EXSTYLE)));
    SetWindowPos(window.Handle(), nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client;
    GetClientRect(window.Handle(), &client);
    ASSERT_EQ(client.right, 700);
    ASSERT_EQ(client.bottom, 500);

    const RECT panel = ClientRectOf(window.Panel1);
    const RECT list = ClientRectOf(window.ListView1);
    const RECT status = ClientRectOf(window.StatusBar1);
    EXPECT_EQ(panel.right - panel.left, 700);
    // The top panel keeps its 85 pixels and the status bar its 19; the list takes the height
    // between them at full width.
    EXPECT_EQ(panel.bottom - panel.top, 85);
    EXPECT_EQ(status.top, 500 - 19);
    EXPECT_EQ(status.right - status.left, 700);
    EXPECT_EQ(list.top, 85);
    EXPECT_EQ(list.bottom, 500 - 19);
    EXPECT_EQ(list.right - list.left, 700);
    // The controls on the panel keep their places.
    EXPECT_EQ(ClientRectOf(window.SBtnReload).left, 468);
}

TEST_F(FormFixture, SpeedButtonsTakeTheirGlyphsFromTheResourcesAndDoWithoutMissingOnes)
{
    // The test program carries "SAVEBMP" (8 x 4) only.
    const winui::TForm1 &window = Make();
    const auto glyph
        = reinterpret_cast<HBITMAP>(SendMessageW(window.SBtnSaveBmp, BM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_TRUE(glyph);
    BITMAP described {};
    ASSERT_TRUE(GetObjectW(glyph, sizeof described, &described));
    EXPECT_EQ(described.bmWidth, 8);
    EXPECT_EQ(described.bmHeight, 4);
    // Buttons whose glyph resource is absent carry no bitmap and fall back to showing their text.
    for (const HWND button : { window.SBtnSaveIcon, window.SBtnReload }) {
        EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_BITMAP, 0), 0);
        EXPECT_FALSE(TextOf(button).empty());
    }
}

} // namespace

TEST_F(FormFixture, GroupBoxesPaintTheirOwnBackground)
{
    // Their parent clips its children, so a group box that left its background alone would show
    // whatever was there before (black on a fresh screen).
    winui::TForm1 &window = Make();
    for (HWND box : { window.GroupBox1, window.GroupBox2 }) {
        RECT client;
        GetClientRect(box, &client);
        // Each box draws onto its own canvas, filled black first, so any pixel it leaves unpainted
        // stays black.
        const Canvas canvas(client.right, client.bottom);
        const HDC memory = canvas.Dc();
        FillRect(memory, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        // A nonzero answer to WM_ERASEBKGND says the box erased its background itself, and the
        // centre pixel must then be the button face colour.
        EXPECT_NE(SendMessageW(box, WM_ERASEBKGND, reinterpret_cast<WPARAM>(memory), 0), 0);
        EXPECT_EQ(
            GetPixel(memory, client.right / 2, client.bottom / 2), GetSysColor(COLOR_BTNFACE));
    }
}
