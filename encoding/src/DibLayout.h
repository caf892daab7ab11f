// Sizes shared by the header rules and the two file writers.
#pragma once

#include "raster/Gdi.h"

#include <cstdint>

namespace encoding::detail {

inline constexpr std::int32_t kInfoHeaderSize
    = static_cast<std::int32_t>(raster::BitmapInfoHeader::kSize); // 40
inline constexpr std::int32_t kRgbQuadSize = 4; // blue, green, red, reserved
inline constexpr std::int32_t kRowAlignmentBits = 32; // rows end on whole 32-bit words

} // namespace encoding::detail
