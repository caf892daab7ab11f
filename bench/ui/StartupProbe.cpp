// Starts the way the program does and quits as soon as the list has been painted on screen.
// Optional arguments: a theme name and a folder of themes to list instead of the desktop's.
#include "About.h"
#include "Application.h"
#include "FirstPaint.h"
#include "GlimmerDeckMain.h"

#include "shell/ImageCatalogue.h"

#include <memory>

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3) {
        TForm1::PrepareImages([theme = arguments.at(1), folder = arguments.at(2)](int largeSize) {
            return std::make_shared<const shell::ImageCatalogue>(
                theme, QStringList { folder }, largeSize);
        });
    } else {
        TForm1::PrepareImages();
    }

    TForm1 mainWindow;
    TAboutForm aboutWindow;
    AboutForm = &aboutWindow;
    FirstPaint firstPaint;
    mainWindow.ListView1->viewport()->installEventFilter(&firstPaint);
    mainWindow.show();
    const int result = Application::exec();
    AboutForm = nullptr;
    return result;
}
