// Until the save dialog, the boxes and the About window are built beside the main window:
// stand-ins for the tests to link, which give the window its fakes. Left out of the build once
// they are there.
#include "winui/About.h"
#include "winui/Boxes.h"
#include "winui/SaveDialog.h"

namespace winui {

bool SaveDialog::Execute(HWND)
{
    return false;
}

void ShowErrorBox(const std::wstring &) { }
void ShowApplicationError(const std::wstring &) { }
void ShowStartupError(const std::wstring &) { }

std::wstring ApplicationTitle()
{
    return L"Winui_tests";
}

TAboutForm::TAboutForm(HINSTANCE) { }
TAboutForm::~TAboutForm() = default;

int TAboutForm::ShowModal(HWND)
{
    return 0;
}

} // namespace winui
