// The info-block form of GetDIBits, over the header form that the stand-in or the GDI adapter
// gives.
#include "raster/Gdi.h"

namespace raster {

int GetDIBits(HDC dc, HBitmap bitmap, std::uint32_t startScan, std::uint32_t lines,
    std::span<std::uint8_t> bits, std::span<std::uint8_t> info, unsigned usage)
{
    if (info.size() < BitmapInfoHeader::kSize)
        return 0;
    return GetDIBits(dc, bitmap, startScan, lines, bits,
        BitmapInfoHeader::Load(info.first<BitmapInfoHeader::kSize>()),
        info.subspan(BitmapInfoHeader::kSize), usage);
}

} // namespace raster
