#include "raster/DibFormat.h"

namespace raster {

BitmapInfoHeader BitmapInfoHeader::Uncompressed(
    std::int32_t width, std::int32_t height, std::uint16_t bitCount)
{
    BitmapInfoHeader h;
    h.biSize = kSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = kBiRgb;
    return h;
}

BitmapInfoHeader BitmapInfoHeader::Load(std::span<const std::uint8_t, kSize> bytes)
{
    BitmapInfoHeader h;
    h.biSize = Get32(bytes, 0);
    h.biWidth = GetS32(bytes, 4);
    h.biHeight = GetS32(bytes, 8);
    h.biPlanes = Get16(bytes, 12);
    h.biBitCount = Get16(bytes, 14);
    h.biCompression = Get32(bytes, 16);
    h.biSizeImage = Get32(bytes, 20);
    h.biXPelsPerMeter = GetS32(bytes, 24);
    h.biYPelsPerMeter = GetS32(bytes, 28);
    h.biClrUsed = Get32(bytes, 32);
    h.biClrImportant = Get32(bytes, 36);
    return h;
}

void BitmapInfoHeader::Store(std::span<std::uint8_t, kSize> bytes) const
{
    Put32(bytes, 0, biSize);
    PutS32(bytes, 4, biWidth);
    PutS32(bytes, 8, biHeight); // positive: rows stored bottom-up
    Put16(bytes, 12, biPlanes);
    Put16(bytes, 14, biBitCount);
    Put32(bytes, 16, biCompression);
    Put32(bytes, 20, biSizeImage);
    PutS32(bytes, 24, biXPelsPerMeter);
    PutS32(bytes, 28, biYPelsPerMeter);
    Put32(bytes, 32, biClrUsed);
    Put32(bytes, 36, biClrImportant);
}

} // namespace raster
