// Starts the way the program does and quits as soon as the list has been painted on screen.
// Optional arguments: a theme name and a folder of themes to list instead of the desktop's.
#include "About.h"
#include "Application.h"
#include "GlimmerDeckMain.h"

#include "shell/ImageCatalogue.h"

#include <QEvent>
#include <QTimer>

#include <memory>

namespace {

class FirstPaint final : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // The paint event is being delivered now; quit once it has been handled.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    bool m_seen = false;
};

} // namespace

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3) {
        shell::ImageCatalogue::SetSystem(std::make_shared<const shell::ImageCatalogue>(
            arguments.at(1), QStringList { arguments.at(2) }));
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
