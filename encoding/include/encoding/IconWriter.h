// Writes one icon as a single-image .ico file at 4 or 8 bits per pixel.
#pragma once

#include "encoding/Stream.h"
#include "raster/Gdi.h"

#include <cstdint>
#include <span>
#include <stdexcept>

namespace encoding {

// Thrown for an icon that has no colour bitmap (a monochrome icon).
class UnsupportedIconError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Copies `bitmap` into `info` (header + colour table) and `bits` at the colour request's depth.
// Both spans must hold at least the sizes that GetDIBSizes gives. True when rows were copied.
[[nodiscard]] bool GetDIB(raster::HBitmap bitmap, raster::HPalette palette,
    std::span<std::uint8_t> info, std::span<std::uint8_t> bits, std::int32_t colours);

// Writes the icon file onto `stream`. Returns false, after showing
// "ERROR - unable to retrive IconInfo", when the icon cannot be taken apart (or after
// "Invalid Bitmap" when one of its bitmaps cannot be described); nothing was written then. Throws
// StreamWriteError on a short write, UnsupportedIconError for a monochrome icon,
// std::invalid_argument for a bad colour request, raster::Error when a bitmap cannot be copied out
// (nothing is written then), std::bad_alloc.
[[nodiscard]] bool SaveToStream(OutputStream &stream, raster::HIcon icon, std::int32_t colours);

} // namespace encoding
