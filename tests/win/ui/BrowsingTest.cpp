// The start and the browsing handlers, driven by the messages the user's actions send.
#include "FormFixture.h"

#include <stdexcept>
#include <vector>

namespace {

using namespace wintest;

// The caption expected in the large view: the index, a carriage return, then the type name, which
// is empty for odd indices; 3 gives "3\r" and 4 gives "4\rType 4".
std::wstring LargeCaption(int index)
{
    std::string name = index % 2 ? std::string() : "Type " + std::to_string(index);
    return std::to_wstring(index) + L"\r" + std::wstring(name.begin(), name.end());
}

// The messages of interest that a list view is sent, in order.
struct Sent
{
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One record for the whole process; RecordWhatTheListIsSent clears it before each use.
std::vector<Sent> &SentToList()
{
    static std::vector<Sent> sent;
    return sent;
}

// A subclass procedure that records the two messages of interest and passes every message on
// unchanged.
LRESULT CALLBACK RecordSent(
    HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id, DWORD_PTR)
{
    if (message == WM_SETREDRAW || message == LVM_SETIMAGELIST)
        SentToList().push_back({ message, wParam, lParam });
    // The subclass removes itself on WM_NCDESTROY, the last message a window gets, so nothing is
    // left on a destroyed list view.
    if (message == WM_NCDESTROY)
        RemoveWindowSubclass(window, RecordSent, id);
    return DefSubclassProc(window, message, wParam, lParam);
}

void RecordWhatTheListIsSent(HWND list)
{
    SentToList().clear();
    // Subclassing again with the same procedure and id 1 replaces the earlier hook instead of
    // stacking a second one.
    SetWindowSubclass(list, RecordSent, 1, 0);
}

struct PanelCase
{
    int iconSize;
    // Panel2 is icon size plus 4 pixels square, with its left fixed at 56 and its top centring it
    // in Panel1's 85-pixel height.
    RECT expected; // Panel2's left, top, right, bottom in Panel1
};

class PreviewPanelTest : public FormFixture, public ::testing::WithParamInterface<PanelCase>
{
};

TEST_P(PreviewPanelTest, FormCreateFitsThePreviewPanelToTheIconSize)
{
    const PanelCase &row = GetParam();
    const winui::TForm1 &window = Make({ row.iconSize, row.iconSize });
    EXPECT_EQ(window.IconWidth(), row.iconSize);
    EXPECT_EQ(window.IconHeight(), row.iconSize);
    const RECT panel = ClientRectOf(window.Panel2);
    EXPECT_EQ(panel.left, row.expected.left);
    EXPECT_EQ(panel.top, row.expected.top);
    EXPECT_EQ(panel.right, row.expected.right);
    EXPECT_EQ(panel.bottom, row.expected.bottom);
    // The picture fills the panel inside its bevel.
    const RECT image = ClientRectOf(window.Image1);
    EXPECT_EQ(image.left, 1);
    EXPECT_EQ(image.top, 1);
    // The picture is 2 pixels larger than the icon and stands 1 pixel in, so with the panel's 4
    // extra pixels a 1-pixel border remains on each side.
    EXPECT_EQ(image.right - image.left, row.iconSize + 2);
    EXPECT_EQ(image.bottom - image.top, row.iconSize + 2);
}

// (85 - 36) / 2 = 24; (85 - 52) / 2 = 16; (85 - 100) / 2 truncates -7.5 to -7, not -8.
INSTANTIATE_TEST_SUITE_P(IconSizes, PreviewPanelTest,
    ::testing::Values(PanelCase { 32, { 56, 24, 92, 60 } }, PanelCase { 48, { 56, 16, 108, 68 } },
        PanelCase { 96, { 56, -7, 156, 93 } }));

TEST_F(FormFixture, FormCreatesPlacesAreNotScaledButPanel1sHeightIs)
{
    // At a text height of 16 Panel1 is 105 high: the 36-pixel panel stands at (105 - 36) / 2.
    const winui::TForm1 &window = Make({ 32, 32 }, 16);
    // Panel1's height is scaled: Scaled(85, 16) gives (85 * 16 + 6) / 13 = 105.
    ASSERT_EQ(ClientRectOf(window.Panel1).bottom, design::Scaled(85, 16));
    const RECT panel = ClientRectOf(window.Panel2);
    EXPECT_EQ(panel.left, 56);
    EXPECT_EQ(panel.right - panel.left, 36);
    EXPECT_EQ(panel.bottom - panel.top, 36);
    // Panel2 is still centred in the scaled height, truncated: (105 - 36) / 2 = 34.
    EXPECT_EQ(panel.top, (design::Scaled(85, 16) - 36) / 2);
}

TEST_F(FormFixture, SystemIconSizeIsReadWhenNoneIsGiven)
{
    winui::FormSetup setup = Setup();
    // With no size given the form falls back to the system's icon metrics.
    setup.iconSize.reset();
    const winui::TForm1 &window = Make(setup);
    EXPECT_EQ(window.IconWidth(), GetSystemMetrics(SM_CXICON));
    EXPECT_EQ(window.IconHeight(), GetSystemMetrics(SM_CYICON));
}

// The picture's size, and the panel height and top expected after previewing it.
struct GrowCase
{
    int pictureSize;
    int height;
    int top;
};

class PreviewGrowthTest : public FormFixture, public ::testing::WithParamInterface<GrowCase>
{
};

TEST_P(PreviewGrowthTest, ALargerPictureGrowsThePanelAndCentresItAgain)
{
    const GrowCase &row = GetParam();
    // The large list is replaced before Make so the form is built on three pictures of this size.
    large = std::make_unique<TestImageList>(row.pictureSize, 3);
    winui::TForm1 &window = Make({ 32, 32 });
    Pick(window, 1);
    ASSERT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
    EXPECT_EQ(window.PreviewShown().height, row.pictureSize);
    const RECT panel = ClientRectOf(window.Panel2);
    EXPECT_EQ(panel.left, 56);
    EXPECT_EQ(panel.bottom - panel.top, row.height);
    EXPECT_EQ(panel.right - panel.left, row.height);
    EXPECT_EQ(panel.top, row.top);
}

// A 32-pixel picture leaves the 36-pixel panel; 48 gives 52 at 16; 100 gives 104 at -9
// (-19 / 2 truncated toward zero, not -10).
INSTANTIATE_TEST_SUITE_P(PictureSizes, PreviewGrowthTest,
    ::testing::Values(GrowCase { 32, 36, 24 }, GrowCase { 48, 52, 16 }, GrowCase { 100, 104, -9 }));

TEST_F(FormFixture, PreviewPanelNeverShrinks)
{
    large = std::make_unique<TestImageList>(48, 3);
    winui::TForm1 &window = Make();
    Pick(window, 0);
    // Switching to small icons and picking again shows a 16-pixel picture, which must leave the
    // 52-pixel panel as it was.
    SendMessageW(window.RBtnSmallIcon, BM_CLICK, 0, 0);
    Pick(window, 0);
    EXPECT_EQ(window.PreviewShown().height, 16);
    const RECT panel = ClientRectOf(window.Panel2);
    EXPECT_EQ(panel.bottom - panel.top, 52);
    EXPECT_EQ(panel.right - panel.left, 52);
}

TEST_F(FormFixture, LargeFillGivesOneItemPerPictureCaptionedWithIndexAndTypeName)
{
    winui::TForm1 &window = Make();
    ASSERT_EQ(ItemCount(window.ListView1), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ItemText(window.ListView1, i), LargeCaption(i));
        EXPECT_EQ(ItemImage(window.ListView1, i), i);
    }
    // Type names are fetched in index order, so the last one stored is that of index 4.
    EXPECT_EQ(window.TypeName(), "Type 4"); // the last one fetched
    EXPECT_EQ(SelectedItem(window.ListView1), -1);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Empty);
}

