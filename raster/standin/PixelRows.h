// Pixel rows at every depth: reading and writing colours at 1, 4, 8, 16, 24 and 32 bits per
// pixel, one pixel or whole rows at a time.
#pragma once

#include "NearestColourSearch.h"
#include "raster/Gdi.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

namespace raster::detail {

// True for the six depths ReadRgb and WriteRgb handle; for any other depth ReadRgb gives a default
// Rgb and WriteRgb stores nothing.
inline bool SupportedDepth(int depth)
{
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// One colour channel of a 16- or 32-bit pixel, given by its bit mask.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    // The shift is the mask's lowest set bit and max is the field's largest value: for 0x07E0 the
    // shift is 5 and max is 63. A zero mask leaves both at zero, so the channel decodes to 0 and
    // encodes to 0.
    static Channel FromMask(std::uint32_t m)
    {
        Channel c;
        c.mask = m;
        if (m != 0) {
            c.shift = std::countr_zero(m);
            c.max = m >> c.shift;
        }
        return c;
    }
    std::uint8_t Decode(std::uint32_t pixel) const
    {
        if (max == 255)
            return static_cast<std::uint8_t>((pixel >> shift) & 0xFF);
        if (max == 0)
            return 0;
        // Scales a field of 0..max to 0..255, rounding to nearest: a 5-bit field (max 31) holding
        // 16 gives (16*255 + 15) / 31 = 132.
        return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
    std::uint32_t Encode(std::uint8_t value) const
    {
        if (max == 255)
            return std::uint32_t { value } << shift;
        if (max == 0)
            return 0;
        // Scales 0..255 back to 0..max with rounding, using 64 bits, then masks the result so it
        // cannot spill out of its field: 132 in a 5-bit field gives (132*31 + 127) / 255 = 16, the
        // inverse of the Decode example.
        const std::uint64_t scaled = (std::uint64_t { value } * max + 127) / 255;
        return (static_cast<std::uint32_t>(scaled) << shift) & mask;
    }
};

struct Masks
{
    Channel red, green, blue;
    // The array holds red, green and blue in that order, as kMasks555, kMasks565 and kMasks888 do.
    static Masks From(const std::array<std::uint32_t, 3> &m)
    {
        return { Channel::FromMask(m[0]), Channel::FromMask(m[1]), Channel::FromMask(m[2]) };
    }
};

inline constexpr std::array<std::uint32_t, 3> kMasks555 { 0x7C00, 0x03E0, 0x001F };
inline constexpr std::array<std::uint32_t, 3> kMasks565 { 0xF800, 0x07E0, 0x001F };
inline constexpr std::array<std::uint32_t, 3> kMasks888 { 0xFF0000, 0x00FF00, 0x0000FF };

inline bool IsMasks888(const Masks &masks)
{
    return masks.red.mask == kMasks888[0] && masks.green.mask == kMasks888[1]
        && masks.blue.mask == kMasks888[2];
}

inline Rgb ReadRgb(const std::uint8_t *row, std::int32_t x, int depth, std::span<const Rgb> table,
    const Masks &masks)
{
    switch (depth) {
    case 1:
    case 4:
    case 8: {
        const auto index = ReadIndex(row, x, depth);
        // An index past the end of the table, as a short colour table allows, reads as a default
        // Rgb instead of reading out of range.
        return index < table.size() ? table[index] : Rgb {};
    }
    case 24: {
        const auto *p = row + static_cast<std::size_t>(x) * 3;
        // A 24-bit row stores each pixel as blue, green, red, so the bytes are read in reverse.
        return { p[2], p[1], p[0] };
    }
    case 16:
    case 32: {
        const int bytes = depth / 8;
        const std::span<const std::uint8_t> pixel(
            row + static_cast<std::size_t>(x) * static_cast<std::size_t>(bytes),
            static_cast<std::size_t>(bytes));
        const std::uint32_t v = depth == 16 ? Get16(pixel, 0) : Get32(pixel, 0);
        return { masks.red.Decode(v), masks.green.Decode(v), masks.blue.Decode(v) };
    }
    default:
        return {};
    }
}

// Stores `c` at (x, row) in a row of the given depth; paletted depths take the nearest entry.
inline void WriteRgb(std::uint8_t *row, std::int32_t x, int depth, Rgb c, NearestEntries *nearest,
    const Masks &masks, std::uint8_t reserved)
{
    switch (depth) {
    case 1:
    case 4:
    case 8:
        // Paletted depths need `nearest`, which is used here without a check; the pixel takes the
        // index of the entry it returns.
        WriteIndex(row, x, depth, nearest->Index(c));
        break;
    case 24: {
        auto *p = row + static_cast<std::size_t>(x) * 3;
        p[0] = c.blue;
        p[1] = c.green;
        p[2] = c.red;
        break;
    }
    case 16:
    case 32: {
        const int bytes = depth / 8;
        std::uint32_t v
            = masks.red.Encode(c.red) | masks.green.Encode(c.green) | masks.blue.Encode(c.blue);
        // The reserved byte goes into the top eight bits only for 32-bit pixels with the 8-8-8
        // masks; with any other masks it is not stored.
        if (depth == 32 && IsMasks888(masks))
            v |= std::uint32_t { reserved } << 24;
        const std::span<std::uint8_t> pixel(
            row + static_cast<std::size_t>(x) * static_cast<std::size_t>(bytes),
            static_cast<std::size_t>(bytes));
        if (depth == 16)
            Put16(pixel, 0, static_cast<std::uint16_t>(v));
        else
            Put32(pixel, 0, v);
        break;
    }
    default:
        break;
    }
}

} // namespace raster::detail
