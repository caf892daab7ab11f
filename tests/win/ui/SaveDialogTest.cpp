// The save dialog's arguments as the commands set them, and the dialog driven from inside its
// loop.
#include "ModalSteps.h"
#include "TestWindows.h"
#include "ThreadDialog.h"

#include "winui/SaveDialog.h"

#include <cderr.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The strings of a double-NUL-terminated list.
std::vector<std::wstring> FilterStrings(const wchar_t *filter)
{
    std::vector<std::wstring> strings;
    // Each string is copied up to its NUL and the pointer then moves past that NUL. The loop stops
    // on the empty string that the list's second NUL makes, or at once on a null pointer, which
    // gives an empty vector. For "Text\0*.txt\0\0" it takes "Text", moves 5, takes "*.txt", moves
    // 6 and stops.
    for (const wchar_t *at = filter; at && *at; at += strings.back().size() + 1)
        strings.emplace_back(at);
    return strings;
}

// One instantiation holds the settings put on the dialog, the lpstrDefExt expected from them and
// the strings the '|'-separated filter should become. The rows expect ".bmp" to lose its dot and
// "txt" to stay as it is.
struct SettingsRow
{
    const wchar_t *title;
    const wchar_t *defaultExt;
    const wchar_t *filter;
    const wchar_t *extension;
    std::vector<std::wstring> pairs;
};

class SaveRequestTest : public ::testing::TestWithParam<SettingsRow>
{
};

TEST_P(SaveRequestTest, CarriesTheCommandsSettingsAndTheLastName)
{
    const SettingsRow &row = GetParam();
    winui::SaveDialog dialog;
    dialog.Title = row.title;
    dialog.DefaultExt = row.defaultExt;
    dialog.Filter = row.filter;
    dialog.FileName = L"C:\\pictures\\last one.bmp";
    const HWND owner = GetDesktopWindow();
    const winui::SaveFileRequest request(dialog, owner);
    const OPENFILENAMEW &arguments = request.Arguments();

    EXPECT_EQ(arguments.lStructSize, sizeof(OPENFILENAMEW));
    EXPECT_EQ(arguments.hwndOwner, owner);
    ASSERT_NE(arguments.lpstrTitle, nullptr);
    EXPECT_STREQ(arguments.lpstrTitle, row.title);
    EXPECT_EQ(FilterStrings(arguments.lpstrFilter), row.pairs);
    EXPECT_EQ(arguments.nFilterIndex, 1u);
    EXPECT_EQ(arguments.lpstrCustomFilter, nullptr);
    ASSERT_NE(arguments.lpstrDefExt, nullptr);
    EXPECT_STREQ(arguments.lpstrDefExt, row.extension);
    // Flags are compared whole, so any flag beyond these three fails here; the next line names the
    // overwrite prompt on its own.
    EXPECT_EQ(arguments.Flags, DWORD(OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER));
    EXPECT_EQ(arguments.Flags & OFN_OVERWRITEPROMPT, 0u);
    EXPECT_EQ(arguments.lpstrInitialDir, nullptr);
    ASSERT_NE(arguments.lpstrFile, nullptr);
    EXPECT_STREQ(arguments.lpstrFile, L"C:\\pictures\\last one.bmp");
    // The name buffer holds 32768 characters, not MAX_PATH.
    EXPECT_EQ(arguments.nMaxFile, 32768u);
}

INSTANTIATE_TEST_SUITE_P(SaveDialog, SaveRequestTest,
    ::testing::Values(
        SettingsRow { L"Save slected image to Bitmap File", L".bmp", L"Bitmap Files(*.bmp)|*.bmp",
            L"bmp", { L"Bitmap Files(*.bmp)", L"*.bmp" } },
        SettingsRow { L"Save slected image to Icon File", L".ico", L"Icon Files(*.ico)|*.ico",
            L"ico", { L"Icon Files(*.ico)", L"*.ico" } },
        SettingsRow { L"Two", L"txt", L"Text|*.txt|All|*.*", L"txt",
            { L"Text", L"*.txt", L"All", L"*.*" } }));

// A default dialog leaves title, filter and default extension null, so the system's own apply, and
// it leaves the name buffer empty.
TEST(SaveRequest, UnsetSettingsAreLeftToTheDialog)
{
    const winui::SaveDialog dialog;
    const winui::SaveFileRequest request(dialog, nullptr);
    EXPECT_EQ(request.Arguments().lpstrTitle, nullptr);
    EXPECT_EQ(request.Arguments().lpstrFilter, nullptr);
    EXPECT_EQ(request.Arguments().lpstrDefExt, nullptr);
    EXPECT_STREQ(request.Arguments().lpstrFile, L"");
}

