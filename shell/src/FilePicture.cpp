#include "shell/FilePicture.h"

#include "DistinctPictures.h"
#include "IconTheme.h"
#include "shell/ImageCatalogue.h"

#include <QMimeDatabase>

#include <optional>
#include <vector>

namespace shell {

namespace {

// The generic file, then the generic document, which every theme has.
const std::array<QLatin1String, 2> kLastResorts { {
    QLatin1String("application-x-generic"),
    QLatin1String("text-x-generic"),
} };

} // namespace

QStringList IconNamesFor(const QMimeType &type)
{
    QStringList names;
    const auto addType = [&](const QMimeType &t) { names << t.iconName() << t.genericIconName(); };
    addType(type);
    const QMimeDatabase database;
    for (const QString &ancestor : type.allAncestors())
        addType(database.mimeTypeForName(ancestor));
    for (QLatin1String name : kLastResorts)
        names << name;
    names.removeAll(QString());
    names.removeDuplicates();
    return names;
}

int PictureIndexFor(const ImageCatalogue &catalogue, const QString &path)
{
    // Folders and executables get their types from the file system, the rest by name and
    // content, as file managers tell them.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchDefault);
    for (const QString &name : IconNamesFor(type)) {
        if (const int index = catalogue.IndexOf(name); index >= 0)
            return index;
    }
    return -1;
}

int ImageCatalogue::IndexOf(const QString &iconName) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_entries[static_cast<std::size_t>(i)].iconName == iconName)
            return i;
    }
    // A name that leads to an entry's picture: to its very file, or to a file of its bytes,
    // which the catalogue lists once.
    const int found = m_theme->Find(iconName, m_largeSize);
    const std::optional<IconTheme::FileIdentity> identity = m_theme->Identify(found);
    if (!identity)
        return -1;
    std::vector<std::optional<IconTheme::FileIdentity>> entries(static_cast<std::size_t>(Count()));
    for (int i = 0; i < Count(); ++i) {
        const int file = m_sources[static_cast<std::size_t>(i)].file;
        if (file == found)
            return i;
        auto &other = entries[static_cast<std::size_t>(i)];
        other = m_theme->Identify(file);
        if (other && other->IsSameFile(*identity))
            return i;
    }
    std::optional<QByteArray> bytes;
    for (int i = 0; i < Count(); ++i) {
        const auto &other = entries[static_cast<std::size_t>(i)];
        if (!other || other->size != identity->size)
            continue;
        if (!bytes) {
            bytes = ReadPictureBytes(m_theme->Path(found), identity->size);
            if (!bytes)
                return -1; // unreadable: no entry can be told to hold its bytes
        }
        const int file = m_sources[static_cast<std::size_t>(i)].file;
        if (ReadPictureBytes(m_theme->Path(file), other->size) == bytes)
            return i;
    }
    return -1;
}

} // namespace shell
