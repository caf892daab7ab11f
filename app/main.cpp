#include "About.h"
#include "Application.h"
#include "GlimmerDeckMain.h"

#include "cli/CommandLine.h"

#include <memory>

int main(int argc, char *argv[])
{
    // A command works without a window; with none, or only Qt's own options, the window opens.
    if (cli::IsCommandLine(argc, argv))
        return cli::Run(argc, argv);

    Application application(argc, argv);
    std::unique_ptr<TForm1> mainWindow;
    std::unique_ptr<TAboutForm> aboutWindow;
    try {
        // The theme is read, and the first pictures drawn, while the window is set up.
        shell::PreparedCatalogue &images = application.KeepPrepared(TForm1::PrepareImages());
        mainWindow = std::make_unique<TForm1>(images);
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
