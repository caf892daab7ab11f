// The two save commands, pressed as the user presses them, their files read back by Windows'
// own LoadImageW and GetDIBits.
#include "FormFixture.h"

#include "TempFolder.h"

#include <filesystem>
#include <string>

namespace {

using namespace wintest;

// BM_CLICK presses the radio as the user does, so the window's click handling runs; BM_SETCHECK,
// used further down, only changes the check mark.
void Check(HWND radio)
{
    SendMessageW(radio, BM_CLICK, 0, 0);
}

class SaveFixture : public FormFixture
{
protected:
    // Paths under the test's own temporary folder, as the wide strings the fake dialog answers
    // with.
    std::wstring PathOf(const char *name) const { return folder.PathOf(name).wstring(); }
    testsupport::TempFolder folder;
};

TEST_F(SaveFixture, WithNothingSelectedBothButtonsSayNoImageSelected)
{
    winui::TForm1 &window = Make();
    SendMessageW(window.SBtnSaveBmp, BM_CLICK, 0, 0);
    SendMessageW(window.SBtnSaveIcon, BM_CLICK, 0, 0);
    // Each button shows its own error box and no save dialog opens.
    ASSERT_EQ(dialogs.errorBoxes.size(), 2u);
    EXPECT_EQ(dialogs.errorBoxes[0], L"No image selected !");
    EXPECT_EQ(dialogs.errorBoxes[1], L"No image selected !");
    EXPECT_TRUE(dialogs.saves.empty());
    EXPECT_TRUE(dialogs.applicationErrors.empty());
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Empty);
}

TEST_F(SaveFixture, WithNothingSelectedThePreviewOfAnEarlierPickStays)
{
    winui::TForm1 &window = Make();
    Pick(window, 2);
    // A press on the empty corner leaves nothing selected and the preview as it was.
    Press(window.ListView1, winui::MouseButton::Left, -1);
    ASSERT_EQ(SelectedItem(window.ListView1), -1);
    ASSERT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
    SendMessageW(window.SBtnSaveIcon, BM_CLICK, 0, 0);
    SendMessageW(window.SBtnSaveBmp, BM_CLICK, 0, 0);
    // Both presses fail although a picture is still shown: the commands go by the selection, not
    // by the preview.
    EXPECT_EQ(dialogs.errorBoxes.size(), 2u);
    EXPECT_TRUE(dialogs.saves.empty());
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Bitmap);
    EXPECT_EQ(window.PreviewShown().width, 32);
}

// depth names the radio to press and small says whether the small-icon radio is pressed first.
// bitsPerPixel and size are the bit count and side length the written file must have.
struct BitmapCase
{
    const char *depth; // the radio button's design name
    bool small;
    int bitsPerPixel;
    int size;
};

class SaveBitmapTest : public SaveFixture, public ::testing::WithParamInterface<BitmapCase>
{
};

