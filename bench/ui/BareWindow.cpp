// The floor of start-up: the least a Qt Widgets program does before its window is painted. One
// empty window of the main window's outer size, which quits after its first paint, or with the
// argument "close" is closed as it is first painted.
#include "CloseAtStart.h"
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(559, 412);
    FirstPaint firstPaint;
    CloseAtStart closeAtStart(window);
    if (QCoreApplication::arguments().contains(QStringLiteral("close")))
        window.installEventFilter(&closeAtStart);
    else
        window.installEventFilter(&firstPaint);
    window.show();
    return QApplication::exec();
}
