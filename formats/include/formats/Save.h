// How a row's file is made from a picture of the catalogue: step by step for the window, which
// shows its save dialog between drawing the picture and writing the file, and in one call for
// the command line. Every file goes through output's safe write.
#pragma once

#include "formats/Formats.h"

#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace output {
class Destination;
} // namespace output

namespace shell {
class ImageCatalogue;
class ImageList;
} // namespace shell

namespace formats {

// Where the pictures come from: the catalogue and its image lists at the large and the small
// size, as the window shows them.
struct Pictures
{
    std::shared_ptr<const shell::ImageCatalogue> catalogue;
    const shell::ImageList *large = nullptr;
    const shell::ImageList *small = nullptr;
};

// --- The steps of the window's buttons ---

// Fixes the depth of a still empty bitmap, so that the picture is drawn at it; without a row
// the bitmap keeps its own format.
void PrepareBitmap(const Format *row, raster::Bitmap &bitmap);
// Sizes `bitmap` to the pictures of `list` and draws picture `index` into it (nothing without a
// list). Returns `bitmap`.
raster::Bitmap &DrawBitmap(const shell::ImageList *list, int index, raster::Bitmap &bitmap);
// The picture an icon row writes: always the large one, with its mask. Empty without a large
// list or for an index outside it.
raster::UniqueIcon MakeIcon(const Pictures &pictures, int index);
// Throws output::FileCreateError or encoding::StreamWriteError.
void WriteBitmap(const raster::Bitmap &bitmap, const std::filesystem::path &path);
// Writes `icon` at the row's colour request (without a row at the icon's own depth). False when
// the icon cannot be taken apart: the writer has said so and no file is left.
bool WriteIcon(const Format *row, raster::HIcon icon, const std::filesystem::path &path);

// --- The whole recipe ---

struct Options
{
    bool small = false; // the small picture instead of the large one (not for icons)
    std::optional<int> size; // a single picture at this size instead
    std::vector<int> sizes; // an icon of several sizes: these, ascending; empty: DefaultSizes()
};

// Writes picture `index` as `row` describes to `destination`: a name the user chose (a link
// there written through), or a name of the program's own in an open folder (an export's files,
// where whatever is found is replaced). False when the writer has reported a picture it cannot
// take apart; throws what the steps above throw.
bool Save(const Format &row, const Pictures &pictures, int index, const Options &options,
    const output::Destination &destination);

} // namespace formats
