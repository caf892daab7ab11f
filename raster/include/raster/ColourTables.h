// The fixed colour tables that the bitmaps are written with, and the nearest-entry rule that maps
// a colour onto a table.
#pragma once

#include "raster/DibFormat.h"

#include <array>
#include <span>

namespace raster {

const std::array<Rgb, 16> &StandardColours16();
// Our halftone table: entry 0 black; 1 to 214 the 6 x 6 x 6 cube of levels 0, 51, ..., 255
// (red slowest, blue fastest) without black and white; 215 to 254 forty even greys; 255 white.
const std::array<Rgb, 256> &HalftoneColours();
// Nearest entry by squared RGB distance, lowest index on a tie.
int NearestIndex(std::span<const Rgb> table, Rgb colour);

} // namespace raster
