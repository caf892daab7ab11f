// Builds both windows as the program does and prints the fonts they draw with, one fontconfig
// pattern a line ("Family" or "Family:bold"), so that the packaging test can find the font
// files behind them and the packages that hold those.
#include "About.h"
#include "Application.h"
#include "GlimmerDeckMain.h"

#include <QFontInfo>
#include <QStringList>
#include <QWidget>

#include <cstdio>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    TForm1 mainWindow(application.KeepPrepared(TForm1::PrepareImages()));
    TAboutForm aboutWindow;

    QStringList patterns;
    const auto add = [&patterns](const QFont &font) {
        const QFontInfo info(font);
        QString pattern = info.family();
        if (info.bold())
            pattern += QStringLiteral(":bold");
        if (info.italic())
            pattern += QStringLiteral(":italic");
        if (!patterns.contains(pattern))
            patterns.append(pattern);
    };
    add(QApplication::font()); // message boxes and tooltips
    for (QWidget *window :
        { static_cast<QWidget *>(&mainWindow), static_cast<QWidget *>(&aboutWindow) }) {
        add(window->font());
        for (const QWidget *control : window->findChildren<QWidget *>())
            add(control->font());
    }
    for (const QString &pattern : std::as_const(patterns))
        std::printf("%s\n", qPrintable(pattern));
    return 0;
}