TEST_F(FormFixture, BothListsAreGivenToTheListViewAlsoWhenTheShellGaveNone)
{
    small.reset();
    winui::FormSetup setup = Setup();
    const auto shellList = setup.imageList;
    // Asked for while the window is built: the list view exists by then.
    setup.imageList = [shellList](bool isSmall) {
        if (!isSmall)
            RecordWhatTheListIsSent(winui::Form1->ListView1);
        return shellList(isSmall);
    };
    // The recorder is installed when the large list is asked for, so both LVM_SETIMAGELIST
    // messages of construction are caught.
    Make(setup);
    std::vector<Sent> given;
    for (const Sent &sent : SentToList()) {
        if (sent.message == LVM_SETIMAGELIST)
            given.push_back(sent);
    }
    // Exactly two lists are given, the large one first; the small one is still sent, as a null
    // list.
    ASSERT_EQ(given.size(), 2u);
    EXPECT_EQ(given[0].wParam, static_cast<WPARAM>(LVSIL_NORMAL));
    EXPECT_EQ(given[0].lParam, reinterpret_cast<LPARAM>(large->Handle()));
    EXPECT_EQ(given[1].wParam, static_cast<WPARAM>(LVSIL_SMALL));
    EXPECT_EQ(given[1].lParam, 0);
}

