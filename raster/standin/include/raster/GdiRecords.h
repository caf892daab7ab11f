// How many bytes GetObject stores: the stand-in answers as the 32-bit platform does, with
// 4-byte pointers and handles in its records.
#pragma once

namespace raster {

inline constexpr int kBitmapDescSize = 24; // BITMAP
inline constexpr int kDibSectionSize = 84; // DIBSECTION: BITMAP, the info header, masks, section
// The least that shows a DIB section's own header: BITMAP and the 40-byte BITMAPINFOHEADER.
inline constexpr int kSectionAnswerSize = 64;

} // namespace raster
