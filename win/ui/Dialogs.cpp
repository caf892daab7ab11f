// The program's own modal windows behind the main window's handlers.
#include "winui/About.h"
#include "winui/Boxes.h"
#include "winui/MainWindow.h"

namespace winui {

bool Dialogs::ExecuteSave(SaveDialog &dialog, HWND owner)
{
    return dialog.Execute(owner);
}

void Dialogs::ShowErrorBox(const std::wstring &text)
{
    winui::ShowErrorBox(text);
}

void Dialogs::ShowAbout(HWND owner)
{
    if (AboutForm)
        AboutForm->ShowModal(owner);
}

void Dialogs::ShowApplicationError(const std::wstring &message)
{
    winui::ShowApplicationError(message);
}

void Dialogs::ShowMessage(const std::wstring &text)
{
    // The plain message box: the application's title, no icon, one OK button, centred on the
    // screen.
    MessageBoxW(nullptr, text.c_str(), ApplicationTitle().c_str(), MB_OK | MB_TASKMODAL);
}

} // namespace winui
