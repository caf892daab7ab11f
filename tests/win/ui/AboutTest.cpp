// The About window under Wine: its layout read back through Win32, its painting, and its modal
// showing driven by messages posted from inside the loop.
#include "AboutFixture.h"
#include "TestWindows.h"

#include "winui/About.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The fixture's form is checked before it is ever shown, so it must still be hidden and every size
// below comes from construction alone.
TEST_F(AboutTest, IsBuiltHiddenWithItsCaptionPlaceAndFrame)
{
    const HWND window = form.Handle();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(TextOf(window), L"About GlimmerDeck");

    // GetClientRect always reports left and top as zero, so right and bottom are the client width
    // and height, each a design number run through Scaled.
    RECT client {};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, Scaled(342));
    EXPECT_EQ(client.bottom, Scaled(197));
    RECT outer {};
    GetWindowRect(window, &outer);
    // The frame's screen position is compared unscaled; only sizes follow the text height, not the
    // place the window is put at.
    EXPECT_EQ(outer.left, 249);
    EXPECT_EQ(outer.top, 156);
    // The outer size is checked only when Scaled maps 13 to itself; then the client is 342 by 197
    // and the frame adds 8 pixels of width and 27 of height around it.
    if (Scaled(13) == 13) {
        EXPECT_EQ(outer.right - outer.left, 350);
        EXPECT_EQ(outer.bottom - outer.top, 224);
    }

    const auto style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
    // Each of the five bits must be set on its own; streaming the bit in hex names the missing one
    // when an expectation fails.
    for (const DWORD bit : { DWORD(WS_CAPTION), DWORD(WS_SYSMENU), DWORD(WS_THICKFRAME),
             DWORD(WS_MINIMIZEBOX), DWORD(WS_MAXIMIZEBOX) })
        EXPECT_EQ(style & bit, bit) << std::hex << bit;
    // The background belongs to the window class, so it is read with GetClassLongPtrW and must be
    // the system's button-face brush handle itself.
    EXPECT_EQ(reinterpret_cast<HBRUSH>(GetClassLongPtrW(window, GCLP_HBRBACKGROUND)),
        GetSysColorBrush(COLOR_BTNFACE));
}

TEST_F(AboutTest, OkButtonIsTheDefaultButtonAtItsPlaceInTheWindowFont)
{
    const HWND button = form.OkButton();
    ASSERT_TRUE(IsWindow(button));
    EXPECT_EQ(GetParent(button), form.Handle());
    EXPECT_EQ(TextOf(button), L"OK");
    EXPECT_EQ(GetDlgCtrlID(button), IDOK);
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(button, GWL_STYLE));
    // BS_TYPEMASK keeps only the button-type bits, so a plain push button or any other kind fails.
    EXPECT_EQ(style & BS_TYPEMASK, DWORD(BS_DEFPUSHBUTTON));
    EXPECT_TRUE(style & WS_TABSTOP);

    const RECT rect = ClientRectOf(button);
    EXPECT_EQ(rect.left, Scaled(132));
    EXPECT_EQ(rect.top, Scaled(160));
    EXPECT_EQ(rect.right - rect.left, Scaled(75));
    EXPECT_EQ(rect.bottom - rect.top, Scaled(25));

    // A negative lfHeight is a character height, so -11 means 11-pixel glyphs at the fixture's
    // resolution.
    LOGFONTW font {};
    ASSERT_TRUE(GetObjectW(
        reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)), sizeof font, &font));
    EXPECT_EQ(font.lfHeight, -11);
    EXPECT_EQ(font.lfWeight, FW_NORMAL);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");
}

