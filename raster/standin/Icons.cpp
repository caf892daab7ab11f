/*
 * Builds icons from a mask and optional colour bitmap, or from ARGB pixels, and hands their
 * bitmaps back out. Icons hold copies of the bitmaps, so later changes or deletion of the caller's
 * bitmaps do not reach them. GetIconInfo registers fresh copies on each call; these are separate
 * bitmaps that live until deleted.
 */
#include "Objects.h"
#include "PixelRows.h"

#include "raster/ArgbView.h"

namespace raster {

using namespace detail;

// The mask must be 1-bit; a colour bitmap, when given, must match the mask's size.
HIcon CreateIconIndirect(const IconInfo &info)
{
    const auto *mask = FindBitmap(info.hbmMask);
    if (!mask || mask->depth != 1)
        return HIcon::Null;
    IconObject icon;
    if (info.hbmColor != HBitmap::Null) {
        const auto *colour = FindBitmap(info.hbmColor);
        if (!colour || colour->width != mask->width || colour->height != mask->height)
            return HIcon::Null;
        icon.colour = *colour;
    } else if (mask->height % 2 != 0) {
        return HIcon::Null; // a monochrome mask holds the AND and the XOR half
    }
    icon.mask = *mask;
    const auto id = Objects().NextId();
    if (id == 0)
        return HIcon::Null;
    Objects().icons.emplace(id, std::move(icon));
    return static_cast<HIcon>(id);
}

HIcon CreateIconFromArgb(
    const std::uint32_t *argb, std::int32_t width, std::int32_t height, std::int32_t strideBytes)
{
    // Size limits are left to MakeDeviceBitmap. A non-positive width passes this check but is
    // refused there.
    if (!argb || strideBytes < 0 || strideBytes % 4 != 0 || strideBytes / 4 < width)
        return HIcon::Null;
    auto colour = MakeDeviceBitmap(width, height, 1, 32);
    auto mask = MakeDeviceBitmap(width, height, 1, 1);
    if (!colour || !mask)
        return HIcon::Null;
    const auto pitch = static_cast<std::size_t>(strideBytes / 4);
    for (std::int32_t y = 0; y < height; ++y) {
        const auto *source = argb + static_cast<std::size_t>(y) * pitch;
        auto *colourRow = colour->Row(y);
        auto *maskRow = mask->Row(y);
        for (std::int32_t x = 0; x < width; ++x) {
            const auto pixel = source[x];
            // A transparent pixel sets its mask bit to 1 and stores black. Opaque pixels leave the
            // mask bit at its zeroed 0.
            const bool transparent = MaskedOut(pixel);
            if (transparent)
                WriteIndex(maskRow, x, 1, 1);
            // Stored blue, green, red, then the device reserved byte.
            auto *p = colourRow + 4 * static_cast<std::size_t>(x);
            p[0] = transparent ? 0 : static_cast<std::uint8_t>(pixel);
            p[1] = transparent ? 0 : static_cast<std::uint8_t>(pixel >> 8);
            p[2] = transparent ? 0 : static_cast<std::uint8_t>(pixel >> 16);
            p[3] = kDeviceReserved;
        }
    }
    const auto id = Objects().NextId();
    if (id == 0)
        return HIcon::Null;
    Objects().icons.emplace(id, IconObject { std::move(*mask), std::move(colour) });
    return static_cast<HIcon>(id);
}

bool GetIconInfo(HIcon icon, IconInfo *info)
{
    if (!info)
        return false;
    *info = IconInfo {};
    const auto *object = Find(Objects().icons, static_cast<std::uintptr_t>(icon));
    if (!object)
        return false;
    auto mask = object->mask;
    std::optional<BitmapObject> colour = object->colour;
    const auto maskHandle = Register(std::move(mask));
    if (maskHandle == HBitmap::Null)
        return false;
    HBitmap colourHandle = HBitmap::Null;
    if (colour) {
        colourHandle = Register(std::move(*colour));
        if (colourHandle == HBitmap::Null) {
            // Undoes the mask registration so a failure leaves no extra bitmap behind.
            DeleteObject(maskHandle);
            return false;
        }
    }
    const auto width = object->mask.width;
    const auto height = colour ? object->mask.height : object->mask.height / 2;
    info->fIcon = true;
    // The hotspot is the centre: a 32 x 32 icon gives 16, 16.
    info->xHotspot = static_cast<std::uint32_t>(width / 2);
    info->yHotspot = static_cast<std::uint32_t>(height / 2);
    info->hbmMask = maskHandle;
    info->hbmColor = colourHandle;
    return true;
}

bool DestroyIcon(HIcon icon)
{
    // True only for a live icon; its bitmap copies go with it.
    return Objects().icons.erase(static_cast<std::uintptr_t>(icon)) != 0;
}

} // namespace raster