TEST_P(SaveBitmapTest, WritesTheShownSizeAtTheChosenDepth)
{
    const BitmapCase &row = GetParam();
    winui::TForm1 &window = Make();
    if (row.small)
        Check(window.RBtnSmallIcon);
    Check(window.Control(row.depth));
    Pick(window, 2);
    const winui::Preview before = window.PreviewShown();
    // The fake dialog answers the next save with this path.
    dialogs.answer = PathOf("picture.bmp");
    SendMessageW(window.SBtnSaveBmp, BM_CLICK, 0, 0);

    ASSERT_TRUE(dialogs.applicationErrors.empty()) << dialogs.applicationErrors.front();
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].title, L"Save slected image to Bitmap File");
    EXPECT_EQ(dialogs.saves[0].defaultExt, L".bmp");
    EXPECT_EQ(dialogs.saves[0].filter, L"Bitmap Files(*.bmp)|*.bmp");
    EXPECT_EQ(dialogs.saveOwner, window.Handle());
    // The preview is left as it was.
    EXPECT_EQ(window.PreviewShown().kind, before.kind);

    // LR_CREATEDIBSECTION keeps the file's bit depth, so GetObjectW can fill a DIBSECTION whose
    // header gives that depth back; 0, 0 loads the file at its own size.
    const auto file = static_cast<HBITMAP>(LoadImageW(nullptr, PathOf("picture.bmp").c_str(),
        IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    ASSERT_TRUE(file);
    DIBSECTION section {};
    ASSERT_EQ(GetObjectW(file, sizeof section, &section), static_cast<int>(sizeof section));
    EXPECT_EQ(section.dsBm.bmWidth, row.size);
    EXPECT_EQ(section.dsBm.bmHeight, row.size);
    EXPECT_EQ(section.dsBmih.biBitCount, row.bitsPerPixel);

    if (row.bitsPerPixel == 24) {
        // The picture's own colour, read back through GetDIBits.
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = row.size;
        // A negative height asks for top-down rows, and 32 bits gives one uint32 per pixel laid
        // out as 0x00RRGGBB.
        info.bmiHeader.biHeight = -row.size;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(row.size * row.size));
        const HDC screen = GetDC(nullptr);
        EXPECT_EQ(GetDIBits(screen, file, 0, static_cast<UINT>(row.size), pixels.data(), &info,
                      DIB_RGB_COLORS),
            row.size);
        ReleaseDC(nullptr, screen);
        const COLORREF expected = TestImageList::Colour(2);
        // Index size*size/2 is the first pixel of the middle row: for 32 it is 512, which is row
        // 16, column 0.
        const std::uint32_t centre = pixels[static_cast<std::size_t>(row.size * row.size / 2)];
        // The COLORREF is rebuilt in the pixel's order, so RGB(255, 128, 0) becomes 0xFF8000; the
        // pixel's top byte is masked off.
        EXPECT_EQ(centre & 0xFFFFFFu,
            (std::uint32_t { GetRValue(expected) } << 16)
                | (std::uint32_t { GetGValue(expected) } << 8) | GetBValue(expected));
    }
    DeleteObject(file);
}

// Each depth is tried at both sides: 32 for the large pictures, and 16 once the small-icon radio
// is pressed.
INSTANTIATE_TEST_SUITE_P(Depths, SaveBitmapTest,
    ::testing::Values(BitmapCase { "RBtn4bit", false, 4, 32 },
        BitmapCase { "RBtn8bit", false, 8, 32 }, BitmapCase { "RBtn24bit", false, 24, 32 },
        BitmapCase { "RBtn4bit", true, 4, 16 }, BitmapCase { "RBtn8bit", true, 8, 16 },
        BitmapCase { "RBtn24bit", true, 24, 16 }));

// As BitmapCase, without a size: every row expects a 32-pixel icon.
struct IconCase
{
    const char *depth;
    bool small;
    int bitsPerPixel;
};

class SaveIconTest : public SaveFixture, public ::testing::WithParamInterface<IconCase>
{
};

TEST_P(SaveIconTest, WritesTheLargePictureAtSixteenOr256Colours)
{
    const IconCase &row = GetParam();
    winui::TForm1 &window = Make();
    if (row.small)
        Check(window.RBtnSmallIcon);
    Check(window.Control(row.depth));
    Pick(window, 1);
    dialogs.answer = PathOf("picture.ico");
    SendMessageW(window.SBtnSaveIcon, BM_CLICK, 0, 0);

    ASSERT_TRUE(dialogs.applicationErrors.empty()) << dialogs.applicationErrors.front();
    ASSERT_EQ(dialogs.saves.size(), 1u);
    EXPECT_EQ(dialogs.saves[0].title, L"Save slected image to Icon File");
    EXPECT_EQ(dialogs.saves[0].defaultExt, L".ico");
    EXPECT_EQ(dialogs.saves[0].filter, L"Icon Files(*.ico)|*.ico");
    // The preview shows the large icon, whatever size the list shows.
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Icon);
    EXPECT_EQ(window.PreviewShown().width, 32);

    const auto icon = static_cast<HICON>(
        LoadImageW(nullptr, PathOf("picture.ico").c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_TRUE(icon);
    ICONINFO info {};
    // GetIconInfo hands over its own colour and mask bitmaps, which is why both are deleted below.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP colour {};
    ASSERT_TRUE(info.hbmColor);
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, 32);
    EXPECT_EQ(colour.bmHeight, 32);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    DestroyIcon(icon);

    // The image's own header: 6 bytes of directory, 16 of entry, then BITMAPINFOHEADER.
    const std::string bytes = testsupport::ReadBytes(folder.PathOf("picture.ico"));
    ASSERT_GT(bytes.size(), 22u + 16u);
    // Byte 36 is biBitCount: 6 bytes of directory and 16 of entry come first, then 14 bytes into
    // the BITMAPINFOHEADER (biSize 4, biWidth 4, biHeight 4, biPlanes 2). The size check above
    // covers reading it.
    EXPECT_EQ(static_cast<unsigned char>(bytes[22 + 14]), row.bitsPerPixel);
}

