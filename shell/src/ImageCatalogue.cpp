#include "shell/ImageCatalogue.h"

#include "IconTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPainter>
#include <QSet>

#include <algorithm>
#include <array>

namespace shell {

namespace {

struct StandardIcon
{
    std::array<QLatin1String, 2> names; // the second stands in where a theme lacks the first
    QLatin1String mimeType; // the type whose comment names the picture, if any
};

// The places and devices a file manager shows before any file type, in the order of the
// shell's own list: documents, programs, folders, drives, the network, the user's folders.
const std::array<StandardIcon, 23> kStandardIcons { {
    { { QLatin1String("text-x-generic") }, QLatin1String("text/plain") },
    { { QLatin1String("application-x-executable") }, QLatin1String("application/x-executable") },
    { { QLatin1String("folder") }, QLatin1String("inode/directory") },
    { { QLatin1String("folder-open") }, {} },
    { { QLatin1String("media-floppy") }, {} },
    { { QLatin1String("drive-removable-media") }, {} },
    { { QLatin1String("drive-harddisk") }, QLatin1String("inode/blockdevice") },
    { { QLatin1String("drive-optical"), QLatin1String("media-optical") }, {} },
    { { QLatin1String("folder-remote") }, {} },
    { { QLatin1String("computer") }, {} },
    { { QLatin1String("network-workgroup") }, {} },
    { { QLatin1String("network-server") }, {} },
    { { QLatin1String("printer") }, {} },
    { { QLatin1String("user-trash") }, {} },
    { { QLatin1String("user-home") }, {} },
    { { QLatin1String("user-desktop") }, {} },
    { { QLatin1String("folder-documents") }, {} },
    { { QLatin1String("folder-download") }, {} },
    { { QLatin1String("folder-music") }, {} },
    { { QLatin1String("folder-pictures") }, {} },
    { { QLatin1String("folder-publicshare") }, {} },
    { { QLatin1String("folder-templates") }, {} },
    { { QLatin1String("folder-videos") }, {} },
} };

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

// The picture in `path` fitted into size x size, aspect kept. Vector pictures are drawn at
// that size; others are scaled smoothly when their size differs. Null when the file is not a
// picture Qt can read.
QImage LoadPicture(const QString &path, int size)
{
    // Only a plain file (links followed): reading a pipe would wait for a writer.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader(path);
    const QSize natural = reader.size();
    if (natural.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize fitted = natural.scaled(size, size, Qt::KeepAspectRatio);
        if (fitted != natural && !fitted.isEmpty())
            reader.setScaledSize(fitted);
    }
    QImage image = reader.read();
    if (image.isNull())
        return {};
    const QSize fitted = image.size().scaled(size, size, Qt::KeepAspectRatio);
    if (fitted != image.size() && !fitted.isEmpty())
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

ImageCatalogue::ImageCatalogue(
    const QString &themeName, const QStringList &searchPaths, int largeSize)
    : m_theme(std::make_unique<IconTheme>(themeName, searchPaths))
{
    QSet<QString> listed; // the files already shown
    // Adds the picture of the first name the theme has, unless that picture is listed already.
    // Returns false when the theme has none of the names.
    const auto add = [&](const QStringList &names, const auto &typeName) {
        for (const QString &name : names) {
            const int file = m_theme->Find(name, largeSize);
            if (file < 0)
                continue;
            const QString key = m_theme->CanonicalPath(file);
            if (key.isEmpty())
                continue; // a link that leads nowhere
            if (!listed.contains(key)) {
                listed.insert(key);
                m_entries.push_back(Entry { name, typeName(), key });
            }
            return true;
        }
        return false;
    };

    QMimeDatabase mimeDatabase;
    for (const StandardIcon &standard : kStandardIcons) {
        QStringList names;
        for (QLatin1String name : standard.names) {
            if (!name.isEmpty())
                names.append(name);
        }
        add(names, [&] {
            return standard.mimeType.isEmpty()
                ? QString()
                : mimeDatabase.mimeTypeForName(standard.mimeType).comment();
        });
    }

    QList<QMimeType> types = mimeDatabase.allMimeTypes();
    std::sort(types.begin(), types.end(),
        [](const QMimeType &a, const QMimeType &b) { return a.name() < b.name(); });
    for (const QMimeType &type : types) {
        // The comment is read from the database only for the types that bring a picture.
        add({ type.iconName(), type.genericIconName() }, [&] { return type.comment(); });
    }

    const QStringList contexts { QStringLiteral("MimeTypes"), QStringLiteral("Places"),
        QStringLiteral("Devices") };
    for (const QString &name : m_theme->NamesInContexts(contexts))
        add({ name }, [] { return QString(); });
}

ImageCatalogue::~ImageCatalogue() = default;

std::shared_ptr<const ImageCatalogue> ImageCatalogue::System()
{
    return System(kDefaultLargeSize);
}

std::shared_ptr<const ImageCatalogue> ImageCatalogue::System(int largeSize)
{
    std::shared_ptr<const ImageCatalogue> &slot = SystemSlot();
    if (!slot) {
        const QStringList paths = DefaultSearchPaths();
        slot = std::make_shared<const ImageCatalogue>(EffectiveThemeName(paths), paths, largeSize);
    }
    return slot;
}

void ImageCatalogue::SetSystem(std::shared_ptr<const ImageCatalogue> catalogue)
{
    SystemSlot() = std::move(catalogue);
}

QString ImageCatalogue::EffectiveThemeName(const QStringList &searchPaths)
{
    // Without a desktop Qt reports no theme or hicolor, which has hardly any file-type icons.
    const QString desktop = qGuiApp ? QIcon::themeName() : QString();
    if (!desktop.isEmpty() && desktop != QLatin1String("hicolor")
        && IconTheme::Exists(desktop, searchPaths))
        return desktop;
    for (QLatin1String fallback : kFallbackThemes) {
        if (IconTheme::Exists(fallback, searchPaths))
            return fallback;
    }
    return QStringLiteral("hicolor");
}

bool ImageCatalogue::IsThemeInstalled(const QString &themeName, const QStringList &searchPaths)
{
    return IconTheme::Exists(themeName, searchPaths);
}

QStringList ImageCatalogue::DefaultSearchPaths()
{
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (!QDir::isAbsolutePath(dataHome))
        dataHome = QDir::homePath() + QLatin1String("/.local/share");
    QStringList dataDirs;
    for (const QString &dir :
        qEnvironmentVariable("XDG_DATA_DIRS").split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dataDirs.append(dir);
    }
    if (dataDirs.isEmpty())
        dataDirs = QStringList { QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share") };

    QStringList paths { QDir::cleanPath(dataHome + QLatin1String("/icons")) };
    for (const QString &dir : dataDirs)
        paths.append(QDir::cleanPath(dir + QLatin1String("/icons")));
    paths.append(QStringLiteral("/usr/share/pixmaps"));
    paths.removeDuplicates();
    return paths;
}

QString ImageCatalogue::ThemeName() const
{
    return m_theme->Name();
}

int ImageCatalogue::Count() const
{
    return static_cast<int>(m_entries.size());
}

const ImageCatalogue::Entry &ImageCatalogue::At(int index) const
{
    static const Entry none;
    if (index < 0 || index >= Count())
        return none;
    return m_entries[static_cast<std::size_t>(index)];
}

QImage ImageCatalogue::Render(int index, int size) const
{
    if (index < 0 || index >= Count() || size <= 0)
        return {};
    const QString &name = m_entries[static_cast<std::size_t>(index)].iconName;
    QImage picture = LoadPicture(m_theme->Path(m_theme->Find(name, size)), size);

    QImage result;
    if (picture.size() == QSize(size, size)) {
        result = picture.convertToFormat(QImage::Format_ARGB32);
    } else {
        // Not square, or nothing to load: centred on a transparent square.
        QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        if (!picture.isNull()) {
            QPainter painter(&canvas);
            painter.drawImage((size - picture.width()) / 2, (size - picture.height()) / 2, picture);
        }
        result = canvas.convertToFormat(QImage::Format_ARGB32);
    }
    result.setDevicePixelRatio(1.0);
    return result;
}

} // namespace shell
