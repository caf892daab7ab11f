/*
 * Holds the single registry, created on first use as a function-local static, and the lookups that
 * map handles to objects. FindPalette also answers for the stock palette, which lives in the
 * registry itself. Register hands out the next id and moves the bitmap into the map.
 */
#include "Objects.h"

namespace raster {

namespace detail {

Registry &Objects()
{
    static Registry registry;
    return registry;
}

BitmapObject *FindBitmap(HBitmap h)
{
    return Find(Objects().bitmaps, static_cast<std::uintptr_t>(h));
}

const PaletteObject *FindPalette(HPalette h)
{
    // The stock id is served from the registry's own palette and is never in the map.
    if (static_cast<std::uintptr_t>(h) == kStockPaletteId)
        return &Objects().stockPalette;
    return Find(Objects().palettes, static_cast<std::uintptr_t>(h));
}

HBitmap Register(BitmapObject &&object)
{
    const auto id = Objects().NextId();
    if (id == 0)
        return HBitmap::Null;
    Objects().bitmaps.emplace(id, std::move(object));
    return static_cast<HBitmap>(id);
}

} // namespace detail

ObjectCounts LiveObjects()
{
    // The stock palette is not counted.
    const auto &objects = detail::Objects();
    return { objects.bitmaps.size(), objects.icons.size(), objects.dcs.size(),
        objects.palettes.size() };
}

} // namespace raster
