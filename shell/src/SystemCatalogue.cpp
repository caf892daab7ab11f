// Which catalogue the program uses: the desktop's theme, with fallbacks.
#include "shell/ImageCatalogue.h"

#include "IconTheme.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QStandardPaths>

#include <array>

namespace shell {

namespace {

// Tried in this order when the desktop's own theme gives nothing usable; each is taken only if
// IconTheme::Exists finds it in the search paths, and one equal to the desktop theme is skipped
// because that theme was already tried.
const std::array<QLatin1String, 3> kFallbackThemes { {
    QLatin1String("Adwaita"),
    QLatin1String("breeze"),
    QLatin1String("Papirus"),
} };

// The theme Qt says the desktop uses; without a desktop, none.
QString DesktopTheme()
{
    // qGuiApp is null until a QGuiApplication exists, so code running without one gets an empty
    // name, and ForDesktop goes straight to the fallbacks.
    return qGuiApp ? QIcon::themeName() : QString();
}

} // namespace

ImageCatalogue::Builder ImageCatalogue::DesktopBuilder()
{
    // The desktop theme and search paths are read once, when the builder is made, and captured by
    // value; each later call only passes a new largeSize.
    return [desktop = DesktopTheme(), searchPaths = DefaultSearchPaths()](
               int largeSize) { return ForDesktop(desktop, searchPaths, largeSize); };
}

std::shared_ptr<ImageCatalogue> ImageCatalogue::ForDesktop(
    const QStringList &searchPaths, int largeSize)
{
    return ForDesktop(DesktopTheme(), searchPaths, largeSize);
}

std::shared_ptr<ImageCatalogue> ImageCatalogue::ForDesktop(
    const QString &desktop, const QStringList &searchPaths, int largeSize)
{
    // Without a desktop Qt reports no theme or hicolor, which has hardly any file-type icons.
    if (!desktop.isEmpty() && desktop != QLatin1String("hicolor")
        && IconTheme::Exists(desktop, searchPaths)) {
        // Even an installed desktop theme is kept only when the catalogue built from it reports
        // m_ownPictures; otherwise it is dropped and the fallbacks are tried.
        auto catalogue = std::make_shared<ImageCatalogue>(desktop, searchPaths, largeSize);
        if (catalogue->m_ownPictures)
            return catalogue;
    }
    for (QLatin1String fallback : kFallbackThemes) {
        if (fallback != desktop && IconTheme::Exists(fallback, searchPaths))
            return std::make_shared<ImageCatalogue>(fallback, searchPaths, largeSize);
    }
    // hicolor is built even when IconTheme::Exists would not find it, so ForDesktop always returns
    // a catalogue.
    return std::make_shared<ImageCatalogue>(QStringLiteral("hicolor"), searchPaths, largeSize);
}

bool ImageCatalogue::IsThemeInstalled(const QString &themeName, const QStringList &searchPaths)
{
    return IconTheme::Exists(themeName, searchPaths);
}

QStringList ImageCatalogue::DefaultSearchPaths()
{
    QStringList paths { QDir::homePath() + QLatin1String("/.icons") };
    // cleanPath normalises each data directory, so "/usr/share/" and "/usr/share" both become
    // "/usr/share/icons" and removeDuplicates below can merge them.
    for (const QString &dir :
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths.append(QDir::cleanPath(dir + QLatin1String("/icons")));
    paths.append(QStringLiteral("/usr/share/pixmaps"));
    // removeDuplicates keeps the first occurrence, so ~/.icons stays at the front of the list.
    paths.removeDuplicates();
    return paths;
}

} // namespace shell
