// Reading a picture file by the format its name says. Left to detect the format, Qt first asks
// every image plugin whether it reads the file, which loads them all (and the SVG and JPEG
// libraries behind them) even for the PNG and XPM files that its own readers handle.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QString>

namespace shell {

// The format the suffix of `path` names.
inline QByteArray NamedFormat(const QString &path)
{
    return QFileInfo(path).suffix().toLatin1();
}

// Points `reader` at `path`, with the format its suffix names and detection off.
inline void ReadAsNamed(QImageReader &reader, const QString &path)
{
    reader.setFileName(path);
    reader.setFormat(NamedFormat(path));
    reader.setAutoDetectImageFormat(false);
}

// The picture in `path`, read as its name says; null when it is not that.
inline QImage ReadNamedPicture(const QString &path)
{
    QImageReader reader;
    ReadAsNamed(reader, path);
    return reader.read();
}

} // namespace shell
