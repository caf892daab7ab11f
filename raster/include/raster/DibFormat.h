// How a device-independent bitmap lays out its bytes: little-endian fields, the 14-byte file
// header, the 40-byte info header and the 124-byte version 5 header, colour entries of blue,
// green, red and a reserved 0, pixel indexes packed from the high bits, 32-bit pixels of blue,
// green, red and alpha, and rows padded to whole 32-bit words. The file writers and the row
// copies all lay their bytes out through these.
#pragma once

#include "raster/ArgbView.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

namespace raster {

struct Rgb
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Rgb &, const Rgb &) = default;
};

inline constexpr std::uint32_t kBiRgb = 0;
inline constexpr std::uint32_t kBiBitfields = 3;
inline constexpr std::size_t kRgbQuadSize = 4; // blue, green, red, reserved
inline constexpr std::size_t kBgraSize = 4; // a 32-bit pixel: blue, green, red, alpha
inline constexpr int kRowAlignmentBits = 32; // rows end on whole 32-bit words

// Little-endian fields of a byte block, one at a time.
inline void Put8(std::span<std::uint8_t> block, std::size_t offset, std::uint8_t value)
{
    block[offset] = value;
}
inline void Put16(std::span<std::uint8_t> block, std::size_t offset, std::uint16_t value)
{
    block[offset] = static_cast<std::uint8_t>(value & 0xFF);
    block[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}
inline void Put32(std::span<std::uint8_t> block, std::size_t offset, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        block[offset + i] = static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF);
}
inline void PutS32(std::span<std::uint8_t> block, std::size_t offset, std::int32_t value)
{
    Put32(block, offset, static_cast<std::uint32_t>(value));
}
inline std::uint16_t Get16(std::span<const std::uint8_t> block, std::size_t offset)
{
    return static_cast<std::uint16_t>(block[offset] | block[offset + 1] << 8);
}
inline std::uint32_t Get32(std::span<const std::uint8_t> block, std::size_t offset)
{
    std::uint32_t value = 0;
    for (std::size_t i = 4; i-- > 0;)
        value = (value << 8) | block[offset + i];
    return value;
}
inline std::int32_t GetS32(std::span<const std::uint8_t> block, std::size_t offset)
{
    return static_cast<std::int32_t>(Get32(block, offset));
}

// Bytes of one row of `width` pixels at `bitsPerPixel`, padded to whole 32-bit words.
constexpr std::size_t RowStride(std::size_t width, std::size_t bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Pixel x of a row of 1, 4 or 8 bits per pixel: a table index, the leftmost pixel in the high bits.
inline std::uint32_t ReadIndex(const std::uint8_t *row, std::int32_t x, int depth)
{
    const auto bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(depth);
    const auto shift = 8 - depth - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}
inline void WriteIndex(std::uint8_t *row, std::int32_t x, int depth, std::uint32_t index)
{
    const auto bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(depth);
    const auto shift = 8 - depth - static_cast<int>(bit % 8);
    const auto mask = static_cast<std::uint8_t>(((1u << depth) - 1) << shift);
    auto &byte = row[bit / 8];
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((index << shift) & mask));
}

// Sets every pixel bit of a row of `width` pixels, but not the padding at the row's end, which
// stays zero.
inline void SetAllPixelBits(std::uint8_t *row, std::int32_t width, int depth)
{
    const auto rowBits = static_cast<std::size_t>(width) * static_cast<std::size_t>(depth);
    const auto fullBytes = rowBits / 8;
    const auto restBits = static_cast<int>(rowBits % 8);
    std::fill_n(row, fullBytes, std::uint8_t { 0xFF });
    if (restBits != 0)
        row[fullBytes] = static_cast<std::uint8_t>(0xFF00u >> restBits);
}

// Stores non-premultiplied 0xAARRGGBB pixels as a 32-bit row from the start of `row`: blue, green,
// red, alpha, kBgraSize bytes each, a pixel of alpha 0 as black (StoredArgb).
inline void StoreBgraRow(std::span<std::uint8_t> row, std::span<const std::uint32_t> argb)
{
    for (std::size_t x = 0; x < argb.size(); ++x)
        Put32(row, kBgraSize * x, StoredArgb(argb[x]));
}

// Stores the entries as colour entries (blue, green, red, 0) from the start of `block`, which
// holds at least kRgbQuadSize bytes for each.
inline void StoreColourTable(std::span<std::uint8_t> block, std::span<const Rgb> table)
{
    std::size_t at = 0;
    for (const auto &entry : table) {
        Put8(block, at + 0, entry.blue);
        Put8(block, at + 1, entry.green);
        Put8(block, at + 2, entry.red);
        Put8(block, at + 3, 0);
        at += kRgbQuadSize;
    }
}

// The 40-byte little-endian bitmap info header, as a value.
struct BitmapInfoHeader
{
    static constexpr std::size_t kSize = 40;
    std::uint32_t biSize = 0;
    std::int32_t biWidth = 0;
    std::int32_t biHeight = 0;
    std::uint16_t biPlanes = 0;
    std::uint16_t biBitCount = 0;
    std::uint32_t biCompression = 0;
    std::uint32_t biSizeImage = 0;
    std::int32_t biXPelsPerMeter = 0;
    std::int32_t biYPelsPerMeter = 0;
    std::uint32_t biClrUsed = 0;
    std::uint32_t biClrImportant = 0;

    // A header of plain rows: 40 bytes, one plane, no compression, every other field 0.
    static BitmapInfoHeader Uncompressed(
        std::int32_t width, std::int32_t height, std::uint16_t bitCount);
    // Reads / writes the first 40 bytes of `bytes` field by field, little-endian.
    static BitmapInfoHeader Load(std::span<const std::uint8_t, kSize> bytes);
    void Store(std::span<std::uint8_t, kSize> bytes) const;
    friend bool operator==(const BitmapInfoHeader &, const BitmapInfoHeader &) = default;
};

// The 14-byte little-endian file header in front of a .bmp file's info header.
struct BitmapFileHeader
{
    static constexpr std::size_t kSize = 14;
    static constexpr std::uint16_t kSignature = 0x4D42; // "BM"
    std::uint32_t bfSize = 0; // the whole file
    std::uint32_t bfOffBits = 0; // where the rows start
    void Store(std::span<std::uint8_t, kSize> bytes) const;
};

inline constexpr std::uint32_t kLcsSrgb = 0x73524742; // colour space "sRGB"
inline constexpr std::uint32_t kLcsGmImages = 4; // rendering intent: perceptual

// The 124-byte little-endian version 5 info header (BITMAPV5HEADER): the 40-byte header's fields
// (its size field 124), then bit-field masks for red, green, blue and alpha, and the colour space.
struct BitmapV5Header
{
    static constexpr std::size_t kSize = 124;
    BitmapInfoHeader info;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    std::uint32_t csType = 0;
    // The colour space's end points (36 bytes) and gammas are 0: sRGB needs none.
    std::uint32_t intent = 0;
    std::uint32_t profileData = 0;
    std::uint32_t profileSize = 0;

    // Rows of 32-bit pixels of blue, green, red and alpha (kBgraSize bytes, masks 00FF0000,
    // 0000FF00, 000000FF, FF000000 as bit fields), bottom-up for a positive height, in sRGB with
    // the perceptual intent: one plane, every other field 0.
    static BitmapV5Header Bgra32(std::int32_t width, std::int32_t height);
    void Store(std::span<std::uint8_t, kSize> bytes) const;
};

} // namespace raster
