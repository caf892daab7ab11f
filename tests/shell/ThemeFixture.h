// Icon themes made on the spot in a temporary folder that stands for one icon search path.
#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace shell::testing {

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

class SearchPath
{
public:
    SearchPath();
    const QString &Path() const { return m_path; }

    // Writes <theme>/index.theme listing `dirs`, with `inherits` unless empty.
    void WriteIndex(
        const QString &theme, const std::vector<ThemeDir> &dirs, const QString &inherits = {});
    void WriteText(const QString &relativePath, const QByteArray &text);
    // A PNG of `size` pixels, every pixel `colour` (alpha kept, not premultiplied).
    QString WritePng(const QString &relativePath, QSize size, QColor colour);
    // An SVG square filled with `colour`, drawn at any size.
    QString WriteSvg(const QString &relativePath, QColor colour);
    void Link(const QString &relativeLink, const QString &target);
    void MakeFolder(const QString &relativePath);
    // A named pipe: opening it for reading waits until someone writes.
    void MakePipe(const QString &relativePath);
    QString Absolute(const QString &relativePath) const;

private:
    void MakeParent(const QString &relativePath);

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace shell::testing
