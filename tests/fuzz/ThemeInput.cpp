/*
 * Lays a fuzzer input out as an icon theme under `root` and builds the desktop catalogue from it.
 * Record 0 becomes Fuzz/index.theme, and each later record goes through AddEntry, which refuses
 * paths and link targets outside `root`. Rendering the first kMaxDrawn pictures at 16 and 32
 * pixels finds pictures of the wrong size.
 */
#include "ThemeInput.h"

#include "shell/ImageCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzzing {
namespace {

// Up to kMaxRecords entries follow the index record, so at most 33 records are read.
constexpr int kMaxRecords = 32;
constexpr int kMaxDrawn = 16;
constexpr int kSizes[] = { 16, 32 };

// Inside `root` once "." and ".." are resolved; an absolute path is taken as it is.
bool Inside(const QString &root, const QString &path)
{
    // Comparing against root + "/" keeps root itself and sibling folders such as root + "2"
    // outside.
    const QString clean = QDir::cleanPath(path);
    return clean.startsWith(root + QLatin1Char('/'));
}

void AddEntry(const QString &root, const QByteArray &record)
{
    const qsizetype lineEnd = record.indexOf('\n');
    // An index below 2 leaves no room for the kind character plus at least one path character.
    if (record.isEmpty() || lineEnd < 2)
        return;
    const char kind = record.at(0);
    const QString relative = QString::fromUtf8(record.mid(1, lineEnd - 1));
    const QByteArray body = record.mid(lineEnd + 1);
    const QString path = root + QLatin1Char('/') + relative;
    if (relative.startsWith(QLatin1Char('/')) || !Inside(root, path))
        return;
    if (kind == 'd') {
        QDir().mkpath(path);
        return;
    }
    // Links, pipes and files all need their parent folder first.
    QDir().mkpath(QFileInfo(path).path());
    switch (kind) {
    case 'l': {
        const QString target = QString::fromUtf8(body);
        // A relative target resolves against the link's own folder, so that folder joined with the
        // target must stay inside root.
        if (!target.startsWith(QLatin1Char('/'))
            && Inside(root, QFileInfo(path).path() + QLatin1Char('/') + target))
            QFile::link(target, path);
        break;
    }
    case 'p':
        mkfifo(QFile::encodeName(path).constData(), 0644);
        break;
    default: {
        // Non-blocking: an earlier record may have left a pipe (or a link to one) at this path,
        // and opening that for writing would wait for a reader for ever.
        const int fd = open(QFile::encodeName(path).constData(),
            O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0)
            break;
        QFile file;
        // On success QFile owns the descriptor and closes it; otherwise it is closed here.
        if (file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle))
            file.write(body);
        else
            close(fd);
        break;
    }
    }
}

} // namespace

bool BuildCatalogue(const QByteArray &input, const QString &root)
{
    // Removes what the previous input laid out, so each catalogue reflects this input only.
    QDir(root).removeRecursively();
    QDir().mkpath(root + QLatin1String("/Fuzz"));

    const QByteArray separator = "\n%%\n";
    qsizetype start = 0;
    // Testing start <= size rather than < size lets an input that ends with the separator yield a
    // last, empty record.
    for (int record = 0; record <= kMaxRecords && start <= input.size(); ++record) {
        qsizetype end = input.indexOf(separator, start);
        if (end < 0)
            end = input.size();
        const QByteArray text = input.mid(start, end - start);
        if (record == 0) {
            QFile index(root + QLatin1String("/Fuzz/index.theme"));
            if (index.open(QIODevice::WriteOnly))
                index.write(text);
        } else {
            AddEntry(root, text);
        }
        // Skips the 4-byte separator.
        start = end + separator.size();
    }

    QIcon::setThemeName(QStringLiteral("Fuzz"));
    const auto catalogue = shell::ImageCatalogue::ForDesktop({ root });
    // Only the first kMaxDrawn pictures are drawn, however many the catalogue holds.
    for (int i = 0; i < std::min(catalogue->Count(), kMaxDrawn); ++i) {
        for (int size : kSizes) {
            const QImage picture = catalogue->Render(i, size);
            if (picture.size() != QSize(size, size))
                return false;
        }
    }
    return true;
}

} // namespace fuzzing