TEST_F(AboutTest, OkGlyphIsTheButtonsImageWithItsCellSize)
{
    // BCM_GETIMAGELIST fills the structure and returns nonzero on success; a null list would mean
    // no glyph was attached.
    BUTTON_IMAGELIST images {};
    ASSERT_TRUE(
        SendMessageW(form.OkButton(), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images)));
    ASSERT_NE(images.himl, nullptr);
    int width = 0;
    int height = 0;
    ASSERT_TRUE(ImageList_GetIconSize(images.himl, &width, &height));
    EXPECT_EQ(width, 4);
    EXPECT_EQ(height, 4);
    EXPECT_EQ(images.uAlign, UINT(BUTTON_IMAGELIST_ALIGN_LEFT));
}

TEST(AboutWithoutPictures, IsBuiltWithoutThePictureAndTheGlyph)
{
    // A module without the bitmaps: the window is made all the same.
    const HINSTANCE bare = GetModuleHandleW(L"kernel32.dll");
    // Building must not throw without the resources; the window exists and the painted list still
    // holds all ten controls.
    winui::TAboutForm form(bare);
    ASSERT_TRUE(IsWindow(form.Handle()));
    const auto &painted = form.PaintedControls();
    ASSERT_EQ(painted.size(), 10u);
    EXPECT_EQ(painted[5].Name, L"Image1");
    // Without the bitmap Image1 keeps its scaled design size of 94 by 97, whereas with it (see
    // BevelAndPictureSizes) it takes the bitmap's own 24 by 32.
    EXPECT_EQ(painted[5].Bounds.right - painted[5].Bounds.left, Scaled(94));
    EXPECT_EQ(painted[5].Bounds.bottom - painted[5].Bounds.top, Scaled(97));
    BUTTON_IMAGELIST images {};
    SendMessageW(form.OkButton(), BCM_GETIMAGELIST, 0, reinterpret_cast<LPARAM>(&images));
    // With no glyph, no image list is attached, so the button shows its caption alone.
    EXPECT_EQ(images.himl, nullptr);
}

TEST(AboutAtAnotherResolution, FontsKeepTheirPointsAndTheLayoutFollowsTheTextHeight)
{
    // 144 dots per inch: 11 pixels become 16.5, rounded to 17; 21 become 31.5, rounded to 32.
    winui::TAboutForm form(Self(), 144);
    LOGFONTW font {};
    ASSERT_TRUE(GetObjectW(reinterpret_cast<HFONT>(SendMessageW(form.OkButton(), WM_GETFONT, 0, 0)),
        sizeof font, &font));
    EXPECT_EQ(font.lfHeight, -17);
    const Font windowFont = MakeFont(L"MS Sans Serif", 17, false);
    // Measuring an empty string still yields one line's height, the text height the layout is
    // scaled by.
    const int textHeight = Measure(windowFont.get(), L"").cy;
    // A height above 13 makes the scaled place differ from the design one, so the next check
    // proves scaling happened.
    ASSERT_GT(textHeight, 13);
    // The design left of 132 is scaled by textHeight / 13 rounded to nearest: at a text height of
    // 16, (132 * 16 + 6) / 13 = 2118 / 13 = 162.
    EXPECT_EQ(ClientRectOf(form.OkButton()).left, (132 * textHeight + 6) / 13);
    const winui::PaintedControl &name = form.PaintedControls()[1];
    ASSERT_EQ(name.Name, L"Label1");
    const Font nameFont = MakeFont(L"Times New Roman", 32, true);
    // The label's height is the measured line height of its own text in the 32-pixel bold font,
    // not a scaled design number.
    EXPECT_EQ(name.Bounds.bottom - name.Bounds.top, Measure(nameFont.get(), L"GlimmerDeck").cy);
}

// One expected painted control: its name, its design place, its text, and the family, pixel height
// and weight its size is measured with.
struct PaintedRow
{
    const wchar_t *name;
    int left;
    int top;
    const wchar_t *text;
    const wchar_t *family;
    int pixels;
    bool bold;
};

// Makes gtest label a row by its control name alone, copying each wide character into a narrow
// one.
void PrintTo(const PaintedRow &row, std::ostream *out)
{
    const std::wstring name(row.name);
    *out << std::string(name.begin(), name.end());
}

