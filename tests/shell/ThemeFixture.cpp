/*
 * Builds icon theme folders, index files and test pictures inside a temporary folder that one
 * SearchPath owns for its lifetime. Every writer takes a path relative to that folder, turns it
 * into an absolute one with Absolute and makes the missing parent folders first, so tests can
 * write files in any order. Failures are reported through gtest assertions rather than through
 * return values.
 */
#include "ThemeFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace shell::testing {

// m_dir is declared before m_path, so it already exists when this runs; canonicalFilePath resolves
// symbolic links in its path, so every path built from m_path is canonical.
SearchPath::SearchPath() : m_path(QFileInfo(m_dir.path()).canonicalFilePath())
{
    EXPECT_TRUE(m_dir.isValid());
}

QString SearchPath::Absolute(const QString &relativePath) const
{
    return m_path + QLatin1Char('/') + relativePath;
}

void SearchPath::MakeParent(const QString &relativePath)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Absolute(relativePath)).path()));
}

void SearchPath::WriteText(const QString &relativePath, const QByteArray &text)
{
    MakeParent(relativePath);
    QFile file(Absolute(relativePath));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text), text.size());
}

void SearchPath::WriteIndex(
    const QString &theme, const std::vector<ThemeDir> &dirs, const QString &inherits)
{
    QStringList paths;
    for (const ThemeDir &dir : dirs)
        paths.append(dir.path);
    // For dirs {{"32x32/places", 32, "Fixed"}} the text is the header, then
    // "Directories=32x32/places,\n" with its trailing comma, then
    // "[32x32/places]\nSize=32\nType=Fixed\n".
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
        // Zero means "left out", so these keys can never be written with the value 0.
        if (dir.minSize)
            text += QStringLiteral("MinSize=%1\n").arg(dir.minSize);
        if (dir.maxSize)
            text += QStringLiteral("MaxSize=%1\n").arg(dir.maxSize);
        if (dir.threshold)
            text += QStringLiteral("Threshold=%1\n").arg(dir.threshold);
    }
    WriteText(theme + QLatin1String("/index.theme"), text.toUtf8());
}

QString SearchPath::WritePng(const QString &relativePath, QSize size, QColor colour)
{
    MakeParent(relativePath);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour.rgba());
    // EXPECT rather than ASSERT: gtest's ASSERT macros need a function returning void, and this
    // one returns a path.
    EXPECT_TRUE(image.save(Absolute(relativePath), "PNG"));
    return Absolute(relativePath);
}

QString SearchPath::WriteSvg(const QString &relativePath, QColor colour)
{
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
    ASSERT_TRUE(QFile::link(target, Absolute(relativeLink)));
}

void SearchPath::MakeFolder(const QString &relativePath)
{
    ASSERT_TRUE(QDir().mkpath(Absolute(relativePath)));
}

void SearchPath::MakePipe(const QString &relativePath)
{
    MakeParent(relativePath);
    // The mode 0644 is further reduced by the process umask.
    ASSERT_EQ(mkfifo(QFile::encodeName(Absolute(relativePath)).constData(), 0644), 0);
}

} // namespace shell::testing