// A 24-bit choice still writes an 8-bit icon, and the small-icon radio does not change the depth.
INSTANTIATE_TEST_SUITE_P(Depths, SaveIconTest,
    ::testing::Values(IconCase { "RBtn4bit", false, 4 }, IconCase { "RBtn8bit", false, 8 },
        IconCase { "RBtn24bit", false, 8 }, IconCase { "RBtn4bit", true, 4 }));

TEST_F(SaveFixture, CancellingTheIconLeavesItInThePreviewAndWritesNothing)
{
    winui::TForm1 &window = Make();
    Pick(window, 0);
    // No answer is set, so each dialog ends without a name. Both are counted, nothing is written,
    // and the preview keeps the icon the icon command showed.
    SendMessageW(window.SBtnSaveIcon, BM_CLICK, 0, 0);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Icon);
    SendMessageW(window.SBtnSaveBmp, BM_CLICK, 0, 0);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Icon);
    EXPECT_EQ(dialogs.saves.size(), 2u);
    EXPECT_TRUE(folder.FolderContents().empty());
}

struct LateDepthCase
{
    const char *button; // the save button's design name
    const char *file;
    int bitsPerPixel; // at the byte the image's header keeps it
    // Where that byte lies in the file.
    std::size_t offset;
};

class LateDepthTest : public SaveFixture, public ::testing::WithParamInterface<LateDepthCase>
{
};

// The icon's depth is read once the dialog has returned; the bitmap's was fixed before it.
TEST_P(LateDepthTest, IsReadAfterTheDialogForTheIconOnly)
{
    const LateDepthCase &row = GetParam();
    winui::TForm1 &window = Make();
    Pick(window, 1);
    dialogs.answer = PathOf(row.file);
    // This runs while the fake dialog is shown. It switches the radios from 8 to 4 bits with
    // BM_SETCHECK, which changes only the check state and sends the window no click.
    dialogs.whileShown = [&window] {
        SendMessageW(window.RBtn8bit, BM_SETCHECK, BST_UNCHECKED, 0);
        SendMessageW(window.RBtn4bit, BM_SETCHECK, BST_CHECKED, 0);
    };
    SendMessageW(window.Control(row.button), BM_CLICK, 0, 0);
    ASSERT_TRUE(dialogs.applicationErrors.empty()) << dialogs.applicationErrors.front();
    const std::string bytes = testsupport::ReadBytes(folder.PathOf(row.file));
    ASSERT_GT(bytes.size(), row.offset);
    // The icon's byte shows 4, the depth read after the switch; the bitmap's shows 8, the depth
    // checked when it was pressed.
    EXPECT_EQ(static_cast<unsigned char>(bytes[row.offset]), row.bitsPerPixel);
}

// The .ico's image header follows 6 bytes of directory and 16 of entry; the .bmp's follows the
// 14-byte file header; the bit count is 14 bytes into either.
INSTANTIATE_TEST_SUITE_P(Saves, LateDepthTest,
    ::testing::Values(LateDepthCase { "SBtnSaveIcon", "late.ico", 4, 22 + 14 },
        LateDepthCase { "SBtnSaveBmp", "late.bmp", 8, 14 + 14 }));

TEST_F(SaveFixture, TheLastNameIsOfferedAgainByEitherCommand)
{
    winui::TForm1 &window = Make();
    Pick(window, 0);
    dialogs.answer = PathOf("first.bmp");
    SendMessageW(window.SBtnSaveBmp, BM_CLICK, 0, 0);
    // With no answer the second dialog ends without a name, yet it must be offered the first one.
    dialogs.answer.reset();
    SendMessageW(window.SBtnSaveIcon, BM_CLICK, 0, 0);
    ASSERT_EQ(dialogs.saves.size(), 2u);
    EXPECT_EQ(dialogs.saves[0].offered, L"");
    EXPECT_EQ(dialogs.saves[1].offered, PathOf("first.bmp"));
}