TEST_F(FormFixture, AFillTurnsRedrawingOffAndOnAgainAlsoWhenItFails)
{
    bool failing = false;
    winui::FormSetup setup = Setup();
    // While failing is set, fetching index 2 throws, so a fill stops after items 0 and 1.
    setup.typeName = [&failing](int index) {
        if (failing && index == 2)
            throw std::runtime_error("No type name");
        return TypeNameOf(index);
    };
    winui::TForm1 &window = Make(setup);
    const auto redraws = [] {
        std::vector<WPARAM> seen;
        for (const Sent &sent : SentToList()) {
            if (sent.message == WM_SETREDRAW)
                seen.push_back(sent.wParam);
        }
        return seen;
    };

    // The recorder goes on only after Make, so construction's own fill is not counted.
    RecordWhatTheListIsSent(window.ListView1);
    SendMessageW(window.SBtnReload, BM_CLICK, 0, 0);
    // Redrawing is turned off before the items are added and on again afterwards, exactly once
    // each.
    EXPECT_EQ(redraws(), (std::vector<WPARAM> { FALSE, TRUE }));
    EXPECT_EQ(ItemCount(window.ListView1), 5);

    failing = true;
    SentToList().clear();
    SendMessageW(window.SBtnReload, BM_CLICK, 0, 0);
    EXPECT_EQ(redraws(), (std::vector<WPARAM> { FALSE, TRUE }));
    ASSERT_EQ(dialogs.applicationErrors.size(), 1u);
    EXPECT_EQ(dialogs.applicationErrors[0], L"No type name.");
    // Redrawing comes back even though the fill threw, and the error reaches the application box
    // with its full stop added.
    EXPECT_EQ(ItemCount(window.ListView1), 2); // the items added before the failure
}

TEST_F(FormFixture, ListViewSharesTheImageListsAndLeavesThemAlive)
{
    winui::TForm1 &window = Make();
    EXPECT_EQ(SendMessageW(window.ListView1, LVM_GETIMAGELIST, LVSIL_NORMAL, 0),
        reinterpret_cast<LRESULT>(large->Handle()));
    EXPECT_EQ(SendMessageW(window.ListView1, LVM_GETIMAGELIST, LVSIL_SMALL, 0),
        reinterpret_cast<LRESULT>(small->Handle()));
    // The list view only shares the lists: destroying the form must leave their five images in
    // place.
    EXPECT_TRUE(window.LargeImages().ShareImages());
    EXPECT_EQ(window.LargeImages().Width(), 32);
    EXPECT_EQ(window.SmallImages().Width(), 16);
    form.reset();
    EXPECT_EQ(ImageList_GetImageCount(large->Handle()), 5);
    EXPECT_EQ(ImageList_GetImageCount(small->Handle()), 5);
}

TEST_F(FormFixture, WithoutStandInsTheShellsListsAndTypeNamesFillTheList)
{
    winui::FormSetup setup = Setup();
    setup.imageList = nullptr;
    setup.typeName = nullptr;
    winui::TForm1 &window = Make(setup);
    const HIMAGELIST shellList = winshell::SystemImageList(false);
    // The item count equals the shell list's image count, or zero if the shell gave no list.
    ASSERT_EQ(ItemCount(window.ListView1), shellList ? ImageList_GetImageCount(shellList) : 0);
    for (int i = 0; i < ItemCount(window.ListView1); ++i) {
        const std::string name = winshell::TypeName(i);
        wchar_t wide[128] = {};
        // The ANSI type name is widened through the current code page into a 128-character buffer
        // to build the expected caption.
        MultiByteToWideChar(CP_ACP, 0, name.c_str(), -1, wide, 128);
        EXPECT_EQ(ItemText(window.ListView1, i), std::to_wstring(i) + L"\r" + wide);
    }
    // The shell's list outlives the window.
    form.reset();
    if (shellList) {
        EXPECT_GT(ImageList_GetImageCount(shellList), 0);
    }
}