TEST(SaveRequest, KeepsALongPathWhole)
{
    winui::SaveDialog dialog;
    // 7 + 1000 + 1 + 200 + 4 = 1212 characters, far past MAX_PATH (260) yet within the buffer.
    dialog.FileName
        = L"\\\\?\\C:\\" + std::wstring(1000, L'x') + L"\\" + std::wstring(200, L'y') + L".bmp";
    const winui::SaveFileRequest request(dialog, nullptr);
    EXPECT_EQ(request.FileName(), dialog.FileName);
    EXPECT_EQ(std::wstring(request.Arguments().lpstrFile), dialog.FileName);
}

TEST(SaveRequest, FileNameIsTheBufferUpToItsFirstNul)
{
    winui::SaveDialog dialog;
    dialog.FileName = L"C:\\a much longer first name.bmp";
    winui::SaveFileRequest request(dialog, nullptr);
    const std::wstring chosen = L"C:\\b.ico";
    // The shorter name is copied with its NUL over the longer one, and the old tail stays in the
    // buffer after that NUL; FileName must not include it.
    std::copy(chosen.c_str(), chosen.c_str() + chosen.size() + 1, request.Arguments().lpstrFile);
    EXPECT_EQ(request.FileName(), chosen);
}

TEST(SaveRequest, ErrorTextNamesTheCode)
{
    const std::string text = winui::SaveDialogErrorText(FNERR_INVALIDFILENAME);
    EXPECT_NE(text.find("0x3002"), std::string::npos) << text;
    EXPECT_NE(text.find("not valid"), std::string::npos) << text;
    // FNERR_INVALIDFILENAME is 0x3002 and CDERR_DIALOGFAILURE is 0xFFFF in cderr.h, and the text
    // must show the code in hex.
    EXPECT_NE(winui::SaveDialogErrorText(CDERR_DIALOGFAILURE).find("0xFFFF"), std::string::npos);
}

// The dialog itself: found from inside its loop, cancelled or given a name.
class SaveDialogShownTest : public ::testing::Test
{
protected:
    winui::SaveDialog dialog;
    std::wstring caption;
    std::size_t ran = 0;

    // The driver is made before the dialog runs, so its thread timer fires inside the dialog's
    // modal loop. If the loop outlasts the steps, IDCANCEL is posted to the dialog and Execute
    // returns false instead of hanging. Ran is read while the driver is still alive.
    bool Execute(std::vector<ModalSteps::Step> steps)
    {
        ModalSteps driver(
            std::move(steps), [] { PostMessageW(FindThreadDialog(), WM_COMMAND, IDCANCEL, 0); });
        const bool chosen = dialog.Execute(nullptr);
        ran = driver.Ran();
        return chosen;
    }

    // The settings the bitmap save command gives the dialog.
    void SetUp() override
    {
        dialog.Title = L"Save slected image to Bitmap File";
        dialog.DefaultExt = L".bmp";
        dialog.Filter = L"Bitmap Files(*.bmp)|*.bmp";
    }
};

std::wstring TempFolder()
{
    wchar_t folder[MAX_PATH + 1] {};
    // GetTempPathW's result ends in a backslash, so tests append names straight to it; on failure
    // the zeroed buffer gives an empty string.
    GetTempPathW(MAX_PATH + 1, folder);
    return folder;
}

TEST_F(SaveDialogShownTest, CancelKeepsTheLastName)
{
    dialog.FileName = TempFolder() + L"last.bmp";
    const std::wstring before = dialog.FileName;
    const bool chosen = Execute({
        [&] {
            caption = TextOf(FindThreadDialog());
            PostMessageW(FindThreadDialog(), WM_COMMAND, IDCANCEL, 0);
        },
    });
    EXPECT_FALSE(chosen);
    EXPECT_EQ(caption, L"Save slected image to Bitmap File");
    EXPECT_EQ(dialog.FileName, before);
}

TEST_F(SaveDialogShownTest, ANameWithoutExtensionGetsTheDefaultOne)
{
    const std::wstring folder = TempFolder();
    const bool chosen = Execute({
        [&] {
            const HWND box = FindThreadDialog();
            // The name goes into both cmb13 and edt1, so whichever of the two the dialog reads
            // holds it.
            SetDlgItemTextW(box, cmb13, (folder + L"chosen").c_str());
            SetDlgItemTextW(box, edt1, (folder + L"chosen").c_str());
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        },
    });
    EXPECT_TRUE(chosen);
    // A name with no extension gets ".bmp" from DefaultExt, so "chosen" becomes "chosen.bmp".
    EXPECT_EQ(dialog.FileName, folder + L"chosen.bmp");
}

} // namespace
