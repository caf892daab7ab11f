// Every command run again and again leaves no GDI object behind: the preview's copies, the
// scratch bitmaps, the icons and their bitmaps are released on every path.
#include "FormFixture.h"

#include "TempFolder.h"

#include <cstdint>
#include <string>

namespace {

using namespace wintest;

// The GDI objects this process holds. Wine answers GetGuiResources with
// ERROR_CALL_NOT_IMPLEMENTED; there each slot of the handle table is asked instead (a handle
// whose high word is zero names whatever the slot holds). An icon's frames are GDI bitmaps
// there, so a lost icon counts too.
long GdiObjects()
{
    SetLastError(0);
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    if (counted != 0 || GetLastError() != ERROR_CALL_NOT_IMPLEMENTED)
        return static_cast<long>(counted);
    long held = 0;
    for (std::uintptr_t slot = 0; slot <= 0xFFFF; ++slot) {
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(slot)) != 0)
            ++held;
    }
    return held;
}

// The USER objects (windows, icons, cursors) this process holds; -1 where the system cannot
// tell.
long UserObjects()
{
    SetLastError(0);
    const DWORD counted = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
    if (counted == 0 && GetLastError() == ERROR_CALL_NOT_IMPLEMENTED)
        return -1;
    return static_cast<long>(counted);
}

class HandlesTest : public FormFixture
{
protected:
    // One of everything the window does, each save on its three paths: written, cancelled,
    // and failed.
    void RunEveryCommand(winui::TForm1 &window, int item)
    {
        const std::wstring written = folder.PathOf("picture").wstring();
        const std::wstring failing = folder.PathOf("no such folder").wstring() + L"\\picture";
        Pick(window, item);
        for (const HWND save : { window.SBtnSaveIcon, window.SBtnSaveBmp }) {
            for (const std::wstring *answer :
                { &written, static_cast<const std::wstring *>(nullptr), &failing }) {
                if (answer)
                    dialogs.answer = *answer;
                else
                    dialogs.answer.reset();
                SendMessageW(save, BM_CLICK, 0, 0);
            }
        }
        dialogs.answer = written;
        SendMessageW(window.RBtn24bit, BM_CLICK, 0, 0);
        Pick(window, item);
        SendMessageW(window.SBtnSaveBmp, BM_CLICK, 0, 0);
        SendMessageW(window.RBtn8bit, BM_CLICK, 0, 0);
        SendMessageW(window.RBtnSmallIcon, BM_CLICK, 0, 0);
        Pick(window, item);
        SendMessageW(window.SBtnSaveIcon, BM_CLICK, 0, 0);
        SendMessageW(window.RBtnLargeIcon, BM_CLICK, 0, 0);
        Press(window.ListView1, winui::MouseButton::Right, item);
        SendMessageW(window.SBtnReload, BM_CLICK, 0, 0);
        Flush();
    }

    testsupport::TempFolder folder;
};

TEST_F(HandlesTest, RunningEveryCommandManyTimesLeavesNoObjectBehind)
{
    winui::TForm1 &window = Make();
    // Once first: what the system makes at a first use and keeps is not the window's.
    RunEveryCommand(window, 0);
    const long gdi = GdiObjects();
    const long user = UserObjects();
    ASSERT_GT(gdi, 0);
    for (int run = 1; run <= 20; ++run)
        RunEveryCommand(window, run % 5);
    EXPECT_EQ(GdiObjects(), gdi);
    EXPECT_EQ(UserObjects(), user);
    // Each run reached its files and its failures.
    EXPECT_EQ(dialogs.applicationErrors.size(), 21u * 2u);
    EXPECT_TRUE(dialogs.errorBoxes.empty());
}

TEST_F(HandlesTest, AnIconWithoutPictureAndNothingSelectedLeaveNoObjectBehindEither)
{
    // Small pictures only: the icon comes from the large list, which has none.
    large.reset();
    winui::TForm1 &window = Make();
    SendMessageW(window.RBtnSmallIcon, BM_CLICK, 0, 0);
    dialogs.answer = folder.PathOf("picture").wstring();
    const auto run = [&window](int item) {
        Pick(window, item);
        SendMessageW(window.SBtnSaveIcon, BM_CLICK, 0, 0);
        SendMessageW(window.SBtnSaveBmp, BM_CLICK, 0, 0);
        SendMessageW(window.RBtn4bit, BM_CLICK, 0, 0);
        SendMessageW(window.SBtnSaveIcon, BM_CLICK, 0, 0);
        SendMessageW(window.RBtn8bit, BM_CLICK, 0, 0);
        Flush();
    };
    run(0);
    const long gdi = GdiObjects();
    for (int i = 1; i <= 20; ++i)
        run(i % 5);
    EXPECT_EQ(GdiObjects(), gdi);
    EXPECT_EQ(dialogs.messages.size(), 21u); // the icon writer's report
    EXPECT_EQ(dialogs.errorBoxes.size(), 21u); // "No image selected !"
    EXPECT_TRUE(dialogs.applicationErrors.empty());
}

} // namespace
