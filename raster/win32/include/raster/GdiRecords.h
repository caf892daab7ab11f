// How many bytes GetObject stores: Windows' own records, whose pointer and handle fields make
// them longer on a 64-bit system. The GDI adapter checks both against the system's headers.
#pragma once

namespace raster {

inline constexpr bool kWidePointers = sizeof(void *) == 8;
inline constexpr int kBitmapDescSize = kWidePointers ? 32 : 24; // BITMAP
inline constexpr int kDibSectionSize = kWidePointers ? 104 : 84; // DIBSECTION

} // namespace raster
