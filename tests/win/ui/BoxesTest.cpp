// The message boxes, read back from inside their loops, and the application title's rule.
#include "ModalSteps.h"
#include "TestWindows.h"
#include "ThreadDialog.h"

#include "winui/Boxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// One executable path and the title expected from it.
struct TitleRow
{
    std::wstring path;
    std::wstring title;
};

class ApplicationTitleTest : public ::testing::TestWithParam<TitleRow>
{
};

TEST_P(ApplicationTitleTest, IsTheFileNameToItsFirstPeriodLowerCasedAfterTheFirstLetter)
{
    EXPECT_EQ(winui::ApplicationTitleFromPath(GetParam().path), GetParam().title);
}

// Only the file name counts, so a period in a folder does not cut it; forward slashes separate
// too; a name with no period stays whole; a leading digit is kept; non-ASCII letters are lowered
// too; a bare extension or an empty path gives an empty title; a prefixed path past 260 characters
// still works.
INSTANTIATE_TEST_SUITE_P(Boxes, ApplicationTitleTest,
    ::testing::Values(TitleRow { L"C:\\x\\GLIMMERDECK.EXE", L"Glimmerdeck" },
        TitleRow { L"glimmerdeck.exe", L"Glimmerdeck" },
        TitleRow { L"C:\\dotted.folder\\a.b.exe", L"A" },
        TitleRow { L"\\\\?\\C:\\" + std::wstring(300, L'd') + L"\\LongPath.exe", L"Longpath" },
        TitleRow { L"C:\\bin\\ToolName", L"Toolname" },
        TitleRow { L"C:/forward/Slashed.Exe", L"Slashed" }, TitleRow { L"aBC.exe", L"Abc" },
        TitleRow { L"7ZIP.exe", L"7zip" },
        TitleRow { L"\u00C4\u00D6\u00DC.exe", L"\u00C4\u00F6\u00FC" },
        TitleRow { L"C:\\x\\.exe", L"" }, TitleRow { L"", L"" }));

TEST(ApplicationTitle, IsThisProgramsName)
{
    // Taken from the running executable's path, so it changes if the test binary is renamed.
    EXPECT_EQ(winui::ApplicationTitle(), L"Winparts_tests");
}

// A message and the text a box shows for it.
struct StopRow
{
    std::wstring message;
    std::wstring shown;
};

class FullStopTest : public ::testing::TestWithParam<StopRow>
{
};

TEST_P(FullStopTest, IsAppendedAfterACharacterSortingAfterThePeriod)
{
    EXPECT_EQ(winui::WithFullStop(GetParam().message), GetParam().shown);
}

// The period is appended only after a character whose code is above that of '.': '1' (0x31) gets
// one, while '!' (0x21) and ')' (0x29) sort before it and get none; an empty message stays empty.
INSTANTIATE_TEST_SUITE_P(Boxes, FullStopTest,
    ::testing::Values(StopRow { L"Cannot create file C:\\a.bmp", L"Cannot create file C:\\a.bmp." },
        StopRow { L"Stream write error", L"Stream write error." }, StopRow { L"ends.", L"ends." },
        StopRow { L"ends!", L"ends!" }, StopRow { L"(ends)", L"(ends)" },
        StopRow { L"code 1", L"code 1." }, StopRow { L"", L"" }));

// What the step reads from inside the box's loop; found stays false if no box of the thread was
// seen.
struct BoxSeen
{
    bool found = false;
    std::wstring caption;
    std::vector<std::wstring> texts;
    bool icon = false;
    RECT place {};
    bool ownerEnabled = true;
};

// Shows a box with `show` and reads it from inside its loop; then Esc closes it.
BoxSeen ReadBox(const std::function<void()> &show, std::size_t &ran)
{
    // A second window of the same thread, showing whether the box disables the thread's other
    // windows while it is open.
    const OwnerWindow other;
    BoxSeen seen;
    {
        // The last action posts OK to the thread's dialog, closing a box that Esc left open.
        ModalSteps steps({
                             [&] {
                                 const HWND box = FindThreadDialog();
                                 seen.found = box != nullptr;
                                 seen.caption = TextOf(box);
                                 seen.texts = StaticTexts(box);
                                 seen.icon = ShowsIcon(box);
                                 GetWindowRect(box, &seen.place);
                                 seen.ownerEnabled = IsWindowEnabled(other.Get());
                                 // Esc is posted rather than sent, so the box closes through its
                                 // own loop after this step returns.
                                 PostMessageW(box, WM_KEYDOWN, VK_ESCAPE, 1);
                             },
                             [] {}, // runs only if Esc left the box open
                         },
            [] { PostMessageW(FindThreadDialog(), WM_COMMAND, IDOK, 0); });
        show();
        // Read after show returns; one step run means Esc alone closed the box.
        ran = steps.Ran();
    }
    // Once the box is gone, the other window must take input again.
    EXPECT_TRUE(IsWindowEnabled(other.Get()));
    return seen;
}

bool Holds(const std::vector<std::wstring> &texts, const std::wstring &text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

void ExpectCentredOnScreen(const RECT &place)
{
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Centres are compared within 2 pixels to absorb the halving of odd widths and heights.
    EXPECT_NEAR((place.left + place.right) / 2, screenWidth / 2, 2);
    EXPECT_NEAR((place.top + place.bottom) / 2, screenHeight / 2, 2);
}

TEST(Boxes, ErrorBoxIsCaptionedErrorWithItsIconCentredTaskModalAndEscClosesIt)
{
    std::size_t ran = 0;
    const BoxSeen seen = ReadBox([] { winui::ShowErrorBox(L"No image selected !"); }, ran);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, L"Error");
    EXPECT_TRUE(Holds(seen.texts, L"No image selected !"));
    EXPECT_TRUE(seen.icon);
    EXPECT_FALSE(seen.ownerEnabled) << "other windows of the thread take no input";
    ExpectCentredOnScreen(seen.place);
    EXPECT_EQ(ran, 1u);
}

TEST(Boxes, ApplicationErrorIsCaptionedWithTheTitleAndEndsWithAFullStop)
{
    std::size_t ran = 0;
    const BoxSeen seen
        = ReadBox([] { winui::ShowApplicationError(L"Cannot create file C:\\a.bmp"); }, ran);
    ASSERT_TRUE(seen.found);
    // The caption is this program's title, built by the rule tested above.
    EXPECT_EQ(seen.caption, L"Winparts_tests");
    EXPECT_TRUE(Holds(seen.texts, L"Cannot create file C:\\a.bmp."));
    EXPECT_TRUE(seen.icon);
    EXPECT_FALSE(seen.ownerEnabled);
}

TEST(Boxes, StartupErrorIsCaptionedApplicationError)
{
    std::size_t ran = 0;
    const BoxSeen seen = ReadBox([] { winui::ShowStartupError(L"Out of system resources"); }, ran);
    ASSERT_TRUE(seen.found);
    EXPECT_EQ(seen.caption, L"Application Error");
    EXPECT_TRUE(Holds(seen.texts, L"Out of system resources"));
    EXPECT_TRUE(seen.icon);
}

} // namespace
