/*
 * Builds icon-theme fixtures under one temporary folder that stands for an icon search path.
 * FixedDirs produces directory entries that WriteIndex turns into an index.theme. The write
 * methods take paths relative to the folder, create missing parent folders through MakeParent and
 * return or use Absolute paths. Any failure goes through Fail and throws std::runtime_error.
 */
#include "SearchPath.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <string>

#include <sys/stat.h>
#include <zlib.h>

namespace testsupport {
namespace {

// Marked noreturn so that ContextOf can end on a call to it without returning a value.
[[noreturn]] void Fail(const char *what, const QString &path)
{
    throw std::runtime_error(std::string(what) + ' ' + path.toStdString());
}

// Maps only the four folder names FixedDirs accepts; any other name throws rather than writing a
// directory without a context.
QString ContextOf(const QString &folder)
{
    if (folder == QLatin1String("places"))
        return QStringLiteral("Places");
    if (folder == QLatin1String("devices"))
        return QStringLiteral("Devices");
    if (folder == QLatin1String("mimetypes"))
        return QStringLiteral("MimeTypes");
    if (folder == QLatin1String("apps"))
        return QStringLiteral("Applications");
    Fail("no context for the theme folder", folder);
}

} // namespace

// Sizes form the outer loop and folders the inner one. For example, sizes {16, 32} with folders
// {"places", "apps"} give 16x16/places, 16x16/apps, 32x32/places and 32x32/apps, each of type
// Fixed.
std::vector<ThemeDir> FixedDirs(const std::vector<int> &sizes, const QStringList &folders)
{
    std::vector<ThemeDir> dirs;
    for (int size : sizes) {
        for (const QString &folder : folders)
            dirs.push_back({ QStringLiteral("%1x%1/%2").arg(size).arg(folder), size,
                QStringLiteral("Fixed"), ContextOf(folder) });
    }
    return dirs;
}

QByteArray PngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        throw std::runtime_error("cannot encode a PNG");
    return bytes;
}

QByteArray GzipBytes(const QByteArray &bytes)
{
    z_stream stream {};
    // Adding 16 to MAX_WBITS makes zlib write a gzip header and trailer instead of a zlib wrapper.
    if (deflateInit2(
            &stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        throw std::runtime_error("cannot start gzip");
    // deflateBound is an upper bound for the whole output, so a single deflate call with Z_FINISH
    // can finish the stream in one buffer.
    QByteArray packed(
        static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(packed.data());
    stream.avail_out = static_cast<uInt>(packed.size());
    const int result = deflate(&stream, Z_FINISH);
    // Cuts the buffer down to the bytes actually produced. This happens before deflateEnd, because
    // the stream fields are only read while the stream is live.
    packed.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    if (result != Z_STREAM_END)
        throw std::runtime_error("cannot gzip");
    return packed;
}

// m_path's initializer reads m_dir, which works only because m_dir is declared first.
// canonicalFilePath resolves symbolic links and returns an empty string for a path that does not
// exist, so the constructor also checks for empty.
SearchPath::SearchPath() : m_path(QFileInfo(m_dir.path()).canonicalFilePath())
{
    if (!m_dir.isValid() || m_path.isEmpty())
        Fail("no temporary folder for an icon search path", m_dir.errorString());
}

// Plain concatenation: `relativePath` is neither checked nor cleaned, so it must be relative for
// the result to stay inside the folder.
QString SearchPath::Absolute(const QString &relativePath) const
{
    return m_path + QLatin1Char('/') + relativePath;
}

void SearchPath::MakeParent(const QString &relativePath)
{
    const QString parent = QFileInfo(Absolute(relativePath)).path();
    // mkpath also succeeds when the folder already exists, so several files can share a parent.
    if (!QDir().mkpath(parent))
        Fail("cannot make", parent);
}

void SearchPath::WriteText(const QString &relativePath, const QByteArray &text)
{
    MakeParent(relativePath);
    QFile file(Absolute(relativePath));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush())
        Fail("cannot write", file.fileName());
}

void SearchPath::WriteIndex(
    const QString &theme, const std::vector<ThemeDir> &dirs, const QString &inherits)
{
    QStringList paths;
    for (const ThemeDir &dir : dirs)
        paths.append(dir.path);
    // For theme "t" with dirs 16x16/places and 16x16/apps, the header reads "Name=t", then
    // "Directories=16x16/places,16x16/apps,", and then each directory follows in its own
    // [section].
    QString text
        = QStringLiteral("# made by the test\n[Icon Theme]\nName=%1\nComment=fixture\n").arg(theme);
    if (!inherits.isEmpty())
        text += QStringLiteral("Inherits=%1\n").arg(inherits);
    text += QStringLiteral("Directories=%1,\n").arg(paths.join(QLatin1Char(',')));
    for (const ThemeDir &dir : dirs) {
        text += QStringLiteral("\n[%1]\nSize=%2\n").arg(dir.path).arg(dir.size);
        if (!dir.type.isEmpty())
            text += QStringLiteral("Type=%1\n").arg(dir.type);
        if (!dir.context.isEmpty())
            text += QStringLiteral("Context=%1\n").arg(dir.context);
        // A zero value means "leave it out", so these three keys can never be written as 0.
        if (dir.minSize)
            text += QStringLiteral("MinSize=%1\n").arg(dir.minSize);
        if (dir.maxSize)
            text += QStringLiteral("MaxSize=%1\n").arg(dir.maxSize);
        if (dir.threshold)
            text += QStringLiteral("Threshold=%1\n").arg(dir.threshold);
    }
    // WriteText makes the <theme> folder, so an index can be written before any icon file.
    WriteText(theme + QLatin1String("/index.theme"), text.toUtf8());
}

QString SearchPath::WritePng(const QString &relativePath, const QImage &image)
{
    WriteText(relativePath, PngBytes(image));
    return Absolute(relativePath);
}

QString SearchPath::WritePng(const QString &relativePath, QSize size, QColor colour)
{
    // Format_ARGB32 is not premultiplied, so the colour's alpha goes into each pixel unchanged.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour.rgba());
    return WritePng(relativePath, image);
}

QString SearchPath::WriteSvg(const QString &relativePath, QColor colour)
{
    // colour.name() gives "#rrggbb", so the SVG drops the colour's alpha. The viewBox lets the
    // square scale to any requested size.
    WriteText(relativePath,
        QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"48\" height=\"48\" "
                       "viewBox=\"0 0 48 48\"><rect width=\"48\" height=\"48\" "
                       "fill=\"%1\"/></svg>\n")
            .arg(colour.name())
            .toUtf8());
    return Absolute(relativePath);
}

void SearchPath::Link(const QString &relativeLink, const QString &target)
{
    MakeParent(relativeLink);
    // The target is stored exactly as given; a relative target is resolved from the link's own
    // folder.
    if (!QFile::link(target, Absolute(relativeLink)))
        Fail("cannot link", Absolute(relativeLink));
}

void SearchPath::MakeFolder(const QString &relativePath)
{
    if (!QDir().mkpath(Absolute(relativePath)))
        Fail("cannot make", Absolute(relativePath));
}

void SearchPath::MakePipe(const QString &relativePath)
{
    MakeParent(relativePath);
    // mkfifo fails when the name already exists. The 0644 mode is further limited by the process
    // umask.
    if (mkfifo(QFile::encodeName(Absolute(relativePath)).constData(), 0644) != 0)
        Fail("cannot make the pipe", Absolute(relativePath));
}

} // namespace testsupport
