#include "HiDpiTheme.h"

#include "shell/ImageCatalogue.h"

#include <QDir>
#include <QFile>

#include <array>
#include <stdexcept>

namespace {

struct ThemeFile
{
    const char *context; // folder and Context= of index.theme
    const char *contextName;
    const char *name;
};

constexpr std::array<ThemeFile, HiDpiTheme::kPictureCount> kPictures { {
    { "mimetypes", "MimeTypes", "text-x-generic" },
    { "places", "Places", "folder" },
    { "devices", "Devices", "drive-harddisk" },
} };

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(path.section(u'/', 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

} // namespace

HiDpiTheme::HiDpiTheme()
{
    if (!m_dir.isValid())
        throw std::runtime_error("no temporary folder for the icon theme");
    const QString root = m_dir.path() + u'/' + Name();

    QStringList directories;
    QString sections;
    for (int size : kSizes) {
        for (const ThemeFile &picture : kPictures) {
            const QString directory
                = QStringLiteral("%1x%1/%2").arg(size).arg(QLatin1String(picture.context));
            directories.append(directory);
            sections += QStringLiteral("\n[%1]\nSize=%2\nContext=%3\nType=Fixed\n")
                            .arg(directory)
                            .arg(size)
                            .arg(QLatin1String(picture.contextName));
        }
    }
    WriteFile(root + QStringLiteral("/index.theme"),
        (QStringLiteral("[Icon Theme]\nName=%1\nComment=Pictures at three sizes\n"
                        "Directories=%2\n")
                .arg(Name(), directories.join(u','))
            + sections)
            .toUtf8());

    for (int size : kSizes) {
        for (int index = 0; index < kPictureCount; ++index) {
            const ThemeFile &picture = kPictures[static_cast<std::size_t>(index)];
            const QString path
                = QStringLiteral("%1/%2x%2/%3/%4.png")
                      .arg(root)
                      .arg(size)
                      .arg(QLatin1String(picture.context), QLatin1String(picture.name));
            QDir().mkpath(path.section(u'/', 0, -2));
            if (!Picture(index, size).save(path, "PNG"))
                throw std::runtime_error("cannot write " + path.toStdString());
        }
    }
}

std::shared_ptr<const shell::ImageCatalogue> HiDpiTheme::Catalogue() const
{
    return std::make_shared<const shell::ImageCatalogue>(Name(), SearchPaths(), 32);
}

QColor HiDpiTheme::Even(int index, int size)
{
    // Red tells the size (48, 96, 192), green the picture.
    return QColor(size * 3, 40 + 60 * index, 255);
}

QColor HiDpiTheme::Odd(int index, int size)
{
    return QColor(size * 3, 40 + 60 * index, 0);
}

QImage HiDpiTheme::Picture(int index, int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    const QRgb even = Even(index, size).rgb();
    const QRgb odd = Odd(index, size).rgb();
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, (x + y) % 2 == 0 ? even : odd);
    return image;
}