TEST_F(FormFixture, TheSecondPressOfADoubleClickPreviewsToo)
{
    winui::TForm1 &window = Make();
    Select(window.ListView1, 4);
    // A right double-click shows the About box once, as a single right press would.
    SendMessageW(window.ListView1, WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(2, 2));
    Flush();
    EXPECT_EQ(dialogs.aboutShown, 1);
    RECT bounds {};
    // LVM_GETITEMRECT reads which part of the item to measure from left, so LVIR_ICON must be set
    // first.
    bounds.left = LVIR_ICON;
    SendMessageW(window.ListView1, LVM_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&bounds));
    const LPARAM at
        = MAKELPARAM((bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2);
    // The release is queued before the double-click is sent, so it is already waiting while the
    // list view handles the press.
    PostMessageW(window.ListView1, WM_LBUTTONUP, 0, at);
    SendMessageW(window.ListView1, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    Flush();
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
}

TEST_F(FormFixture, WithoutListsTheListStaysEmptyAndALeftPressDoesNothing)
{
    large.reset();
    small.reset();
    winui::TForm1 &window = Make();
    EXPECT_EQ(ItemCount(window.ListView1), 0);
    EXPECT_EQ(SendMessageW(window.ListView1, LVM_GETIMAGELIST, LVSIL_NORMAL, 0), 0);
    // Index -1 presses where no item stands.
    Press(window.ListView1, winui::MouseButton::Left, -1);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Empty);
    SendMessageW(window.RBtnSmallIcon, BM_CLICK, 0, 0);
    EXPECT_EQ(ItemCount(window.ListView1), 0);
}

// Small icons switch the view to a plain list whose captions are only the index numbers.
TEST_F(FormFixture, SmallShowsTheListViewWithNumbersAndLargeBringsBackIconsAndTypeNames)
{
    winui::TForm1 &window = Make();
    Pick(window, 2);
    ASSERT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);

    SendMessageW(window.RBtnSmallIcon, BM_CLICK, 0, 0);
    EXPECT_EQ(StyleOf(window.ListView1) & LVS_TYPEMASK, LVS_LIST);
    ASSERT_EQ(ItemCount(window.ListView1), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ItemText(window.ListView1, i), std::to_wstring(i));
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Empty);
    EXPECT_EQ(SelectedItem(window.ListView1), -1);

    // Large icons bring back the icon view and the full captions with type names.
    SendMessageW(window.RBtnLargeIcon, BM_CLICK, 0, 0);
    EXPECT_EQ(StyleOf(window.ListView1) & LVS_TYPEMASK, LVS_ICON);
    EXPECT_EQ(ItemText(window.ListView1, 3), LargeCaption(3));
}

TEST_F(FormFixture, ReloadReadsTheCountAnewKeepsTheViewAndClearsThePreview)
{
    winui::TForm1 &window = Make();
    Pick(window, 1);
    // Two more pictures make seven, so a count of seven shows the count was read again.
    large->Add(2);
    SendMessageW(window.SBtnReload, BM_CLICK, 0, 0);
    EXPECT_EQ(ItemCount(window.ListView1), 7);
    EXPECT_EQ(ItemText(window.ListView1, 6), LargeCaption(6));
    EXPECT_EQ(StyleOf(window.ListView1) & LVS_TYPEMASK, LVS_ICON);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Empty);
    EXPECT_EQ(SelectedItem(window.ListView1), -1);
}

// The extra picture would make six items if the list were filled again; five shows the click ran
// nothing.
TEST_F(FormFixture, ClickingTheCheckedSizeRunsNothing)
{
    winui::TForm1 &window = Make();
    Pick(window, 1);
    large->Add(1);
    SendMessageW(window.RBtnLargeIcon, BM_CLICK, 0, 0);
    EXPECT_EQ(ItemCount(window.ListView1), 5); // not filled again
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
}

