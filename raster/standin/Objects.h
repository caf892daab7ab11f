// The object registry behind the handles: every bitmap, icon, device context and palette, kept
// under a number that is never handed out twice.
#pragma once

#include "raster/Gdi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace raster::detail {

// The pixels of one bitmap and how to read them. Device-dependent bitmaps keep their rows
// top-down in the chunky format of their total depth (planes x bits); DIB sections keep the
// layout that their header describes.
struct BitmapObject
{
    bool section = false;
    std::int32_t width = 0;
    std::int32_t height = 0; // row count, positive
    std::uint16_t planes = 1;
    std::uint16_t bitsPixel = 0;
    int depth = 0; // bits of one stored pixel
    bool topDown = true;
    std::size_t stride = 0;
    BitmapInfoHeader header; // sections only: as given
    std::array<std::uint32_t, 3> bitfields {};
    std::array<std::uint32_t, 3> effectiveMasks {}; // 16 and 32 bits
    std::vector<Rgb> table; // depths up to 8: 2^depth entries
    std::vector<std::uint8_t> store;

    std::uint8_t *Row(std::int32_t yTop)
    {
        const auto row = topDown ? yTop : height - 1 - yTop;
        return store.data() + static_cast<std::size_t>(row) * stride;
    }
    const std::uint8_t *Row(std::int32_t yTop) const
    {
        const auto row = topDown ? yTop : height - 1 - yTop;
        return store.data() + static_cast<std::size_t>(row) * stride;
    }
    bool Contains(std::int32_t x, std::int32_t y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height;
    }
};

struct IconObject
{
    BitmapObject mask;
    std::optional<BitmapObject> colour;
};

struct PaletteObject
{
    std::vector<Rgb> entries;
};

struct DcObject
{
    HPalette palette;
};

constexpr std::uint32_t kStockPaletteId = 1;

struct Registry
{
    std::uint32_t lastId = kStockPaletteId;
    std::unordered_map<std::uintptr_t, BitmapObject> bitmaps;
    std::unordered_map<std::uintptr_t, IconObject> icons;
    std::unordered_map<std::uintptr_t, DcObject> dcs;
    std::unordered_map<std::uintptr_t, PaletteObject> palettes;
    PaletteObject stockPalette;

    Registry()
    {
        stockPalette.entries.assign(StandardColours16().begin(), StandardColours16().end());
    }

    // 0 once the ids are used up: a handle is never handed out twice.
    std::uint32_t NextId()
    {
        if (lastId == std::numeric_limits<std::uint32_t>::max())
            return 0;
        return ++lastId;
    }
};

Registry &Objects();

template <typename Map> auto *Find(Map &map, std::uintptr_t id)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

BitmapObject *FindBitmap(HBitmap h);
const PaletteObject *FindPalette(HPalette h);
// Null once the numbers are used up.
HBitmap Register(BitmapObject &&object);

// A device-dependent bitmap of all-zero pixels; none for a size or depth that it cannot have.
std::optional<BitmapObject> MakeDeviceBitmap(
    std::int32_t width, std::int32_t height, std::uint16_t planes, std::uint16_t bitsPerPixel);

// The byte that a 32-bit screen-format pixel keeps above its colour: opaque, like the fill.
inline constexpr std::uint8_t kDeviceReserved = 0xFF;

inline std::uint8_t ReservedFor(const BitmapObject &object)
{
    return object.section ? 0 : kDeviceReserved;
}

} // namespace raster::detail
