/*
 * Writes a freedesktop icon theme into a temporary folder that lives as long as the FixtureTheme.
 * The private constructor only secures the folder. WriteIndex then creates one
 * "<size>x<size>/<context>" directory per size and context and writes index.theme listing them.
 * After that the public constructor or Numbered writes the PNG files into those directories.
 * Catalogue passes the theme name and folder to shell::ImageCatalogue.
 */
#include "FixtureTheme.h"

#include "shell/ImageCatalogue.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <stdexcept>

namespace {

// Maps a folder name to the index's Context value; any name other than places or devices,
// "mimetypes" included, becomes MimeTypes.
QString ContextName(const QString &folder)
{
    if (folder == QLatin1String("places"))
        return QStringLiteral("Places");
    if (folder == QLatin1String("devices"))
        return QStringLiteral("Devices");
    return QStringLiteral("MimeTypes");
}

// Throws when the file cannot be opened or fewer bytes are written than given, so a half-written
// theme stops the test at once.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write fixture file " + path.toStdString());
}

// Builds a square PNG in memory. With transparentLeftHalf, columns x < size / 2 are set to 0,
// which is fully transparent in ARGB32: columns 0 to 7 of a 16-pixel picture.
QByteArray Png(int size, const QColor &colour, bool transparentLeftHalf)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    if (transparentLeftHalf) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size / 2; ++x)
                image.setPixel(x, y, 0);
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Every other step writes under m_dir, so a folder that could not be made throws here first.
FixtureTheme::FixtureTheme(const QString &themeName) : m_name(themeName)
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the fixture theme");
}

FixtureTheme::FixtureTheme(
    const QString &themeName, const std::vector<Icon> &icons, const std::vector<int> &sizes)
    : FixtureTheme(themeName)
{
    // Contexts are deduplicated in first-seen order, so each directory appears once in the index.
    QStringList contexts;
    for (const Icon &icon : icons) {
        if (!contexts.contains(icon.context))
            contexts.append(icon.context);
    }
    WriteIndex(contexts, sizes);
    for (int size : sizes) {
        for (const Icon &icon : icons) {
            // %3 takes the size twice, giving for example
            // "<tmp>/GdUiTest/16x16/places/folder.png".
            const QString path = QStringLiteral("%1/%2/%3x%3/%4/%5.png")
                                     .arg(m_dir.path(), m_name)
                                     .arg(size)
                                     .arg(icon.context, icon.name);
            WriteFile(path, Png(size, icon.colour, icon.transparentLeftHalf));
        }
    }
}

std::unique_ptr<FixtureTheme> FixtureTheme::Numbered(const QString &themeName, int count, int size)
{
    // Plain new is used because the constructor is private and make_unique cannot reach it.
    std::unique_ptr<FixtureTheme> theme(new FixtureTheme(themeName));
    theme->WriteIndex({ QStringLiteral("mimetypes") }, { size });
    // A single picture is encoded once and written under every name.
    const QByteArray picture = Png(size, QColor(0, 128, 255), true);
    const QString folder
        = QStringLiteral("%1/%2/%3x%3/mimetypes/").arg(theme->m_dir.path(), themeName).arg(size);
    // Numbers are padded to five digits: i = 7 gives "gd-sample-00007.png".
    for (int i = 0; i < count; ++i)
        WriteFile(
            folder + QStringLiteral("gd-sample-%1.png").arg(i, 5, 10, QLatin1Char('0')), picture);
    return theme;
}

// Sizes form the outer loop and contexts the inner one, so the Directories list is grouped by
// size.
void FixtureTheme::WriteIndex(const QStringList &contexts, const std::vector<int> &sizes)
{
    QStringList directories;
    QString sections;
    for (int size : sizes) {
        for (const QString &context : contexts) {
            const QString directory = QStringLiteral("%1x%1/%2").arg(size).arg(context);
            directories.append(directory);
            sections += QStringLiteral("\n[%1]\nSize=%2\nContext=%3\nType=Fixed\n")
                            .arg(directory)
                            .arg(size)
                            .arg(ContextName(context));
            QDir().mkpath(QStringLiteral("%1/%2/%3").arg(m_dir.path(), m_name, directory));
        }
    }
    // The theme root is made even when there are no icons, so index.theme can still be written for
    // an empty theme.
    QDir().mkpath(QStringLiteral("%1/%2").arg(m_dir.path(), m_name));
    const QString index = QStringLiteral("[Icon Theme]\nName=%1\nComment=Test pictures\n"
                                         "Directories=%2\n")
                              .arg(m_name, directories.join(u','))
        + sections;
    WriteFile(QStringLiteral("%1/%2/index.theme").arg(m_dir.path(), m_name), index.toUtf8());
}

// Every call builds a new catalogue from the files as they stand in the folder.
std::shared_ptr<const shell::ImageCatalogue> FixtureTheme::Catalogue(int largeSize) const
{
    return std::make_shared<const shell::ImageCatalogue>(m_name, SearchPaths(), largeSize);
}