TEST_F(FormFixture, AnArrowKeyChecksTheNextSizeAndRebuildsTheListOnce)
{
    int fetched = 0;
    winui::FormSetup setup = Setup();
    setup.typeName = [&fetched](int index) {
        ++fetched;
        return TypeNameOf(index);
    };
    winui::TForm1 &window = Make(setup);
    ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
    SetFocus(window.RBtnLargeIcon);
    ASSERT_EQ(GetFocus(), window.RBtnLargeIcon);
    // The counter is reset after construction's own fill, so only the fill caused by the key is
    // counted.
    fetched = 0;

    // PreTranslateMessage must claim the arrow key, moving focus and check to the small-icon
    // button.
    MSG message { window.RBtnLargeIcon, WM_KEYDOWN, VK_DOWN, 0, 0, {} };
    EXPECT_TRUE(window.PreTranslateMessage(message));
    Flush();
    EXPECT_EQ(GetFocus(), window.RBtnSmallIcon);
    EXPECT_EQ(SendMessageW(window.RBtnSmallIcon, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(window.RBtnLargeIcon, BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(StyleOf(window.ListView1) & LVS_TYPEMASK, LVS_LIST);
    EXPECT_EQ(fetched, 5); // one fill
    // The tab stop moves to the newly checked button and leaves the other.
    EXPECT_TRUE(StyleOf(window.RBtnSmallIcon) & WS_TABSTOP);
    EXPECT_FALSE(StyleOf(window.RBtnLargeIcon) & WS_TABSTOP);
}

TEST_F(FormFixture, AltRPressesReloadWithoutMovingTheFocus)
{
    winui::TForm1 &window = Make();
    ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
    SetFocus(window.ListView1);
    const HWND focused = GetFocus();
    large->Add(1);
    // Bit 29 of lParam marks Alt held down, making this an Alt+R keystroke.
    MSG message { window.ListView1, WM_SYSCHAR, L'r', 0x20000000, 0, {} };
    EXPECT_TRUE(window.PreTranslateMessage(message));
    EXPECT_EQ(ItemCount(window.ListView1), 6);
    EXPECT_EQ(GetFocus(), focused);
}

TEST_F(FormFixture, SpeedButtonsNeverTakeTheFocus)
{
    winui::TForm1 &window = Make();
    ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
    SetFocus(window.ListView1);
    const HWND focused = GetFocus();
    large->Add(1);
    // Pressed and released at (10, 10), inside the button, which counts as a press and reloads to
    // six items.
    ClickAt(window.SBtnReload, { 10, 10 });
    EXPECT_EQ(ItemCount(window.ListView1), 6); // released over it: pressed
    EXPECT_EQ(GetFocus(), focused);
    // DLGC_STATIC makes dialog navigation treat the button as a label, so it is never given the
    // focus.
    EXPECT_EQ(SendMessageW(window.SBtnReload, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(FormFixture, ASpeedButtonReleasedElsewhereIsNotPressed)
{
    winui::TForm1 &window = Make();
    large->Add(1);
    // Pressed at x 10 and released at x 200, outside the button, so no reload runs and the count
    // stays 5.
    SendMessageW(window.SBtnReload, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    SendMessageW(window.SBtnReload, WM_LBUTTONUP, 0, MAKELPARAM(200, 10));
    EXPECT_EQ(ItemCount(window.ListView1), 5);
}

TEST_F(FormFixture, LeftPressPreviewsTheSelectedPictureAtTheCurrentSize)
{
    winui::TForm1 &window = Make();
    Pick(window, 3);
    EXPECT_EQ(SelectedItem(window.ListView1), 3);
    const winui::Preview shown = window.PreviewShown();
    EXPECT_EQ(shown.kind, winui::Preview::Kind::Bitmap);
    EXPECT_EQ(shown.width, 32);
    EXPECT_EQ(shown.height, 32);
}

// The list view's own handling selects the item under the press before the form's handler previews
// it.
TEST_F(FormFixture, ALeftPressHasSelectedThePictureUnderItByTheTimeTheHandlerRuns)
{
    winui::TForm1 &window = Make();
    ASSERT_EQ(SelectedItem(window.ListView1), -1);
    Press(window.ListView1, winui::MouseButton::Left, 3);
    EXPECT_EQ(SelectedItem(window.ListView1), 3);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
}

// A press leaving nothing selected must not clear the current preview.
TEST_F(FormFixture, LeftPressWithoutSelectionKeepsThePreview)
{
    winui::TForm1 &window = Make();
    Pick(window, 3);
    // A press on the empty corner leaves nothing selected.
    Press(window.ListView1, winui::MouseButton::Left, -1);
    ASSERT_EQ(SelectedItem(window.ListView1), -1);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
}

TEST_F(FormFixture, RightPressShowsAboutAndChangesNothingElse)
{
    winui::TForm1 &window = Make();
    Pick(window, 2);
    Press(window.ListView1, winui::MouseButton::Right, -1);
    EXPECT_EQ(dialogs.aboutShown, 1);
    EXPECT_EQ(ItemCount(window.ListView1), 5);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
    // A middle press does nothing: the About count and the preview stay as they were.
    Press(window.ListView1, winui::MouseButton::Middle, -1);
    EXPECT_EQ(dialogs.aboutShown, 1);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
}

class DepthChangeTest : public FormFixture, public ::testing::WithParamInterface<int>
{
};

TEST_P(DepthChangeTest, ClearsThePreviewAndTheSelection)
{
    winui::TForm1 &window = Make();
    Pick(window, 2);
    ASSERT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
    // Each parameter changes the colour depth a different way: 4 and 24 click their buttons, 0
    // clicks the group box itself.
    switch (GetParam()) {
    case 4:
        SendMessageW(window.RBtn4bit, BM_CLICK, 0, 0);
        break;
    case 24:
        SendMessageW(window.RBtn24bit, BM_CLICK, 0, 0);
        break;
    // At (5, 62) the click lands on the group box below its buttons.
    default: // the group box itself, below its buttons
        ClickAt(window.GroupBox2, { 5, 62 });
        break;
    }
    EXPECT_EQ(SelectedItem(window.ListView1), -1);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Empty);
    EXPECT_EQ(ItemCount(window.ListView1), 5);
}

INSTANTIATE_TEST_SUITE_P(Sources, DepthChangeTest, ::testing::Values(4, 24, 0));

TEST_F(FormFixture, DoubleClickingTheDepthGroupClearsOnceAndLeavesNeitherCaptureNorFocusBehind)
{
    winui::TForm1 &window = Make();
    ShowWindow(window.Handle(), SW_SHOWNOACTIVATE);
    Pick(window, 2);
    SetFocus(window.ListView1);
    const LPARAM at = MAKELPARAM(5, 62);
    // The first click, down and up, clears the preview.
    SendMessageW(window.GroupBox2, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(window.GroupBox2, WM_LBUTTONUP, 0, at);
    ASSERT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Empty);
    // The second press: the first click cleared the preview; a new pick shows whether it runs
    // again.
    Pick(window, 3);
    SetFocus(window.ListView1);
    // The second press of a double-click arrives as WM_LBUTTONDBLCLK; it must not clear again, so
    // the new pick survives.
    SendMessageW(window.GroupBox2, WM_LBUTTONDBLCLK, MK_LBUTTON, at);
    SendMessageW(window.GroupBox2, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
    EXPECT_EQ(SelectedItem(window.ListView1), 3);
    // No mouse capture may be left and the focus must stay on the list view after the
    // double-click.
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(GetFocus(), window.ListView1);
}

// Clicking the already checked 8-bit button and the size group box must leave the selection and
// preview alone.
TEST_F(FormFixture, ClickingTheCheckedDepthOrTheSizeGroupRunsNothing)
{
    winui::TForm1 &window = Make();
    Pick(window, 2);
    SendMessageW(window.RBtn8bit, BM_CLICK, 0, 0);
    ClickAt(window.GroupBox1, { 5, 62 });
    EXPECT_EQ(SelectedItem(window.ListView1), 2);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
}

// Save, reload and the size change each leave the status bar empty.
TEST_F(FormFixture, StatusBarShowsNothingAfterEveryCommand)
{
    winui::TForm1 &window = Make();
    SendMessageW(window.SBtnSaveBmp, BM_CLICK, 0, 0);
    SendMessageW(window.SBtnReload, BM_CLICK, 0, 0);
    SendMessageW(window.RBtnSmallIcon, BM_CLICK, 0, 0);
    EXPECT_EQ(GetWindowTextLengthW(window.StatusBar1), 0);
    // The simple-mode text is read separately from the window text; its length is the low word of
    // the result.
    EXPECT_EQ(LOWORD(SendMessageW(window.StatusBar1, SB_GETTEXTLENGTHW, 0, 0)), 0);
}

} // namespace
