#include "shell/SafeFile.h"

#include "encoding/BitmapWriter.h"

#include <QFileInfo>

namespace shell {

FileCreateError::FileCreateError(const QString &path)
    : std::runtime_error("Cannot create file " + path.toStdString())
{ }

SafeFile::SafeFile(const QString &path) : m_file(path)
{
    // Refuse an existing file the user may not change before anything is written: replacing it
    // by renaming would only need the folder to be writable.
    const QFileInfo existing(path);
    if (existing.exists() && (existing.isDir() || !existing.isWritable()))
        throw FileCreateError(path);
    // Unbuffered, so that a short write is seen by the write that made it.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw FileCreateError(path);
}

// QSaveFile removes its temporary file when it is destroyed without commit().
SafeFile::~SafeFile() = default;

std::size_t SafeFile::Write(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return 0;
    const qint64 written = m_file.write(
        reinterpret_cast<const char *>(bytes.data()), static_cast<qint64>(bytes.size()));
    return written > 0 ? static_cast<std::size_t>(written) : 0;
}

void SafeFile::Commit()
{
    if (!m_file.commit())
        throw encoding::StreamWriteError();
}

void WriteBitmapFile(const raster::Bitmap &bitmap, const QString &path)
{
    SafeFile file(path);
    encoding::WriteBitmap(bitmap, file);
    file.Commit();
}

} // namespace shell
