/*
 * Holds the fixed table of eight save formats and answers lookups over it: by name, by a window
 * button and colour depth, and which options each recipe accepts. Each lookup scans the table in
 * order, so the first matching row wins, and the pointers returned stay valid for the whole run.
 */
#include "formats/Formats.h"

#include <algorithm>

namespace formats {

namespace {

using raster::PixelFormat;

// The window's choices: "Save as BMP" at 16 colours, 256 colours or 24 bits; "Save sa ICO" at
// 16 colours, or 256 for both "256-color" and "High color" (no icon has more than 8 bits).
const std::array<Format, 8> kFormats { {
    { "bmp4", ".bmp", Recipe::Bitmap, PixelFormat::Bits4, 0, Button::Bitmap, { 4, 4 },
        "a bitmap of 16 colours" },
    { "bmp8", ".bmp", Recipe::Bitmap, PixelFormat::Bits8, 0, Button::Bitmap, { 8, 8 },
        "a bitmap of 256 colours" },
    { "bmp24", ".bmp", Recipe::Bitmap, PixelFormat::Bits24, 0, Button::Bitmap, { 24, 24 },
        "a bitmap of 24 bits" },
    { "ico16", ".ico", Recipe::Icon, PixelFormat::Device, 16, Button::Icon, { 4, 4 },
        "an icon of 16 colours (the large picture)" },
    { "ico256", ".ico", Recipe::Icon, PixelFormat::Device, 256, Button::Icon, { 8, 24 },
        "an icon of 256 colours (the large picture)" },
    { "bmp32", ".bmp", Recipe::Bitmap32, PixelFormat::Device, 0, Button::None, { 0, 0 },
        "a 32-bit bitmap with alpha" },
    { "png", ".png", Recipe::Png, PixelFormat::Device, 0, Button::None, { 0, 0 },
        "a PNG with alpha" },
    { "ico", ".ico", Recipe::IconSizes, PixelFormat::Device, 0, Button::None, { 0, 0 },
        "an icon of several sizes in 32-bit colour with alpha" },
} };

} // namespace

std::span<const Format> All()
{
    return kFormats;
}

const Format *Find(std::string_view name)
{
    const auto found
        = std::ranges::find_if(kFormats, [&](const Format &format) { return format.name == name; });
    // Null for an unknown name, so callers must check before use.
    return found == kFormats.end() ? nullptr : &*found;
}

std::string Names()
{
    std::string names;
    // Joins the names with commas and puts " or " before the last: the eight rows give "bmp4,
    // bmp8, bmp24, ico16, ico256, bmp32, png or ico".
    for (std::size_t i = 0; i < kFormats.size(); ++i) {
        if (i > 0)
            names += i + 1 == kFormats.size() ? " or " : ", ";
        names += kFormats[i].name;
    }
    return names;
}

const Format *ForButton(Button button, int bits)
{
    const auto found = std::ranges::find_if(kFormats, [&](const Format &format) {
        // Button::None never matches, so the last three rows are reached only through Find;
        // ForButton(Button::Icon, 24) returns ico256, whose depths are {8, 24}.
        return button != Button::None && format.button == button
            && std::ranges::find(format.depths, bits) != format.depths.end();
    });
    return found == kFormats.end() ? nullptr : &*found;
}

bool TakesSize(const Format &format)
{
    return format.recipe != Recipe::IconSizes;
}

bool TakesSmall(const Format &format)
{
    // Both icon recipes ignore the small-list choice; IconSizes takes a list of sizes instead of
    // one size.
    return format.recipe != Recipe::Icon && format.recipe != Recipe::IconSizes;
}

bool TakesSizes(const Format &format)
{
    return format.recipe == Recipe::IconSizes;
}

std::vector<int> DefaultSizes()
{
    // Used when the options give an empty list; Save stores the 256 size as PNG.
    return { 16, 24, 32, 48, 256 };
}

} // namespace formats
