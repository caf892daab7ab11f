// Starts the way the program does and quits as soon as the list has been painted on screen, or
// with the argument "close" closes the window as the list is about to be painted first (before
// it takes the pictures decoded ahead, while the catalogue's thread may still decode them).
// Optional arguments before it: a theme name and a folder of themes to list instead of the
// desktop's.
#include "About.h"
#include "Application.h"
#include "CloseAtStart.h"
#include "FirstPaint.h"
#include "GlimmerDeckMain.h"

#include "shell/ImageCatalogue.h"

#include <memory>

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    QStringList arguments = QCoreApplication::arguments();
    const bool close = arguments.removeAll(QStringLiteral("close")) > 0;
    shell::PreparedCatalogue::Steps steps;
    if (arguments.size() == 3) {
        steps.build = [theme = arguments.at(1), folder = arguments.at(2)](int largeSize) {
            return std::make_shared<const shell::ImageCatalogue>(
                theme, QStringList { folder }, largeSize);
        };
    }
    shell::PreparedCatalogue &images
        = application.KeepPrepared(TForm1::PrepareImages(std::move(steps)));

    TForm1 mainWindow(images);
    TAboutForm aboutWindow;
    AboutForm = &aboutWindow;
    FirstPaint firstPaint;
    CloseAtStart closeAtStart(mainWindow);
    mainWindow.ListView1->viewport()->installEventFilter(
        close ? static_cast<QObject *>(&closeAtStart) : &firstPaint);
    mainWindow.show();
    const int result = Application::exec();
    AboutForm = nullptr;
    return result;
}
