// The Windows program's entry. Like the window it starts, it reads no command line.
#include "winui/Application.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    return winui::RunApplication(instance, show);
}
