/*
 * Keeps device contexts, whose only state is their selected palette, and the palettes that can be
 * selected. The stock palette has a fixed id outside the palette map, so FindPalette accepts it
 * but deleting it is a no-op. A new DC starts with the stock palette selected.
 */
#include "Objects.h"

namespace raster {

using namespace detail;

HDC CreateCompatibleDC(HDC reference)
{
    // The reference must be null or a live DC; nothing else is taken from it.
    if (reference != HDC::Null && !Find(Objects().dcs, static_cast<std::uintptr_t>(reference)))
        return HDC::Null;
    const auto id = Objects().NextId();
    if (id == 0)
        return HDC::Null;
    Objects().dcs.emplace(id, DcObject { DefaultPalette() });
    return static_cast<HDC>(id);
}

bool DeleteDC(HDC dc)
{
    return Objects().dcs.erase(static_cast<std::uintptr_t>(dc)) != 0;
}

HPalette DefaultPalette()
{
    return static_cast<HPalette>(kStockPaletteId);
}

HPalette CreatePalette(std::span<const Rgb> entries)
{
    // A palette holds 1 to 256 entries.
    if (entries.empty() || entries.size() > 256)
        return HPalette::Null;
    const auto id = Objects().NextId();
    if (id == 0)
        return HPalette::Null;
    Objects().palettes.emplace(id, PaletteObject { { entries.begin(), entries.end() } });
    return static_cast<HPalette>(id);
}

HPalette CreateHalftonePalette()
{
    return CreatePalette(HalftoneColours());
}

std::vector<Rgb> GetPaletteEntries(HPalette palette)
{
    const auto *object = FindPalette(palette);
    return object ? object->entries : std::vector<Rgb> {};
}

bool DeleteObject(HPalette palette)
{
    // The stock palette is not in the map and so is never deleted.
    return Objects().palettes.erase(static_cast<std::uintptr_t>(palette)) != 0;
}

HPalette SelectPalette(HDC dc, HPalette palette, bool /*forceBackground*/)
{
    auto *context = Find(Objects().dcs, static_cast<std::uintptr_t>(dc));
    // On failure the selection is left as it was and null is returned. On success the previous
    // palette is returned, and forceBackground has no effect.
    if (!context || !FindPalette(palette))
        return HPalette::Null;
    return std::exchange(context->palette, palette);
}

unsigned RealizePalette(HDC dc)
{
    const auto *context = Find(Objects().dcs, static_cast<std::uintptr_t>(dc));
    // 0 for the stock palette or a selected palette that has since been deleted; otherwise the
    // palette's entry count.
    if (!context || context->palette == DefaultPalette())
        return 0;
    const auto *palette = FindPalette(context->palette);
    return palette ? static_cast<unsigned>(palette->entries.size()) : 0;
}

} // namespace raster