class PaintedControlTest : public ::testing::TestWithParam<std::pair<std::size_t, PaintedRow>>
{
};

TEST_P(PaintedControlTest, StandsAtItsPlaceInPaintingOrderSizedToItsText)
{
    const auto &[index, row] = GetParam();
    const winui::TAboutForm form(Self());
    const auto &painted = form.PaintedControls();
    // Guards the index first, so a short list fails the test instead of reading past its end.
    ASSERT_LT(index, painted.size());
    const winui::PaintedControl &control = painted[index];
    EXPECT_EQ(control.Name, row.name);
    EXPECT_EQ(control.Bounds.left, Scaled(row.left));
    EXPECT_EQ(control.Bounds.top, Scaled(row.top));
    // Rows with a null family are the bevel and the picture: only their place is checked here,
    // their sizes being covered by BevelAndPictureSizes.
    if (row.family) {
        EXPECT_EQ(control.Text, row.text);
        const Font font = MakeFont(row.family, row.pixels, row.bold);
        const SIZE size = Measure(font.get(), control.Text);
        EXPECT_EQ(control.Bounds.right - control.Bounds.left, size.cx);
        EXPECT_EQ(control.Bounds.bottom - control.Bounds.top, size.cy);
        EXPECT_FALSE(control.Text.empty());
    }
}

constexpr const wchar_t *kTimes = L"Times New Roman";
constexpr const wchar_t *kSans = L"MS Sans Serif";

// Rows follow painting order; Label5 and Label6 show one text two pixels apart vertically, as do
// Label7 and Label8, the last also one pixel to the right.
INSTANTIATE_TEST_SUITE_P(About, PaintedControlTest,
    ::testing::Values(
        std::pair<std::size_t, PaintedRow> { 0, { L"Bevel1", 16, 12, L"", nullptr, 0, false } },
        std::pair<std::size_t, PaintedRow> {
            1, { L"Label1", 152, 32, L"GlimmerDeck", kTimes, 21, true } },
        std::pair<std::size_t, PaintedRow> {
            2, { L"Label2", 188, 60, L"Version 1.00", kSans, 11, true } },
        std::pair<std::size_t, PaintedRow> {
            3, { L"Label3", 164, 92, L"GlimmerDeck team, 2026", L"Arial", 13, true } },
        std::pair<std::size_t, PaintedRow> {
            4, { L"Label4", 168, 112, L"Contact: see the README", kSans, 11, false } },
        std::pair<std::size_t, PaintedRow> { 5, { L"Image1", 36, 32, L"", nullptr, 0, false } },
        std::pair<std::size_t, PaintedRow> {
            6, { L"Label5", 50, 48, L"Glimmer", kTimes, 21, true } },
        std::pair<std::size_t, PaintedRow> {
            7, { L"Label6", 50, 50, L"Glimmer", kTimes, 21, true } },
        std::pair<std::size_t, PaintedRow> { 8, { L"Label7", 50, 70, L"Deck", kTimes, 21, true } },
        std::pair<std::size_t, PaintedRow> {
            9, { L"Label8", 51, 72, L"Deck", kTimes, 21, true } }));

TEST(AboutLayout, BevelAndPictureSizes)
{
    const winui::TAboutForm form(Self());
    const auto &painted = form.PaintedControls();
    ASSERT_EQ(painted.size(), 10u);
    // The bevel's size is a design number scaled like the rest of the window.
    EXPECT_EQ(painted[0].Bounds.right - painted[0].Bounds.left, Scaled(309));
    EXPECT_EQ(painted[0].Bounds.bottom - painted[0].Bounds.top, Scaled(133));
    // The picture keeps its own size, whatever the scale.
    EXPECT_EQ(painted[5].Bounds.right - painted[5].Bounds.left, 24);
    EXPECT_EQ(painted[5].Bounds.bottom - painted[5].Bounds.top, 32);
}

} // namespace
