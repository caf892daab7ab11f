#include "shell/ImageCatalogue.h"

#include "DistinctPictures.h"
#include "IconTheme.h"
#include "PictureCache.h"
#include "TypeNames.h"

#include <QMimeDatabase>
#include <QMimeType>
#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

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

} // namespace

ImageCatalogue::ImageCatalogue(
    const QString &themeName, const QStringList &searchPaths, int largeSize)
    : m_theme(std::make_unique<IconTheme>(themeName, searchPaths)),
      m_typeNames(std::make_unique<TypeNames>()),
      m_pictures(std::make_unique<PictureCache>()),
      m_largeSize(largeSize)
{
    QMimeDatabase mimeDatabase;
    // In name order; each name is asked for once, not at every comparison.
    QList<QMimeType> all = mimeDatabase.allMimeTypes();
    std::vector<std::pair<QString, QMimeType>> types;
    types.reserve(static_cast<std::size_t>(all.size()));
    for (QMimeType &type : all) {
        QString name = type.name();
        types.emplace_back(std::move(name), std::move(type));
    }
    std::sort(
        types.begin(), types.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    const QStringList contexts { QStringLiteral("MimeTypes"), QStringLiteral("Places"),
        QStringLiteral("Devices") };
    const QStringList themeNames = m_theme->NamesInContexts(contexts);
    // At most one entry for each place, type and name: the table is never moved as it grows.
    const auto most = kStandardIcons.size() + static_cast<std::size_t>(types.size())
        + static_cast<std::size_t>(themeNames.size());
    m_entries.reserve(most);
    m_sources.reserve(most);

    // The files offered so far, by device and inode, so that names leading to one file through
    // any links are one.
    QSet<std::pair<std::uint64_t, std::uint64_t>> offered;
    // Per theme file: 0 not looked at yet, 1 leads to a plain file, -1 leads nowhere.
    std::vector<std::int8_t> leadsSomewhere;
    DistinctPictures distinct;
    // Adds the picture of the first name the theme has, unless that picture is listed already.
    // A file is known by its identity here; its path with links resolved is made when asked.
    const auto add = [&](const QStringList &names, int fixedType) {
        for (const QString &name : names) {
            const int found = m_theme->Find(name, largeSize);
            if (found < 0)
                continue;
            // Many types share a generic picture: each theme file is looked at once.
            const auto at = static_cast<std::size_t>(found);
            if (at >= leadsSomewhere.size())
                leadsSomewhere.resize(at + 1 + at / 2, 0);
            if (leadsSomewhere[at] < 0)
                continue;
            if (leadsSomewhere[at] > 0)
                return; // offered already
            const std::optional<IconTheme::FileIdentity> identity = m_theme->Identify(found);
            leadsSomewhere[at] = identity ? 1 : -1;
            if (!identity)
                continue; // a link that leads nowhere, or to no plain file
            const std::pair key { identity->device, identity->inode };
            if (offered.contains(key))
                return; // reached through another name
            offered.insert(key);
            if (distinct.IsNew(m_theme->Path(found), identity->size)) {
                m_entries.push_back(Entry { name, {} });
                m_sources.push_back(Source { found, static_cast<std::int8_t>(fixedType), false });
                m_ownPictures = m_ownPictures || m_theme->IsOwnFile(found);
            }
            return;
        }
    };

    for (std::size_t s = 0; s < kStandardIcons.size(); ++s) {
        const StandardIcon &standard = kStandardIcons[s];
        QStringList names;
        for (QLatin1String name : standard.names) {
            if (!name.isEmpty())
                names.append(name);
        }
        add(names, standard.mimeType.isEmpty() ? -1 : static_cast<int>(s));
    }

    for (const auto &[typeName, type] : types) {
        const QString iconName = type.iconName();
        add({ iconName, type.genericIconName() }, -1);
        m_typeNames->AddType(type, iconName);
    }

    for (const QString &name : themeNames)
        add({ name }, -1);
}

ImageCatalogue::~ImageCatalogue() = default;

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
    return NamedEntry(static_cast<std::size_t>(index));
}

const ImageCatalogue::Entry &ImageCatalogue::NamedEntry(std::size_t index) const
{
    Entry &entry = m_entries[index];
    Source &source = m_sources[index];
    // Named when first asked for: only the entries a list shows read the MIME database.
    if (!source.named) {
        source.named = true;
        if (source.fixedType >= 0) {
            entry.typeName = TypeNames::Comment(
                kStandardIcons[static_cast<std::size_t>(source.fixedType)].mimeType);
        } else {
            const QString file = FileOf(index);
            entry.typeName = m_typeNames->For(file, entry.iconName, [&](const QString &name) {
                return name == entry.iconName
                    || m_theme->CanonicalPath(m_theme->Find(name, m_largeSize)) == file;
            });
        }
    }
    return entry;
}

QString ImageCatalogue::File(int index) const
{
    if (index < 0 || index >= Count())
        return {};
    return FileOf(static_cast<std::size_t>(index));
}

QString ImageCatalogue::FileOf(std::size_t index) const
{
    return m_theme->CanonicalPath(m_sources[index].file);
}

QString ImageCatalogue::PathOf(int index, int size) const
{
    return m_theme->Lookup(m_entries[static_cast<std::size_t>(index)].iconName, size);
}

QString ImageCatalogue::PictureFile(int index, int size) const
{
    if (index < 0 || index >= Count() || size <= 0)
        return {};
    return PathOf(index, size);
}

void ImageCatalogue::SetUnreadableListener(UnreadableListener listener)
{
    m_unreadable = std::move(listener);
}

QImage ImageCatalogue::Render(int index, int size) const
{
    if (index < 0 || index >= Count() || size <= 0)
        return {};
    if (QImage kept = m_pictures->Find(index, size); !kept.isNull())
        return kept;
    QImage picture = RenderPicture(PathOf(index, size), size, m_unreadable);
    m_pictures->Insert(index, size, picture);
    return picture;
}

void ImageCatalogue::Keep(int index, int size, const QImage &picture) const
{
    if (index < 0 || index >= Count() || picture.size() != QSize(size, size))
        return;
    m_pictures->Insert(index, size, picture);
}

QImage ImageCatalogue::Draw(int index, int size) const
{
    if (index < 0 || index >= Count() || size <= 0)
        return {};
    return RenderPicture(PathOf(index, size), size, m_unreadable);
}

void ImageCatalogue::KeepShown(int size, int count) const
{
    m_pictures->SetRoom(size, count);
}

} // namespace shell
