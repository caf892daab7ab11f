/*
 * Creates device-dependent bitmaps and DIB sections, checks their sizes and depths, gives them
 * zeroed stores and registers them, then reads and writes their pixels. MakeDeviceBitmap and
 * CreateDIBSection each build a BitmapObject and size its store through AllocateStore. Register
 * then turns the object into a handle. Every pixel call first finds the object by handle and then
 * goes through its Row, which maps top-down y to the stored row. Paletted targets get a table
 * entry by nearest-colour search, and 32-bit pixels get the reserved byte that ReservedFor
 * chooses.
 */
#include "Objects.h"
#include "PixelRows.h"

#include <algorithm>
#include <new>

namespace raster {

namespace detail {

namespace {

// Larger bitmaps are refused, so that every row and image size of any copy (at most 32 bits
// per pixel) fits a signed 32-bit count.
constexpr std::int32_t kMaxDimension = 16384;
// Cap on one store, checked before allocating. For example, 16384 x 16384 at 32 bits is 1 GiB,
// which is refused even though both dimensions pass.
constexpr std::size_t kMaxStoreBytes = std::size_t { 256 } << 20;

// Sets stride and a zero-filled store. On false the object has been partly filled and must not be
// registered.
bool AllocateStore(BitmapObject &object)
{
    object.stride
        = RowStride(static_cast<std::size_t>(object.width), static_cast<std::size_t>(object.depth));
    const auto bytes = object.stride * static_cast<std::size_t>(object.height);
    if (bytes > kMaxStoreBytes)
        return false;
    // A failed allocation becomes a refused bitmap (a null handle from the callers) rather than an
    // exception.
    try {
        object.store.assign(bytes, 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

} // namespace

std::optional<BitmapObject> MakeDeviceBitmap(
    std::int32_t width, std::int32_t height, std::uint16_t planes, std::uint16_t bitsPerPixel)
{
    // Planes are folded into one chunky depth. For example, 4 planes x 1 bit is stored as 4-bit
    // pixels and 1 plane x 32 bits as 32-bit pixels.
    const int depth = int { planes } * int { bitsPerPixel };
    if (width <= 0 || height <= 0 || width > kMaxDimension || height > kMaxDimension
        || !SupportedDepth(depth))
        return std::nullopt;
    BitmapObject object;
    object.width = width;
    object.height = height;
    object.planes = planes;
    object.bitsPixel = bitsPerPixel;
    object.depth = depth;
    object.topDown = true;
    // The table follows the depth: black and white at 1 bit, the 16 standard colours at 4, and
    // halftone at 8. Deeper bitmaps have no table.
    if (depth == 1)
        object.table.assign(BlackWhite().begin(), BlackWhite().end());
    else if (depth == 4)
        object.table.assign(StandardColours16().begin(), StandardColours16().end());
    else if (depth == 8)
        object.table.assign(HalftoneColours().begin(), HalftoneColours().end());
    // Masks are only read at 16 and 32 bits. 16-bit device bitmaps are 555 and everything else
    // gets 888.
    object.effectiveMasks = depth == 16 ? kMasks555 : kMasks888;
    if (!AllocateStore(object))
        return std::nullopt;
    return object;
}

} // namespace detail

using namespace detail;

// Null when the size or depth is refused, the store cannot be had, or the ids are used up.
HBitmap CreateBitmap(
    std::int32_t width, std::int32_t height, std::uint16_t planes, std::uint16_t bitsPerPixel)
{
    auto object = MakeDeviceBitmap(width, height, planes, bitsPerPixel);
    return object ? Register(std::move(*object)) : HBitmap::Null;
}

HBitmap CreateCompatibleBitmap(std::int32_t width, std::int32_t height)
{
    // Always 1 plane at 32 bits.
    return CreateBitmap(width, height, 1, 32);
}

HBitmap CreateDIBSection(const BitmapInfoHeader &header, std::span<const Rgb> colourTable,
    std::array<std::uint32_t, 3> bitfields)
{
    const int depth = header.biBitCount;
    const bool withMasks = header.biCompression == kBiBitfields;
    // biPlanes only has to be non-zero; the stored planes are set to 1 whatever it says.
    if (header.biSize < BitmapInfoHeader::kSize || header.biWidth <= 0
        || header.biWidth > kMaxDimension || header.biHeight == 0
        || header.biHeight < -kMaxDimension || header.biHeight > kMaxDimension
        || header.biPlanes == 0 || !SupportedDepth(depth))
        return HBitmap::Null;
    if (header.biCompression != kBiRgb && !withMasks)
        return HBitmap::Null;
    // Bitfields are accepted only at 16 or 32 bits, and with all three masks non-zero.
    if (withMasks
        && ((depth != 16 && depth != 32) || bitfields[0] == 0 || bitfields[1] == 0
            || bitfields[2] == 0))
        return HBitmap::Null;

    BitmapObject object;
    object.section = true;
    object.width = header.biWidth;
    // A negative height means top-down rows. For example, biHeight -100 gives height 100 with
    // topDown true.
    object.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    object.planes = 1;
    object.bitsPixel = header.biBitCount;
    object.depth = depth;
    object.topDown = header.biHeight < 0;
    object.header = header;
    object.bitfields = withMasks ? bitfields : std::array<std::uint32_t, 3> {};
    object.effectiveMasks = withMasks ? bitfields : (depth == 16 ? kMasks555 : kMasks888);
    // The table always has 2^depth entries. A shorter colourTable leaves the rest as default Rgb
    // values; a longer one is cut. At 4 bits with 3 colours, entries 3 to 15 stay default.
    if (depth <= 8) {
        object.table.assign(std::size_t { 1 } << depth, Rgb {});
        std::copy_n(colourTable.begin(), std::min(colourTable.size(), object.table.size()),
            object.table.begin());
    }
    // The store follows the real row layout, whatever image size the header claims.
    if (!AllocateStore(object))
        return HBitmap::Null;
    return Register(std::move(object));
}

bool DeleteObject(HBitmap bitmap)
{
    // True only when the handle named a live bitmap.
    return Objects().bitmaps.erase(static_cast<std::uintptr_t>(bitmap)) != 0;
}

bool IsValid(HBitmap bitmap)
{
    return FindBitmap(bitmap) != nullptr;
}

// Returns the bytes filled in: 0, the bitmap part only, or the whole section description when the
// buffer allows.
int GetObject(HBitmap bitmap, int bufferSize, DibSection *answer)
{
    const auto *object = FindBitmap(bitmap);
    if (!object || !answer || bufferSize < kBitmapDescSize)
        return 0;
    auto &bm = answer->dsBm;
    bm.bmType = 0;
    bm.bmWidth = object->width;
    bm.bmHeight = object->height;
    bm.bmPlanes = object->planes;
    bm.bmBitsPixel = object->bitsPixel;
    if (!object->section) {
        // Device-dependent rows are reported word-aligned, per plane, as the classic layer does.
        bm.bmWidthBytes = (object->width * object->bitsPixel + 15) / 16 * 2;
        bm.bmBits = nullptr;
        return kBitmapDescSize;
    }
    bm.bmWidthBytes = static_cast<std::int32_t>(object->stride);
    bm.bmBits = object->store.data();
    if (bufferSize < kDibSectionSize)
        return kBitmapDescSize;
    answer->dsBmih = object->header;
    answer->dsBitfields = object->bitfields;
    answer->dshSection = 0;
    answer->dsOffset = 0;
    return kDibSectionSize;
}

std::uint32_t GetPixel(HBitmap bitmap, std::int32_t x, std::int32_t y)
{
    const auto *object = FindBitmap(bitmap);
    if (!object || !object->Contains(x, y))
        return 0;
    // Returns 0xFFRRGGBB, or 0 for an unknown handle or a point outside the bitmap.
    const auto c = ReadRgb(
        object->Row(y), x, object->depth, object->table, Masks::From(object->effectiveMasks));
    return 0xFF000000u | (std::uint32_t { c.red } << 16) | (std::uint32_t { c.green } << 8)
        | c.blue;
}

void SetPixel(HBitmap bitmap, std::int32_t x, std::int32_t y, std::uint32_t rgb)
{
    auto *object = FindBitmap(bitmap);
    if (!object || !object->Contains(x, y))
        return;
    // The colour is read as 0x..RRGGBB; the top byte is ignored.
    const Rgb c { static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
        static_cast<std::uint8_t>(rgb) };
    if (object->depth <= 8) {
        // A single pixel searches the whole table directly, without the cached cell search.
        const auto index = static_cast<std::uint32_t>(NearestIndex(object->table, c));
        WriteIndex(object->Row(y), x, object->depth, index);
        return;
    }
    // Device-dependent 32-bit pixels keep 0xFF in the reserved byte and sections keep 0.
    WriteRgb(object->Row(y), x, object->depth, c, nullptr, Masks::From(object->effectiveMasks),
        ReservedFor(*object));
}

int GetPixelIndex(HBitmap bitmap, std::int32_t x, std::int32_t y)
{
    const auto *object = FindBitmap(bitmap);
    // -1 for a bad handle, an outside point, or a depth above 8 bits, which has no index.
    if (!object || !object->Contains(x, y) || object->depth > 8)
        return -1;
    return static_cast<int>(ReadIndex(object->Row(y), x, object->depth));
}

std::span<std::uint8_t> PixelBytes(HBitmap bitmap)
{
    auto *object = FindBitmap(bitmap);
    // The span points into the bitmap's own store and is empty for an unknown handle.
    return object ? std::span<std::uint8_t>(object->store) : std::span<std::uint8_t> {};
}

std::span<const Rgb> ColourTable(HBitmap bitmap)
{
    const auto *object = FindBitmap(bitmap);
    return object ? std::span<const Rgb>(object->table) : std::span<const Rgb> {};
}

void FillAllOnes(HBitmap bitmap)
{
    auto *object = FindBitmap(bitmap);
    if (!object)
        return;
    // Sets every pixel bit row by row, which means the last table index at depths up to 8.
    for (std::int32_t y = 0; y < object->height; ++y)
        SetAllPixelBits(object->Row(y), object->width, object->depth);
}

void DrawArgb(HBitmap target, const std::uint32_t *argb, std::int32_t width, std::int32_t height,
    std::int32_t strideBytes)
{
    auto *object = FindBitmap(target);
    // The source stride must be a whole number of pixels and cover width. Drawing is clipped to
    // the overlap of source and bitmap.
    if (!object || !argb || width <= 0 || height <= 0 || strideBytes < 0 || strideBytes / 4 < width
        || strideBytes % 4 != 0)
        return;
    const auto masks = Masks::From(object->effectiveMasks);
    // One search holder per draw. Its table search is looked up only when the first paletted pixel
    // is written.
    NearestEntries nearest(object->table);
    const auto columns = std::min(width, object->width);
    const auto rows = std::min(height, object->height);
    const auto pitch = static_cast<std::size_t>(strideBytes / 4);
    for (std::int32_t y = 0; y < rows; ++y) {
        const auto *source = argb + static_cast<std::size_t>(y) * pitch;
        auto *row = object->Row(y);
        for (std::int32_t x = 0; x < columns; ++x) {
            const auto pixel = source[x];
            const auto alpha = pixel >> 24;
            if (alpha == 0)
                continue;
            Rgb c { static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel) };
            // Alpha 255 is stored as given. Other alphas blend with the colour already there, read
            // back through the table or masks.
            if (alpha != 255) {
                const auto under = ReadRgb(row, x, object->depth, object->table, masks);
                const auto blend = [alpha](std::uint8_t over, std::uint8_t back) {
                    // Rounds to nearest. For example, alpha 128 over 255 on 0 gives (32640 + 127)
                    // / 255 = 128.
                    return static_cast<std::uint8_t>(
                        (over * alpha + back * (255 - alpha) + 127) / 255);
                };
                c = { blend(c.red, under.red), blend(c.green, under.green),
                    blend(c.blue, under.blue) };
            }
            WriteRgb(row, x, object->depth, c, &nearest, masks, ReservedFor(*object));
        }
    }
}

} // namespace raster
