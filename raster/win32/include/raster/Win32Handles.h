// On Windows raster's handles are GDI's own, carried as numbers: the conversions for code that
// also calls Windows itself, and the way in for an icon that Windows made elsewhere.
#pragma once

#include "raster/Gdi.h"

#include <cstdint>

namespace raster {

template <typename Win, typename H> inline Win ToWin(H handle)
{
    return reinterpret_cast<Win>(static_cast<std::uintptr_t>(handle));
}
template <typename H, typename Win> inline H FromWin(Win handle)
{
    return static_cast<H>(reinterpret_cast<std::uintptr_t>(handle));
}

// Takes an icon made outside this layer into its count of live objects, so that DestroyIcon
// (a UniqueIcon, an Icon object) releases it like one of its own. Returns `icon`.
HIcon AdoptIcon(HIcon icon);

} // namespace raster
