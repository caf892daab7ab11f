// The picture the desktop shows for a file or folder, chosen as file managers choose it: the
// file's MIME type told by its name and its content, then that type's picture, falling back to
// its generic picture, those of its parent types, and the generic file's.
#pragma once

#include <QMimeType>
#include <QString>
#include <QStringList>

namespace shell {

class ImageCatalogue;

// The icon names that may stand for `type`, best first.
QStringList IconNamesFor(const QMimeType &type);

// The index of the catalogue's entry that shows the picture of the file or folder at `path`;
// -1 when no entry does. The path must exist.
int PictureIndexFor(const ImageCatalogue &catalogue, const QString &path);

} // namespace shell
