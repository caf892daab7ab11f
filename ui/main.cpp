/*
 * Creates the application, then the main and About windows; if either throws, the error is shown
 * and 1 is returned. Otherwise the event loop runs, and AboutForm is cleared before the About
 * window is destroyed.
 */
#include "About.h"
#include "Application.h"
#include "GlimmerDeckMain.h"

#include <memory>

int main(int argc, char *argv[])
{
    Application application(argc, argv);

    std::unique_ptr<TForm1> mainWindow;
    std::unique_ptr<TAboutForm> aboutWindow;
    try {
        mainWindow = std::make_unique<TForm1>();
        aboutWindow = std::make_unique<TAboutForm>();
        AboutForm = aboutWindow.get();
    } catch (...) {
        Application::ShowStartupError(std::current_exception());
        return 1;
    }

    mainWindow->show();
    const int result = Application::exec();
    AboutForm = nullptr;
    return result;
}
