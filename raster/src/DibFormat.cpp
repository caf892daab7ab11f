/*
 * Builds, reads and writes the bitmap headers field by field at fixed byte offsets through the
 * little-endian Put and Get helpers, so the bytes do not depend on the host's byte order. Bgra32
 * extends the base header from Uncompressed, and the version 5 Store writes that base into bytes 0
 * to 39 before its own fields.
 */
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
    // Image size stays 0 here; Bitmap::Resize fills it in.
    h.biCompression = kBiRgb;
    return h;
}

BitmapInfoHeader BitmapInfoHeader::Load(std::span<const std::uint8_t, kSize> bytes)
{
    // The offsets match Store's, so loading stored bytes gives back an equal header.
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

// bfOffBits counts both headers and any colour table, as in 14 + 40 + 16 * 4 = 118 for a 4-bit
// file; the value is written as given.
void BitmapFileHeader::Store(std::span<std::uint8_t, kSize> bytes) const
{
    Put16(bytes, 0, kSignature); // bfType
    Put32(bytes, 2, bfSize);
    Put16(bytes, 6, 0); // bfReserved1
    Put16(bytes, 8, 0); // bfReserved2
    Put32(bytes, 10, bfOffBits);
}

BitmapV5Header BitmapV5Header::Bgra32(std::int32_t width, std::int32_t height)
{
    BitmapV5Header h;
    h.info = BitmapInfoHeader::Uncompressed(width, height, 32);
    // 124 in the size field marks the version 5 header.
    h.info.biSize = kSize;
    // Bit fields: channel positions come from the four masks.
    h.info.biCompression = kBiBitfields;
    h.redMask = 0x00FF0000;
    h.greenMask = 0x0000FF00;
    h.blueMask = 0x000000FF;
    h.alphaMask = 0xFF000000;
    h.csType = kLcsSrgb;
    h.intent = kLcsGmImages;
    return h;
}

void BitmapV5Header::Store(std::span<std::uint8_t, kSize> bytes) const
{
    info.Store(bytes.first<BitmapInfoHeader::kSize>());
    Put32(bytes, 40, redMask);
    Put32(bytes, 44, greenMask);
    Put32(bytes, 48, blueMask);
    Put32(bytes, 52, alphaMask);
    Put32(bytes, 56, csType);
    for (std::size_t at = 60; at < 108; at += 4)
        Put32(bytes, at, 0); // end points (36 bytes), then the red, green and blue gammas
    Put32(bytes, 108, intent);
    Put32(bytes, 112, profileData);
    Put32(bytes, 116, profileSize);
    Put32(bytes, 120, 0); // reserved
}

} // namespace raster
