// The sizes of Windows' own records, whose pointer and handle fields make them longer on a 64-bit
// system: each is written here for both, and checked against the system's headers in
// raster/win32/GdiAdapter.cpp. The 32-bit figures are the ones the Linux stand-in answers with.
#pragma once

namespace raster {

inline constexpr bool kWidePointers = sizeof(void *) == 8;
// BITMAP, what GetObject stores for a device-dependent bitmap.
inline constexpr int kBitmapDescSize = kWidePointers ? 32 : 24;
// DIBSECTION, what it stores for a DIB section.
inline constexpr int kDibSectionSize = kWidePointers ? 104 : 84;
// The least that shows a DIB section's own header: BITMAP and the 40-byte BITMAPINFOHEADER.
inline constexpr int kSectionAnswerSize = kWidePointers ? 72 : 64;
// SHFILEINFOA, the shell's file-information record: an icon handle, an index, attributes, a
// 260-character display name and an 80-character type name.
inline constexpr int kShFileInfoSize = kWidePointers ? 360 : 352;

} // namespace raster
