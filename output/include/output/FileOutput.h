// Writing a picture to a user's file, the whole step: create the file, write it, commit. Both
// file kinds go through SafeFile, so a failed save never harms what is already there.
#pragma once

#include "output/SafeFile.h"

#include "encoding/Messages.h"
#include "encoding/Stream.h"
#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include <cstdint>
#include <filesystem>
#include <functional>

namespace output {

// Writes `bitmap` (its depth and pixels as prepared) as a .bmp file at `destination` (a path,
// and what a symbolic link there means). Throws FileCreateError ("Cannot create file <path>")
// or encoding::StreamWriteError.
void WriteBitmapFile(const raster::Bitmap &bitmap, const Destination &destination);

// Writes `icon` as a single-image .ico file at `destination` at a colour request of 16 or 256 (0
// keeps the icon's own depth). False when the icon cannot be taken apart: the writer has said
// so through the message handler, no file is left and an existing one is kept as it was. Throws
// as WriteBitmapFile does, and what encoding::SaveToStream throws.
bool WriteIconFile(raster::HIcon icon, std::int32_t colours, const Destination &destination);

// Writes what `write` puts onto its stream as the file at `destination`, committed when `write`
// returns; when it throws, no file is left and an existing one is kept as it was. Throws as
// WriteBitmapFile does, and what `write` throws.
void WriteFile(
    const Destination &destination, const std::function<void(encoding::OutputStream &)> &write);

// Where the writers' messages ("Invalid Bitmap", "ERROR - unable to retrive IconInfo") go.
// Returns the previous handler; without one they go to standard error.
using MessageHandler = encoding::MessageHandler;
MessageHandler SetMessageHandler(MessageHandler handler);

} // namespace output
