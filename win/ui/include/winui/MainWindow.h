// The main window: the list of system pictures, the preview of the selected one, the size and
// colour-depth choices and the three command buttons, built from design/MainForm.h.
#pragma once

#include "winui/SaveDialog.h"

#include "raster/Bitmap.h"
#include "winshell/ImageList.h"

#include <windows.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace winui {

class TAboutForm;

// The modal windows a handler opens. The program uses these; tests give the window their own.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // The save dialog over `owner`: true with dialog.FileName set when a name was chosen.
    virtual bool ExecuteSave(SaveDialog &dialog, HWND owner);
    // The error box ("No image selected !").
    virtual void ShowErrorBox(const std::wstring &text);
    // The About window, modal over `owner`; its result is not used.
    virtual void ShowAbout(HWND owner);
    // What escapes a handler; the window stays.
    virtual void ShowApplicationError(const std::wstring &message);
    // The writers' plain message box ("Invalid Bitmap").
    virtual void ShowMessage(const std::wstring &text);
};

// What the window takes from the system; each may be replaced, as tests do.
struct FormSetup
{
    HINSTANCE instance = nullptr; // of the glyph resources; null: the program's own
    // The large-icon size; none: GetSystemMetrics(SM_CXICON / SM_CYICON).
    std::optional<SIZE> iconSize;
    // The shell's lists and type names; null: winshell::SystemImageList / TypeName.
    std::function<HIMAGELIST(bool small)> imageList;
    std::function<std::string(int index)> typeName;
    // The window font's text height for the design's scale; 0: measured.
    int textHeight = 0;
    // The screen's resolution, which sizes the font as 8 points; 0: the screen's own.
    int dotsPerInch = 0;
    Dialogs *dialogs = nullptr; // null: the program's own boxes and windows
    bool quitOnClose = false; // the application's main window ends the message loop
};

// A picture shown by Image1: a copy of a bitmap's pixels or of an icon, from the top-left
// corner.
struct Preview
{
    enum class Kind { Empty, Bitmap, Icon };
    Kind kind = Kind::Empty;
    int width = 0;
    int height = 0;
};

enum class MouseButton { Left, Right, Middle };

class TForm1
{
public:
    // Builds the window hidden, sets Form1 first and runs FormCreate at the end. Throws
    // std::runtime_error when a window cannot be made.
    explicit TForm1(FormSetup setup = {});
    ~TForm1();
    TForm1(const TForm1 &) = delete;
    TForm1 &operator=(const TForm1 &) = delete;

    HWND Handle() const { return m_window; }

    HWND ListView1 = nullptr;
    HWND Panel1 = nullptr;
    HWND StatusBar1 = nullptr;
    HWND SBtnSaveBmp = nullptr;
    SaveDialog SaveDialog1;
    HWND Label1 = nullptr;
    HWND SBtnReload = nullptr;
    HWND GroupBox1 = nullptr;
    HWND RBtnLargeIcon = nullptr;
    HWND RBtnSmallIcon = nullptr;
    HWND GroupBox2 = nullptr;
    HWND RBtn4bit = nullptr;
    HWND RBtn8bit = nullptr;
    HWND SBtnSaveIcon = nullptr;
    HWND Panel2 = nullptr;
    HWND Image1 = nullptr;
    HWND RBtn24bit = nullptr;

    void CreateImages();
    void FormCreate();
    void LoadImages();
    void SBtnReloadClick();
    void SBtnSaveIconClick();
    void SBtnSaveBmpClick();
    // Renders picture `index` of the list of the current size into `bitmap`; returns it.
    raster::Bitmap &GetImage(int index, raster::Bitmap &bitmap);
    void GroupBox2Click();
    void ListView1MouseDown(MouseButton button);

    // The control of the design's row `name`; null for a name the window does not have.
    HWND Control(std::string_view name) const;
    HWND ToolTip() const { return m_toolTip; }
    const winshell::ImageList &LargeImages() const { return m_large; }
    const winshell::ImageList &SmallImages() const { return m_small; }
    int IconWidth() const { return FIconWidth; }
    int IconHeight() const { return FIconHeight; }
    const std::string &TypeName() const { return FTypeName; }
    // The text height the design was scaled for.
    int TextHeight() const { return m_textHeight; }
    Preview PreviewShown() const;

    // The program's keys before a message is dispatched: Alt+R presses Reload, and the dialog
    // keys (Tab, the arrows) move the focus. True when the message was used up.
    bool PreTranslateMessage(MSG &message);

    // Runs a handler; an error escaping it goes to the application's error box and ends only
    // that handler.
    void RunHandler(const std::function<void()> &handler) noexcept;

private:
    friend struct FormEvents;
    void CreateWindowAndControls();
    void CreateChildren(std::string_view parentName, HWND parent);
    void CreateToolTips();
    void Layout();
    void RadioClicked(HWND radio);
    void RestoreFocus();
    bool IsChecked(HWND radio) const;
    int SelectedItem() const;
    int ImageIndexOf(int item) const;
    void ClearPreview();
    void ShowPreview(const raster::Bitmap &bitmap);
    void ShowPreview(const raster::Icon &icon);
    int Scaled(int designValue) const;

    FormSetup m_setup;
    Dialogs m_ownDialogs;
    Dialogs *m_dialogs;
    HWND m_window = nullptr;
    HWND m_toolTip = nullptr;
    struct Resources;
    std::unique_ptr<Resources> m_resources; // the font, the preview's picture
    int m_textHeight = 0;
    HWND m_focused = nullptr; // the control that had the focus when the window was left
    HWND m_checkedSize = nullptr; // the checked button of each group, to tell a change
    HWND m_checkedDepth = nullptr;

    winshell::ImageList m_large;
    winshell::ImageList m_small;
    std::string FTypeName;
    int FIconWidth = 0;
    int FIconHeight = 0;
};

extern TForm1 *Form1;
extern TAboutForm *AboutForm;

// The text an error box shows for `error`: its message, with "." appended when its last
// character sorts after ".".
std::wstring ErrorText(std::exception_ptr error);

} // namespace winui
