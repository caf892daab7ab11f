// Says which folders of a theme chain the catalogue reads from their icon-theme.cache and which
// it lists, for the start-up benchmark's report.
//
//   theme_caches [THEME FOLDER]    (default: the theme the program would use)
#include "IconTheme.h"
#include "shell/ImageCatalogue.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    QString theme;
    QStringList paths;
    if (arguments.size() == 3) {
        theme = arguments.at(1);
        paths = QStringList { arguments.at(2) };
    } else {
        paths = shell::ImageCatalogue::DefaultSearchPaths();
        theme = shell::ImageCatalogue::ForDesktop(paths)->ThemeName();
    }
    const shell::IconTheme read(theme, paths);
    std::printf("%s: caches read: %s; folders listed: %s\n", qPrintable(theme),
        qPrintable(read.CachedFolders().join(QLatin1Char(' '))),
        qPrintable(read.ListedFolders().join(QLatin1Char(' '))));
    return 0;
}
