#include "shell/ImageCatalogue.h"

#include "IconTheme.h"
#include "shell/PictureFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImageIOHandler>
#include <QImageReader>
#include <QMimeDatabase>
#include <QMimeType>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include <sys/stat.h>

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

// What a generic picture of the Icon Naming Specification shows: a whole class of file types.
// Where a MIME type stands for the class, its comment names it, in the user's language.
struct TypeClass
{
    QLatin1String iconName;
    QLatin1String mimeType;
    const char *name; // in plain English, where no type stands for the class
};
const std::array<TypeClass, 17> kTypeClasses { {
    { QLatin1String("application-x-executable"), QLatin1String("application/x-executable"), {} },
    { QLatin1String("folder"), QLatin1String("inode/directory"), {} },
    { QLatin1String("text-x-generic"), QLatin1String("text/plain"), {} },
    { QLatin1String("application-x-generic"), {}, "file" },
    { QLatin1String("audio-x-generic"), {}, "audio" },
    { QLatin1String("font-x-generic"), {}, "font" },
    { QLatin1String("image-x-generic"), {}, "image" },
    { QLatin1String("package-x-generic"), {}, "archive" },
    { QLatin1String("text-x-generic-template"), {}, "template" },
    { QLatin1String("text-x-script"), {}, "script" },
    { QLatin1String("video-x-generic"), {}, "video" },
    { QLatin1String("x-office-address-book"), {}, "address book" },
    { QLatin1String("x-office-calendar"), {}, "calendar" },
    { QLatin1String("x-office-document"), {}, "document" },
    { QLatin1String("x-office-drawing"), {}, "drawing" },
    { QLatin1String("x-office-presentation"), {}, "presentation" },
    { QLatin1String("x-office-spreadsheet"), {}, "spreadsheet" },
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

// Tells pictures apart by their bytes. Sizes are compared first, so a file is read only when
// a file of its size is listed already.
class DistinctContents
{
public:
    // True unless a file offered before has the same bytes as `path`.
    bool IsNew(const QString &path)
    {
        // A size that cannot be read leaves the file to its bytes. Plain stat: building a
        // std::filesystem::path for each of many files costs a fifth more than the stat itself.
        struct stat status = {};
        const bool sized = ::stat(QFile::encodeName(path).constData(), &status) == 0;
        const auto [found, first] = m_bySize.try_emplace(
            sized ? static_cast<std::uintmax_t>(status.st_size) : ~std::uintmax_t {});
        SameSize &same = found->second;
        if (first) {
            same.unread = path;
            return true;
        }
        if (!same.unread.isNull()) {
            if (const auto bytes = Read(same.unread))
                same.contents.insert(*bytes);
            same.unread.clear();
        }
        const auto bytes = Read(path);
        if (!bytes)
            return true; // unreadable: nothing to compare it with
        if (same.contents.contains(*bytes))
            return false;
        same.contents.insert(*bytes);
        return true;
    }

private:
    struct SameSize
    {
        QString unread; // the first file of this size, read once a second one comes
        QSet<QByteArray> contents;
    };

    static std::optional<QByteArray> Read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    std::unordered_map<std::uintmax_t, SameSize> m_bySize;
};

ImageCatalogue::UnreadableListener &Unreadable()
{
    static ImageCatalogue::UnreadableListener listener;
    return listener;
}

// Vector pictures are drawn at the size they are fitted to.
QImage ReadFitted(QImageReader &reader, int size)
{
    const QSize natural = reader.size();
    if (natural.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const QSize fitted = natural.scaled(size, size, Qt::KeepAspectRatio);
        if (fitted != natural && !fitted.isEmpty())
            reader.setScaledSize(fitted);
    }
    return reader.read();
}

// The picture in `path` fitted into size x size, aspect kept. Vector pictures are drawn at
// that size; others are scaled smoothly when their size differs. Null when the file is not a
// picture Qt can read.
QImage LoadPicture(const QString &path, int size)
{
    // Only a plain file (links followed): reading a pipe would wait for a writer.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    QImageReader reader;
    ReadAsNamed(reader, path);
    QImage image = ReadFitted(reader, size);
    QString reason = reader.errorString();
    if (image.isNull()) {
        // Not what its name says: Qt finds out what it is.
        QImageReader detecting(path);
        image = ReadFitted(detecting, size);
        if (detecting.error() != QImageReader::UnsupportedFormatError)
            reason = detecting.errorString();
    }
    if (image.isNull()) {
        if (Unreadable())
            Unreadable()(path, reason);
        return {};
    }
    const QSize fitted = image.size().scaled(size, size, Qt::KeepAspectRatio);
    if (fitted != image.size() && !fitted.isEmpty())
        image = image.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

} // namespace

ImageCatalogue::UnreadableListener ImageCatalogue::SetUnreadableListener(
    UnreadableListener listener)
{
    return std::exchange(Unreadable(), std::move(listener));
}

ImageCatalogue::ImageCatalogue(
    const QString &themeName, const QStringList &searchPaths, int largeSize)
    : m_theme(std::make_unique<IconTheme>(themeName, searchPaths))
{
    QSet<QString> listed; // the files already offered
    DistinctContents contents;
    std::vector<QLatin1String> fixedTypes; // per entry: the type the fixed list names, if any
    // Adds the picture of the first name the theme has, unless that picture is listed already.
    const auto add = [&](const QStringList &names, QLatin1String fixedType) {
        for (const QString &name : names) {
            const int file = m_theme->Find(name, largeSize);
            if (file < 0)
                continue;
            const QString key = m_theme->CanonicalPath(file);
            if (key.isEmpty())
                continue; // a link that leads nowhere
            if (!listed.contains(key)) {
                listed.insert(key);
                if (contents.IsNew(key)) {
                    m_entries.push_back(Entry { name, {}, key });
                    fixedTypes.push_back(fixedType);
                    m_ownPictures = m_ownPictures || m_theme->IsOwnFile(file);
                }
            }
            return;
        }
    };

    for (const StandardIcon &standard : kStandardIcons) {
        QStringList names;
        for (QLatin1String name : standard.names) {
            if (!name.isEmpty())
                names.append(name);
        }
        add(names, standard.mimeType);
    }

    QMimeDatabase mimeDatabase;
    QList<QMimeType> types = mimeDatabase.allMimeTypes();
    std::sort(types.begin(), types.end(),
        [](const QMimeType &a, const QMimeType &b) { return a.name() < b.name(); });
    QHash<QString, QMimeType> typeByIcon; // the first type in name order with that icon name
    for (const QMimeType &type : types) {
        const QString iconName = type.iconName();
        add({ iconName, type.genericIconName() }, {});
        if (!typeByIcon.contains(iconName))
            typeByIcon.insert(iconName, type);
    }

    const QStringList contexts { QStringLiteral("MimeTypes"), QStringLiteral("Places"),
        QStringLiteral("Devices") };
    for (const QString &name : m_theme->NamesInContexts(contexts))
        add({ name }, {});

    // Named once every picture is known. The comments are read from the database only for the
    // types that name a picture.
    const auto showsEntry = [&](const QString &name, const Entry &entry) {
        return name == entry.iconName
            || m_theme->CanonicalPath(m_theme->Find(name, largeSize)) == entry.key;
    };
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        Entry &entry = m_entries[i];
        if (!fixedTypes[i].isEmpty()) {
            entry.typeName = mimeDatabase.mimeTypeForName(fixedTypes[i]).comment();
            continue;
        }
        // The picture's own file name (links resolved) first, then the name that brought it:
        // the icon name of a type that shows this picture, else that of a class.
        for (const QString &name : { QFileInfo(entry.key).completeBaseName(), entry.iconName }) {
            if (const auto type = typeByIcon.constFind(name);
                type != typeByIcon.constEnd() && showsEntry(name, entry)) {
                entry.typeName = type->comment();
                break;
            }
            const auto typeClass = std::find_if(kTypeClasses.begin(), kTypeClasses.end(),
                [&](const TypeClass &c) { return c.iconName == name; });
            if (typeClass != kTypeClasses.end()) {
                entry.typeName = typeClass->mimeType.isEmpty()
                    ? QString::fromLatin1(typeClass->name)
                    : mimeDatabase.mimeTypeForName(typeClass->mimeType).comment();
                break;
            }
        }
    }
}

ImageCatalogue::~ImageCatalogue() = default;

std::shared_ptr<const ImageCatalogue> ImageCatalogue::System()
{
    return System(kDefaultLargeSize);
}

std::shared_ptr<const ImageCatalogue> ImageCatalogue::System(int largeSize)
{
    std::shared_ptr<const ImageCatalogue> &slot = SystemSlot();
    if (!slot)
        slot = ForDesktop(DefaultSearchPaths(), largeSize);
    return slot;
}

void ImageCatalogue::SetSystem(std::shared_ptr<const ImageCatalogue> catalogue)
{
    SystemSlot() = std::move(catalogue);
}

std::shared_ptr<const ImageCatalogue> ImageCatalogue::ForDesktop(
    const QStringList &searchPaths, int largeSize)
{
    // Without a desktop Qt reports no theme or hicolor, which has hardly any file-type icons.
    const QString desktop = qGuiApp ? QIcon::themeName() : QString();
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
    const auto key = std::pair(index, size);
    if (const auto found = m_rendered.find(key); found != m_rendered.end())
        return found->second;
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
    m_rendered.emplace(key, result);
    return result;
}

} // namespace shell
