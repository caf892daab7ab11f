// Where a theme's files lead through symbolic links, and what tells one file from another.
#include "IconTheme.h"

#include "ThemeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringBuilder>

#include <array>

#include <sys/stat.h>
#include <unistd.h>

namespace shell {

using namespace theme_files;

namespace {

// Links followed in a row before a path is taken for a loop, as the system's own limit.
constexpr int kMaxLinkHops = 40;

} // namespace

QString IconTheme::CanonicalPath(int file) const
{
    if (file < 0 || file >= static_cast<int>(m_files.size()))
        return {};
    const File &entry = m_files[static_cast<std::size_t>(file)];
    const Folder &folder = m_folders[static_cast<std::size_t>(entry.folder)];
    if (entry.type != FileType::Plain) {
        // A link, or a file a cache named without saying which: followed name by name.
        const LinkEnd &end = ResolveLinks(Path(file));
        if (entry.type == FileType::Unknown && end.plain)
            entry.type = FileType::Plain; // resolved as its folder is, from now on
        return end.file;
    }
    // A plain file only needs its folder resolved, once per folder.
    if (folder.canonical.isNull())
        folder.canonical = CanonicalFolder(folder.path);
    if (folder.canonical.isEmpty())
        return {};
    return folder.canonical % QLatin1Char('/') % entry.name % kExtensions[entry.extension].text;
}

// Every folder a path leads through resolved once (the links of a theme lead into a few
// folders), and only the last name of a path read as a link: the file's canonical path without
// reading every link of its folders again for each file. Where each name led is kept, since
// many links of a theme lead to the same few files and many names are asked for twice.
const IconTheme::LinkEnd &IconTheme::ResolveLinks(const QString &path) const
{
    static const LinkEnd nowhere;
    std::array<QString, kMaxLinkHops + 1> passed; // the names met, each with its folder resolved
    int count = 0;
    const LinkEnd *end = &nowhere;
    QString current = path;
    // As many links in a row as the system follows itself.
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        const qsizetype slash = current.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            break;
        const QString folder
            = CanonicalFolder(slash == 0 ? QStringLiteral("/") : current.left(slash));
        if (folder.isEmpty())
            break;
        const QString name = current.mid(slash + 1);
        QString here
            = folder.endsWith(QLatin1Char('/')) ? folder + name : folder % QLatin1Char('/') % name;
        const auto known = m_linkEnds.constFind(here);
        if (known != m_linkEnds.constEnd()) {
            end = &*known;
            break;
        }
        passed[static_cast<std::size_t>(count++)] = here;
        const QByteArray encoded = QFile::encodeName(here);
        struct stat status = {};
        if (::lstat(encoded.constData(), &status) != 0)
            break; // leads nowhere
        if (S_ISREG(status.st_mode)) {
            end = &*m_linkEnds.insert(here, LinkEnd { here, true });
            --count; // stored already
            break;
        }
        if (!S_ISLNK(status.st_mode))
            break; // a folder, a pipe, a device
        std::array<char, 4096> target {};
        const ssize_t length = ::readlink(encoded.constData(), target.data(), target.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= target.size())
            break;
        const QString text = QFile::decodeName(QByteArray(target.data(), length));
        current = text.startsWith(QLatin1Char('/')) ? text : folder % QLatin1Char('/') % text;
    }
    // Each link passed leads where the last name led (a loop or a dead end: nowhere).
    const LinkEnd reached { end->file, false };
    for (int i = 0; i < count; ++i)
        m_linkEnds.insert(passed[static_cast<std::size_t>(i)], reached);
    if (count == 0)
        return *end;
    return *m_linkEnds.constFind(passed[0]);
}

QString IconTheme::CanonicalFolder(const QString &path) const
{
    const auto found = m_canonicalFolders.constFind(path);
    if (found != m_canonicalFolders.constEnd())
        return *found;
    const QFileInfo info(path);
    const QString canonical = info.isDir() ? info.canonicalFilePath() : QString();
    m_canonicalFolders.insert(path, canonical);
    return canonical;
}

std::optional<IconTheme::FileIdentity> IconTheme::Identify(int file) const
{
    if (file < 0 || file >= static_cast<int>(m_files.size()))
        return std::nullopt;
    // One stat through every link, where resolving the path would read each link on the way.
    struct stat status = {};
    if (::stat(QFile::encodeName(Path(file)).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileIdentity { static_cast<std::uint64_t>(status.st_dev),
        static_cast<std::uint64_t>(status.st_ino), static_cast<std::uintmax_t>(status.st_size) };
}

} // namespace shell