TEST_F(SaveFixture, SavingOntoAnExistingFileReplacesIt)
{
    // The file already exists with other content; no prompt is expected, and the new file starts
    // with the bitmap signature "BM".
    testsupport::WriteBytes(folder.PathOf("old.bmp"), "old content");
    winui::TForm1 &window = Make();
    Pick(window, 0);
    dialogs.answer = PathOf("old.bmp");
    SendMessageW(window.SBtnSaveBmp, BM_CLICK, 0, 0);
    EXPECT_TRUE(dialogs.applicationErrors.empty());
    EXPECT_EQ(testsupport::ReadBytes(folder.PathOf("old.bmp")).substr(0, 2), "BM");
}

struct FailedSaveCase
{
    const char *button; // the save button's design name
    bool small;
    const wchar_t *name; // in a folder that does not exist
    winui::Preview::Kind preview; // what the preview shows afterwards
};

class FailedSaveTest : public SaveFixture, public ::testing::WithParamInterface<FailedSaveCase>
{
};

TEST_P(FailedSaveTest, AFileThatCannotBeCreatedEndsInTheApplicationsErrorBoxAndTheWindowStays)
{
    const FailedSaveCase &row = GetParam();
    winui::TForm1 &window = Make();
    if (row.small)
        Check(window.RBtnSmallIcon);
    Pick(window, 3);
    // The subfolder is never created, so the file cannot be.
    const std::wstring path = PathOf("no such folder") + L"\\" + row.name;
    dialogs.answer = path;
    SendMessageW(window.Control(row.button), BM_CLICK, 0, 0);
    ASSERT_EQ(dialogs.applicationErrors.size(), 1u);
    EXPECT_EQ(dialogs.applicationErrors[0], L"Cannot create file " + path + L".");
    EXPECT_TRUE(IsWindow(window.Handle()));
    // The bitmap's command leaves the preview; the icon's shows the large icon, also now.
    EXPECT_EQ(window.PreviewShown().kind, row.preview);
    EXPECT_EQ(window.PreviewShown().width, 32);
    EXPECT_EQ(SelectedItem(window.ListView1), 3);
    // The window goes on answering.
    SendMessageW(window.SBtnReload, BM_CLICK, 0, 0);
    // After the error the window still handles a command: Reload leaves the list with 5 items.
    EXPECT_EQ(ItemCount(window.ListView1), 5);
}

// A name in another script reaches the box as it was chosen.
INSTANTIATE_TEST_SUITE_P(Saves, FailedSaveTest,
    ::testing::Values(
        FailedSaveCase { "SBtnSaveBmp", false, L"picture.bmp", winui::Preview::Kind::Bitmap },
        FailedSaveCase { "SBtnSaveIcon", true, L"\u03a9\u03bc\u03ad\u03b3\u03b1.ico",
            winui::Preview::Kind::Icon }));

TEST_F(SaveFixture, AnIconWithoutPictureIsReportedByTheWriterAndLeavesNoFile)
{
    // Small pictures only: the large list the icon comes from has none.
    large.reset();
    winui::TForm1 &window = Make();
    Check(window.RBtnSmallIcon);
    Pick(window, 0);
    dialogs.answer = PathOf("empty.ico");
    SendMessageW(window.SBtnSaveIcon, BM_CLICK, 0, 0);
    EXPECT_TRUE(dialogs.applicationErrors.empty());
    // The writer's own failure comes as one message, not as an application error, and no file is
    // left behind.
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(window.PreviewShown().kind, winui::Preview::Kind::Empty);
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("empty.ico")));
}

TEST(ErrorText, AppendsAFullStopOnlyAfterCharactersThatSortAfterIt)
{
    const auto text = [](const char *message) {
        return winui::ErrorText(std::make_exception_ptr(std::runtime_error(message)));
    };
    // A full stop is added only when the last character sorts after '.': 'r' (0x72) does, while
    // '.' itself and '!' (0x21) do not. A bad_alloc gets its own text.
    EXPECT_EQ(text("Stream write error"), L"Stream write error.");
    EXPECT_EQ(text("Done."), L"Done.");
    EXPECT_EQ(text("odd!"), L"odd!");
    EXPECT_EQ(winui::ErrorText(std::make_exception_ptr(std::bad_alloc())), L"Out of memory.");
}

} // namespace
