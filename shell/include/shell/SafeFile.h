// File output that never loses an existing file: bytes go to a temporary file beside the
// target, which replaces the target only when every byte is written. A failed or abandoned
// save leaves the target exactly as it was.
#pragma once

#include "encoding/Stream.h"
#include "raster/Bitmap.h"

#include <QSaveFile>
#include <QString>

#include <stdexcept>

namespace shell {

// "Cannot create file %s"
class FileCreateError : public std::runtime_error
{
public:
    explicit FileCreateError(const QString &path);
};

class SafeFile final : public encoding::OutputStream
{
public:
    // Throws FileCreateError when the file cannot be created (or an existing one is not
    // writable by the user).
    explicit SafeFile(const QString &path);
    ~SafeFile() override; // without Commit(): the temporary file is removed
    std::size_t Write(std::span<const std::uint8_t> bytes) override;
    // Flushes and renames over the target; throws encoding::StreamWriteError on failure.
    void Commit();

private:
    QSaveFile m_file;
};

// Writes `bitmap` as a .bmp file at `path` through SafeFile.
void WriteBitmapFile(const raster::Bitmap &bitmap, const QString &path);

} // namespace shell
