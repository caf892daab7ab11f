// Icon themes written by a test into a temporary folder that stands for one icon search path.
// Every write that fails throws std::runtime_error, so a test never runs on half a theme.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace testsupport {

// One directory of a theme's index.
struct ThemeDir
{
    QString path; // e.g. "32x32/places"
    int size = 0;
    QString type; // "Fixed", "Scalable", "Threshold" or empty (left out of the index)
    QString context; // e.g. "Places"
    int minSize = 0; // written when non-zero
    int maxSize = 0;
    int threshold = 0;
};

// The fixed-size directories "<size>x<size>/<folder>" of every size, each with every folder
// ("places", "devices", "mimetypes" or "apps") and its context, in that order.
std::vector<ThemeDir> FixedDirs(const std::vector<int> &sizes, const QStringList &folders);

// `image` in PNG.
QByteArray PngBytes(const QImage &image);
// `bytes` compressed as gzip does (one member).
QByteArray GzipBytes(const QByteArray &bytes);

class SearchPath
{
public:
    SearchPath();
    SearchPath(const SearchPath &) = delete;
    SearchPath &operator=(const SearchPath &) = delete;

    const QString &Path() const { return m_path; }
    QString Absolute(const QString &relativePath) const;

    // Writes <theme>/index.theme listing `dirs`, with `inherits` unless empty.
    void WriteIndex(
        const QString &theme, const std::vector<ThemeDir> &dirs, const QString &inherits = {});
    // Each write makes the folders the file needs.
    void WriteText(const QString &relativePath, const QByteArray &text);
    QString WritePng(const QString &relativePath, const QImage &image);
    // A PNG of `size` pixels, every pixel `colour` (alpha kept, not premultiplied).
    QString WritePng(const QString &relativePath, QSize size, QColor colour);
    // An SVG square filled with `colour`, drawn at any size.
    QString WriteSvg(const QString &relativePath, QColor colour);
    void Link(const QString &relativeLink, const QString &target);
    void MakeFolder(const QString &relativePath);
    // A named pipe: opening it for reading waits until someone writes.
    void MakePipe(const QString &relativePath);

private:
    void MakeParent(const QString &relativePath);

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace testsupport
