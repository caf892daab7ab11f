// The file formats a picture of the catalogue is saved in, one row each: its name, its
// extension and how the file is made. The window's save buttons and the command line both
// write through these rows, so a format is described once.
#pragma once

#include "raster/Bitmap.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// The sizes a picture may be asked at.
inline constexpr int kMinSize = 1;
inline constexpr int kMaxSize = 256;

// How a row's file is made from a picture.
enum class Recipe {
    // The picture drawn onto white at a fixed depth, the size the list shows ("Save as BMP").
    Bitmap,
    // The large picture and its 1-bit mask at a colour request, one image ("Save sa ICO").
    Icon,
    // The picture with its alpha, 32 bits per pixel, with a BITMAPV5HEADER.
    Bitmap32,
    // The picture with its alpha, as a PNG.
    Png,
    // One icon of several sizes, each 32 bits with alpha and a mask, 256 pixels as a PNG.
    IconSizes,
};

// The window's save button that writes a row.
enum class Button { None, Bitmap, Icon };

struct Format
{
    std::string_view name;
    std::string_view extension; // with its dot
    Recipe recipe;
    raster::PixelFormat pixels; // Bitmap: the depth the picture is drawn at
    std::int32_t colours; // Icon: the colour request
    Button button; // the button that writes it, and at which depth choices (bits per pixel)
    std::array<int, 2> depths;
    std::string_view help; // what it is, for the command line's help
};

// Every row, the window's five first.
std::span<const Format> All();
// Null for a name that is none of the rows.
const Format *Find(std::string_view name);
// "bmp4, bmp8, ... or ico"
std::string Names();
// The row the window's `button` writes at depth choice `bits` (4, 8, 24); null for no choice.
const Format *ForButton(Button button, int bits);

// A single picture at a size chosen with --size.
bool TakesSize(const Format &format);
// The small picture with --small (every single picture but an icon, which is always large).
bool TakesSmall(const Format &format);
// Several sizes in one file, chosen with --sizes.
bool TakesSizes(const Format &format);
// The sizes of an icon of several sizes when none are chosen: 16, 24, 32, 48, 256.
std::vector<int> DefaultSizes();

} // namespace formats
