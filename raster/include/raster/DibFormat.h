// How a device-independent bitmap lays out its bytes: little-endian fields, the 40-byte info
// header, colour entries of blue, green, red and a reserved 0, and rows padded to whole 32-bit
// words. The file writers and the row copies all lay their bytes out through these.
#pragma once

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

} // namespace raster
