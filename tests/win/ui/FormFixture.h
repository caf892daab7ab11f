// The main window made for a test: image lists of the test's own (ImageList_Create), an icon
// size and text height chosen by the test, and modal windows that record instead of showing.
#pragma once

#include "TestWindows.h"
#include "design/MainForm.h"
#include "winui/MainWindow.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace wintest {

// Records what the handlers show; the save dialog answers with `answer` (none: cancelled).
class FakeDialogs final : public winui::Dialogs
{
public:
    struct SaveCall
    {
        std::wstring title;
        std::wstring defaultExt;
        std::wstring filter;
        std::wstring offered; // the file name offered
    };

    bool ExecuteSave(winui::SaveDialog &dialog, HWND owner) override;
    void ShowErrorBox(const std::wstring &text) override { errorBoxes.push_back(text); }
    void ShowAbout(HWND) override { ++aboutShown; }
    void ShowApplicationError(const std::wstring &message) override
    {
        applicationErrors.push_back(message);
    }
    void ShowMessage(const std::wstring &text) override { messages.push_back(text); }

    std::optional<std::wstring> answer;
    // Runs while the save dialog is "shown", as a user's doing would.
    std::function<void()> whileShown;
    std::vector<SaveCall> saves;
    std::vector<std::wstring> errorBoxes;
    std::vector<std::wstring> applicationErrors;
    std::vector<std::wstring> messages;
    int aboutShown = 0;
    HWND saveOwner = nullptr;
};

// An image list of the test's own: `count` opaque squares of `size` pixels, picture i in
// Colour(i). Destroyed with the object, after the window that shares it.
class TestImageList
{
public:
    TestImageList(int size, int count);
    ~TestImageList();
    TestImageList(const TestImageList &) = delete;
    TestImageList &operator=(const TestImageList &) = delete;

    HIMAGELIST Handle() const { return m_handle; }
    void Add(int count);
    static COLORREF Colour(int index);

private:
    HIMAGELIST m_handle = nullptr;
    int m_size;
};

class FormFixture : public ::testing::Test
{
protected:
    void TearDown() override;

    // The window over `large` and `small` (null: the shell gave no list).
    winui::FormSetup Setup(SIZE iconSize = { 32, 32 }, int textHeight = 13);
    winui::TForm1 &Make(SIZE iconSize = { 32, 32 }, int textHeight = 13);
    winui::TForm1 &Make(const winui::FormSetup &setup);

    // Type names as the shell would give them; odd indexes have none.
    static std::string TypeNameOf(int index);

    FakeDialogs dialogs;
    std::unique_ptr<TestImageList> large = std::make_unique<TestImageList>(32, 5);
    std::unique_ptr<TestImageList> small = std::make_unique<TestImageList>(16, 5);
    std::unique_ptr<winui::TForm1> form;
};

std::wstring ClassOf(HWND window);
LONG_PTR StyleOf(HWND window);

int ItemCount(HWND list);
std::wstring ItemText(HWND list, int item);
int ItemImage(HWND list, int item);
int SelectedItem(HWND list);
void Select(HWND list, int item);
// A press of `button` on item `item` of the list (or on its empty corner with -1), as the
// mouse gives it; then the queue is emptied.
void Press(HWND list, winui::MouseButton button, int item);
// Picks a picture as the user does: selects it and presses the left button on it.
void Pick(winui::TForm1 &window, int item);
// A mouse click (press and release) at `at` in the window's client area.
void ClickAt(HWND window, POINT at);
// Delivers what is waiting in the thread's queue.
void Flush();

} // namespace wintest
