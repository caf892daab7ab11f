// Which catalogue the program uses (the desktop's theme, with fallbacks), and making it on a
// thread of its own while the window is being set up.
#include "shell/ImageCatalogue.h"

#include "IconTheme.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QStandardPaths>

#include <array>
#include <future>
#include <thread>
#include <utility>

namespace shell {

namespace {

const std::array<QLatin1String, 3> kFallbackThemes { {
    QLatin1String("Adwaita"),
    QLatin1String("breeze"),
    QLatin1String("Papirus"),
} };

std::shared_ptr<const ImageCatalogue> &SystemSlot()
{
    static std::shared_ptr<const ImageCatalogue> slot;
    return slot;
}

// The system catalogue being made on the preparing thread.
struct Preparing
{
    Preparing() = default;
    Preparing(const Preparing &) = delete;
    Preparing &operator=(const Preparing &) = delete;
    // Should the application never have said so, the thread is ended with the program.
    ~Preparing() { ImageCatalogue::FinishPreparing(); }

    std::thread worker;
    std::future<std::shared_ptr<const ImageCatalogue>> built; // until taken
    ImageCatalogue::Builder build;
    int largeSize = 0;
};

Preparing &Prepared()
{
    static Preparing preparing;
    return preparing;
}

// The theme Qt says the desktop uses; without a desktop, none.
QString DesktopTheme()
{
    return qGuiApp ? QIcon::themeName() : QString();
}

} // namespace

std::shared_ptr<const ImageCatalogue> ImageCatalogue::System()
{
    return System(kDefaultLargeSize);
}

std::shared_ptr<const ImageCatalogue> ImageCatalogue::System(int largeSize)
{
    std::shared_ptr<const ImageCatalogue> &slot = SystemSlot();
    if (slot)
        return slot;
    Preparing &preparing = Prepared();
    if (preparing.built.valid()) {
        // The build's error, if any, is thrown here, as it would be had it run on this thread.
        std::shared_ptr<const ImageCatalogue> built = preparing.built.get();
        if (preparing.largeSize == largeSize) {
            slot = std::move(built);
            return slot;
        }
        // Made for another size: its pictures ahead are not the ones the window will show.
        if (built)
            built->StopAhead();
        slot = preparing.build(largeSize);
        return slot;
    }
    slot = ForDesktop(DefaultSearchPaths(), largeSize);
    return slot;
}

void ImageCatalogue::SetSystem(std::shared_ptr<const ImageCatalogue> catalogue)
{
    SystemSlot() = std::move(catalogue);
}

void ImageCatalogue::PrepareSystem(int largeSize, int pictureSize, int count, Builder build)
{
    Preparing &preparing = Prepared();
    if (SystemSlot() || preparing.worker.joinable())
        return;
    if (!build) {
        // Asked here: Qt's theme name and the standard folders are this thread's to read.
        const QString desktop = DesktopTheme();
        const QStringList searchPaths = DefaultSearchPaths();
        build = [desktop, searchPaths](int size) { return ForDesktop(desktop, searchPaths, size); };
    }
    std::promise<std::shared_ptr<const ImageCatalogue>> promise;
    preparing.built = promise.get_future();
    preparing.build = build;
    preparing.largeSize = largeSize;
    preparing.worker = std::thread(
        [promise = std::move(promise), build, largeSize, pictureSize, count]() mutable {
            std::shared_ptr<const ImageCatalogue> catalogue;
            try {
                catalogue = build(largeSize);
            } catch (...) {
                promise.set_exception(std::current_exception());
                return;
            }
            promise.set_value(catalogue);
            if (!catalogue || pictureSize <= 0 || count <= 0)
                return;
            try {
                catalogue->RenderAhead(pictureSize, count);
            } catch (...) {
                // Out of memory, say: the window renders what it shows itself, and meets it.
            }
        });
}

void ImageCatalogue::FinishPreparing()
{
    Preparing &preparing = Prepared();
    if (!preparing.worker.joinable())
        return;
    preparing.worker.join();
    // A build nobody asked for is let go, with its error if it failed.
    preparing.built = {};
}

std::shared_ptr<const ImageCatalogue> ImageCatalogue::ForDesktop(
    const QStringList &searchPaths, int largeSize)
{
    return ForDesktop(DesktopTheme(), searchPaths, largeSize);
}

std::shared_ptr<const ImageCatalogue> ImageCatalogue::ForDesktop(
    const QString &desktop, const QStringList &searchPaths, int largeSize)
{
    // Without a desktop Qt reports no theme or hicolor, which has hardly any file-type icons.
    if (!desktop.isEmpty() && desktop != QLatin1String("hicolor")
        && IconTheme::Exists(desktop, searchPaths)) {
        auto catalogue = std::make_shared<const ImageCatalogue>(desktop, searchPaths, largeSize);
        if (catalogue->m_ownPictures)
            return catalogue;
    }
    for (QLatin1String fallback : kFallbackThemes) {
        if (fallback != desktop && IconTheme::Exists(fallback, searchPaths))
            return std::make_shared<const ImageCatalogue>(fallback, searchPaths, largeSize);
    }
    return std::make_shared<const ImageCatalogue>(
        QStringLiteral("hicolor"), searchPaths, largeSize);
}

bool ImageCatalogue::IsThemeInstalled(const QString &themeName, const QStringList &searchPaths)
{
    return IconTheme::Exists(themeName, searchPaths);
}

QStringList ImageCatalogue::DefaultSearchPaths()
{
    QStringList paths { QDir::homePath() + QLatin1String("/.icons") };
    for (const QString &dir :
        QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        paths.append(QDir::cleanPath(dir + QLatin1String("/icons")));
    paths.append(QStringLiteral("/usr/share/pixmaps"));
    paths.removeDuplicates();
    return paths;
}

} // namespace shell
