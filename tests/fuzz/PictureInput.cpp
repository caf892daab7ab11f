/*
 * Lays a fuzzer input out as picture files and renders each one at every size in kSizes through
 * shell::RenderPicture. A false result means a picture came out at the wrong size. A folder or
 * file that cannot be made is skipped and counts as no finding.
 */
#include "PictureInput.h"

#include "PictureCache.h"

#include <QDir>
#include <QFile>
#include <QImage>

#include <sys/stat.h>

namespace fuzzing {
namespace {

constexpr int kSizes[] = { 16, 24, 32, 48, 256 };

bool Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

} // namespace

bool DrawPicture(const QByteArray &input, const QString &folder)
{
    const QDir dir(folder);
    // A folder that cannot be made is not a finding, so the input passes.
    if (!dir.mkpath(QStringLiteral(".")))
        return true;
    const QString pipe = dir.filePath(QStringLiteral("pipe"));
    // The pipe and other.png are made once and reused by later inputs, since they only exist for
    // an SVG to name.
    if (!QFileInfo::exists(pipe))
        mkfifo(QFile::encodeName(pipe).constData(), 0644);
    const QString other = dir.filePath(QStringLiteral("other.png"));
    if (!QFileInfo::exists(other)) {
        QImage red(2, 2, QImage::Format_ARGB32);
        red.fill(Qt::red);
        red.save(other, "PNG");
    }
    for (const char *name : { "picture.png", "picture.svg" }) {
        const QString path = dir.filePath(QLatin1String(name));
        // A file that cannot be written in full is skipped, not reported.
        if (!Write(path, input))
            continue;
        for (const int size : kSizes) {
            if (shell::RenderPicture(path, size, {}).size() != QSize(size, size))
                return false;
        }
    }
    return true;
}

} // namespace fuzzing
