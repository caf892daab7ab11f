// A picture file read into memory and decoded from there: only a plain file is read (never a
// pipe or a device), an SVG is drawn without any other file it names, and a picture too large
// for an icon or one that its library fails on is refused before it is decoded.
#pragma once

#include <QImage>
#include <QString>

namespace shell {

struct LoadedPicture
{
    // Fitted into size x size, aspect kept; null when it cannot be drawn.
    QImage image;
    // Why it cannot be drawn, or what was left out of it; empty when nothing is to be said.
    QString problem;
};

// A side larger than this is no icon's: such a picture is refused from its header.
constexpr int kMostPictureSide = 4096;

// The picture in `path`, read as the format its name says, else as the one its content shows,
// fitted into size x size (vector pictures drawn at that size).
LoadedPicture LoadPictureFile(const QString &path, int size);

} // namespace shell
