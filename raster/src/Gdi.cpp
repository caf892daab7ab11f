/*
 * Keeps GDI-style bitmaps, icons, device contexts and palettes in one process-wide registry behind
 * numeric handles, and implements the calls that create, inspect, draw into and copy them. Every
 * handle comes from one shared counter in the Registry, so ids never repeat across kinds, and id 1
 * is kept for the stock 16-colour palette. A bitmap is a BitmapObject: a byte store at one of six
 * depths, plus a colour table (depths up to 8) or three channel masks (16 and 32 bits). Row hides
 * top-down versus bottom-up order, and the ReadRgb/WriteRgb and DecodeRow/EncodeRow pairs convert
 * stored pixels to and from Rgb, with NearestCache memoising palette lookups. GetDIBits ties these
 * together: it checks the caller's header, writes the output colour table or masks, then decodes
 * each source row to Rgb and re-encodes it at the requested depth.
 */
#include "raster/Gdi.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <new>
#include <optional>
#include <unordered_map>

namespace raster {

namespace {

// Larger bitmaps are refused, so that every row and image size of any copy (at most 32 bits
// per pixel) fits a signed 32-bit count.
constexpr std::int32_t kMaxDimension = 16384;
// Caps one store at 256 MiB, which is tighter than the dimension limit: a 16384 x 16384 image at
// 32 bits would need 1 GiB, while 16384 x 4096 at 32 bits is exactly the cap.
constexpr std::size_t kMaxStoreBytes = std::size_t { 256 } << 20;
// Bytes of one colour-table entry written by GetDIBits: blue, green, red, then a zero byte.
constexpr std::size_t kRgbQuadSize = 4;
// Bytes of the three 32-bit channel masks that follow the header when the compression is
// bitfields.
constexpr std::size_t kBitfieldsSize = 12;

bool SupportedDepth(int depth)
{
    return depth == 1 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Rows are padded to a multiple of 4 bytes; for example, width 3 at 24 bits gives (72 + 31) / 32 *
// 4 = 12, and width 10 at 1 bit gives 4.
std::size_t StrideFor(std::int32_t width, int depth)
{
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(depth) + 31) / 32 * 4;
}

// One colour channel of a 16- or 32-bit pixel, given by its bit mask.
struct Channel
{
    // Bits of this channel inside the pixel; 0 means the channel is absent and always reads as 0.
    std::uint32_t mask = 0;
    // Position of the mask's lowest set bit, so (pixel & mask) >> shift is the raw channel value.
    int shift = 0;
    // Largest raw value, e.g. 63 for the 565 green mask 0x07E0 (shift 5).
    std::uint32_t max = 0;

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
        // Scales the raw value to 0..255 with rounding; 565 green raw 63 gives (63 * 255 + 31) /
        // 63 = 255.
        return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
    }
    std::uint32_t Encode(std::uint8_t value) const
    {
        if (max == 255)
            return std::uint32_t { value } << shift;
        if (max == 0)
            return 0;
        // Scales 0..255 down to 0..max with rounding; 565 green from 128 gives (128 * 63 + 127) /
        // 255 = 32.
        const std::uint64_t scaled = (std::uint64_t { value } * max + 127) / 255;
        return (static_cast<std::uint32_t>(scaled) << shift) & mask;
    }
};

struct Masks
{
    Channel red, green, blue;
    static Masks From(const std::array<std::uint32_t, 3> &m)
    {
        return { Channel::FromMask(m[0]), Channel::FromMask(m[1]), Channel::FromMask(m[2]) };
    }
};

constexpr std::array<std::uint32_t, 3> kMasks555 { 0x7C00, 0x03E0, 0x001F };
constexpr std::array<std::uint32_t, 3> kMasks565 { 0xF800, 0x07E0, 0x001F };
constexpr std::array<std::uint32_t, 3> kMasks888 { 0xFF0000, 0x00FF00, 0x0000FF };

// The 32-bit fast paths and the reserved top byte apply only to this exact layout.
bool IsMasks888(const Masks &masks)
{
    return masks.red.mask == kMasks888[0] && masks.green.mask == kMasks888[1]
        && masks.blue.mask == kMasks888[2];
}

const std::array<Rgb, 2> &BlackWhite()
{
    static constexpr std::array<Rgb, 2> table { Rgb { 0, 0, 0 }, Rgb { 255, 255, 255 } };
    return table;
}

// The pixels of one bitmap and how to read them. Device-dependent bitmaps keep their rows
// top-down in the chunky format of their total depth (planes x bits); DIB sections keep the
// layout that their header describes.
struct BitmapObject
{
    // True for DIB sections, whose header, bitfields and row order come from the caller; false for
    // device-dependent bitmaps.
    bool section = false;
    std::int32_t width = 0;
    std::int32_t height = 0; // row count, positive
    std::uint16_t planes = 1;
    std::uint16_t bitsPixel = 0;
    // planes x bitsPixel for device bitmaps, biBitCount for sections; always one of the depths
    // that SupportedDepth accepts.
    int depth = 0; // bits of one stored pixel
    // Bottom-up stores keep the visual top row last; Row translates.
    bool topDown = true;
    // Bytes per stored row, padded to 4 as StrideFor computes; the store holds stride x height
    // bytes.
    std::size_t stride = 0;
    BitmapInfoHeader header; // sections only: as given
    // As passed to CreateDIBSection when it uses bitfields, else all zero; reported back by
    // GetObject.
    std::array<std::uint32_t, 3> bitfields {};
    // The masks actually used to read and write 16- and 32-bit pixels: the bitfields when given,
    // else 555 for 16 bits and 888 for 32.
    std::array<std::uint32_t, 3> effectiveMasks {}; // 16 and 32 bits
    std::vector<Rgb> table; // depths up to 8: 2^depth entries
    std::vector<std::uint8_t> store;

    // Takes y counted from the visual top; for a bottom-up bitmap of height 4, yTop 0 is stored
    // row 3.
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
    // Icons hold value copies of the bitmaps they were made from, so later changes to those
    // bitmaps do not reach the icon.
    BitmapObject mask;
    // Absent for a monochrome icon, whose mask then holds both halves stacked.
    std::optional<BitmapObject> colour;
};

struct PaletteObject
{
    std::vector<Rgb> entries;
};

struct DcObject
{
    // The palette selected into this context; starts as the stock palette.
    HPalette palette;
};

// Reserved id of the stock palette; NextId starts above it, so no created object ever gets it.
constexpr std::uint32_t kStockPaletteId = 1;

struct Registry
{
    // One counter for all object kinds, so a handle of one kind never equals a live handle of
    // another.
    std::uint32_t lastId = kStockPaletteId;
    std::unordered_map<std::uint32_t, BitmapObject> bitmaps;
    std::unordered_map<std::uint32_t, IconObject> icons;
    std::unordered_map<std::uint32_t, DcObject> dcs;
    std::unordered_map<std::uint32_t, PaletteObject> palettes;
    // Lives outside the palettes map, so it is found only through FindPalette's special case and
    // is never counted or erased.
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

// Built on first use and shared by every call in this file.
Registry &Objects()
{
    static Registry registry;
    return registry;
}

// Returns a pointer into the map, or null; node-based maps keep that pointer valid until the entry
// is erased.
template <typename Map> auto *Find(Map &map, std::uint32_t id)
{
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

BitmapObject *FindBitmap(HBitmap h)
{
    return Find(Objects().bitmaps, static_cast<std::uint32_t>(h));
}

const PaletteObject *FindPalette(HPalette h)
{
    if (static_cast<std::uint32_t>(h) == kStockPaletteId)
        return &Objects().stockPalette;
    return Find(Objects().palettes, static_cast<std::uint32_t>(h));
}

// On exhausted ids the object is dropped and Null returned, so callers need not free anything.
HBitmap Register(BitmapObject &&object)
{
    const auto id = Objects().NextId();
    if (id == 0)
        return HBitmap::Null;
    Objects().bitmaps.emplace(id, std::move(object));
    return static_cast<HBitmap>(id);
}

// Sets stride and allocates a zeroed store; fails rather than throws when the size is over the cap
// or memory runs out.
bool AllocateStore(BitmapObject &object)
{
    object.stride = StrideFor(object.width, object.depth);
    const auto bytes = object.stride * static_cast<std::size_t>(object.height);
    if (bytes > kMaxStoreBytes)
        return false;
    try {
        object.store.assign(bytes, 0);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// Packed pixels fill each byte from the high bits down; at depth 1, x = 10 is bit 10, byte 1,
// shift 8 - 1 - 2 = 5.
std::uint32_t ReadIndex(const std::uint8_t *row, std::int32_t x, int depth)
{
    const auto bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(depth);
    const auto shift = 8 - depth - static_cast<int>(bit % 8);
    return (row[bit / 8] >> shift) & ((1u << depth) - 1);
}

// Replaces only the pixel's own bits in its byte, keeping its neighbours; the index is masked to
// the depth's width.
void WriteIndex(std::uint8_t *row, std::int32_t x, int depth, std::uint32_t index)
{
    const auto bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(depth);
    const auto shift = 8 - depth - static_cast<int>(bit % 8);
    const auto mask = static_cast<std::uint8_t>(((1u << depth) - 1) << shift);
    auto &byte = row[bit / 8];
    byte = static_cast<std::uint8_t>((byte & ~mask) | ((index << shift) & mask));
}

// Assembles a little-endian value of 1 to 4 bytes, starting from the most significant byte.
std::uint32_t ReadLittle(const std::uint8_t *p, int bytes)
{
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

void WriteLittle(std::uint8_t *p, int bytes, std::uint32_t v)
{
    for (int i = 0; i < bytes; ++i, v >>= 8)
        p[i] = static_cast<std::uint8_t>(v & 0xFF);
}

// Reads one pixel of a stored row as a colour; depths 1, 4 and 8 go through the table, 16 and 32
// through the masks.
Rgb ReadRgb(const std::uint8_t *row, std::int32_t x, int depth, std::span<const Rgb> table,
    const Masks &masks)
{
    switch (depth) {
    case 1:
    case 4:
    case 8: {
        const auto index = ReadIndex(row, x, depth);
        // An index beyond the table, possible when a table is shorter than 2^depth, reads as a
        // default Rgb.
        return index < table.size() ? table[index] : Rgb {};
    }
    case 24: {
        const auto *p = row + static_cast<std::size_t>(x) * 3;
        // 24-bit pixels are stored blue, green, red.
        return { p[2], p[1], p[0] };
    }
    case 16:
    case 32: {
        const int bytes = depth / 8;
        const auto v = ReadLittle(
            row + static_cast<std::size_t>(x) * static_cast<std::size_t>(bytes), bytes);
        return { masks.red.Decode(v), masks.green.Decode(v), masks.blue.Decode(v) };
    }
    default:
        return {};
    }
}

// Remembers the nearest entries already looked up: pictures repeat their colours a lot.
class NearestCache
{
public:
    // Every real key has bit 24 set, so a zeroed slot never matches a lookup and acts as empty.
    explicit NearestCache(std::span<const Rgb> table) : m_table(table) { m_keys.fill(0); }
    std::uint32_t Index(Rgb c)
    {
        const std::uint32_t key = 0x1000000u | (std::uint32_t { c.red } << 16)
            | (std::uint32_t { c.green } << 8) | c.blue;
        // Hashes the key to one of 1024 slots; a colliding colour simply overwrites the slot, and
        // NearestIndex is called again next time.
        const auto slot = ((key * 2654435761u) >> 20) & (kSlots - 1);
        if (m_keys[slot] != key) {
            m_keys[slot] = key;
            // Indices fit a byte because every table used here has at most 256 entries.
            m_values[slot] = static_cast<std::uint8_t>(NearestIndex(m_table, c));
        }
        return m_values[slot];
    }

private:
    static constexpr std::size_t kSlots = 1024;
    std::span<const Rgb> m_table;
    std::array<std::uint32_t, kSlots> m_keys;
    std::array<std::uint8_t, kSlots> m_values {};
};

// Stores `c` at (x, row) in a row of the given depth; paletted depths take the nearest entry.
void WriteRgb(std::uint8_t *row, std::int32_t x, int depth, Rgb c, NearestCache *nearest,
    const Masks &masks, std::uint8_t reserved)
{
    switch (depth) {
    case 1:
    case 4:
    case 8:
        // Needs a cache for depths up to 8; SetPixel passes null only for deeper bitmaps.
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
        // Only the 888 layout has a spare top byte to hold the reserved value; other masks leave
        // it at what the channel encodes.
        if (depth == 32 && IsMasks888(masks))
            v |= std::uint32_t { reserved } << 24;
        WriteLittle(row + static_cast<std::size_t>(x) * static_cast<std::size_t>(bytes), bytes, v);
        break;
    }
    default:
        break;
    }
}

// Whole rows at a time, so that the depth is looked at once a row rather than once a pixel.
void DecodeRow(const std::uint8_t *row, std::int32_t width, int depth, std::span<const Rgb> table,
    const Masks &masks, Rgb *out)
{
    // out must hold width colours.
    const auto n = static_cast<std::size_t>(width);
    if (depth == 24) {
        for (std::size_t i = 0; i < n; ++i, row += 3)
            out[i] = { row[2], row[1], row[0] };
        return;
    }
    // The reserved top byte is ignored when reading.
    if (depth == 32 && IsMasks888(masks)) {
        for (std::size_t i = 0; i < n; ++i, row += 4)
            out[i] = { row[2], row[1], row[0] };
        return;
    }
    // Depth 8 needs no bit shifting: each byte is one index.
    if (depth == 8) {
        for (std::size_t i = 0; i < n; ++i)
            out[i] = row[i] < table.size() ? table[row[i]] : Rgb {};
        return;
    }
    for (std::int32_t x = 0; x < width; ++x)
        out[x] = ReadRgb(row, x, depth, table, masks);
}

// Writes a row of colours into a zeroed row; 32-bit pixels get a reserved byte of 0.
void EncodeRow(std::uint8_t *row, std::int32_t width, int depth, const Rgb *in,
    NearestCache &nearest, const Masks &masks)
{
    // Because pixels are ORed in, the row must be zeroed beforehand; GetDIBits clears each row
    // first.
    const auto n = static_cast<std::size_t>(width);
    switch (depth) {
    case 1:
    case 4:
    case 8: {
        const auto perByte = static_cast<std::size_t>(8 / depth);
        for (std::size_t i = 0; i < n; ++i) {
            // At depth 4, i = 0 goes to shift 4 (high nibble) and i = 1 to shift 0, then the next
            // byte.
            const auto shift = 8 - depth * static_cast<int>(i % perByte + 1);
            row[i / perByte]
                = static_cast<std::uint8_t>(row[i / perByte] | (nearest.Index(in[i]) << shift));
        }
        return;
    }
    case 24:
        for (std::size_t i = 0; i < n; ++i, row += 3) {
            row[0] = in[i].blue;
            row[1] = in[i].green;
            row[2] = in[i].red;
        }
        return;
    case 32:
        if (IsMasks888(masks)) {
            for (std::size_t i = 0; i < n; ++i, row += 4) {
                row[0] = in[i].blue;
                row[1] = in[i].green;
                row[2] = in[i].red;
            }
            return;
        }
        // 32 bits with other masks, and 16 bits, fall through to the per-pixel path below.
        break;
    default:
        break;
    }
    for (std::int32_t x = 0; x < width; ++x)
        WriteRgb(row, x, depth, in[x], &nearest, masks, 0);
}

// The byte that a 32-bit screen-format pixel keeps above its colour: opaque, like the fill.
constexpr std::uint8_t kDeviceReserved = 0xFF;

// Device bitmaps mark their 32-bit pixels opaque; sections keep the byte at 0.
std::uint8_t ReservedFor(const BitmapObject &object)
{
    return object.section ? 0 : kDeviceReserved;
}

// Builds an unregistered device bitmap whose default table depends on depth; returns nothing for
// bad sizes, an unsupported total depth or a failed allocation.
std::optional<BitmapObject> MakeDeviceBitmap(
    std::int32_t width, std::int32_t height, std::uint16_t planes, std::uint16_t bitsPerPixel)
{
    // Four planes of 1 bit become a 4-bit chunky bitmap; zero planes give depth 0, which is
    // refused.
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
    if (depth == 1)
        object.table.assign(BlackWhite().begin(), BlackWhite().end());
    else if (depth == 4)
        object.table.assign(StandardColours16().begin(), StandardColours16().end());
    else if (depth == 8)
        object.table.assign(HalftoneColours().begin(), HalftoneColours().end());
    // 24-bit and paletted bitmaps ignore these masks.
    object.effectiveMasks = depth == 16 ? kMasks555 : kMasks888;
    if (!AllocateStore(object))
        return std::nullopt;
    return object;
}

} // namespace

// --- header --------------------------------------------------------------------------------

BitmapInfoHeader BitmapInfoHeader::Uncompressed(
    std::int32_t width, std::int32_t height, std::uint16_t bitCount)
{
    // Fields not set here keep their defaults from BitmapInfoHeader's declaration.
    BitmapInfoHeader h;
    h.biSize = kSize;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = kBiRgb;
    return h;
}

// Reads the header fields from fixed little-endian offsets 0 to 39, whatever values they hold;
// checking is left to callers.
BitmapInfoHeader BitmapInfoHeader::Load(std::span<const std::uint8_t, kSize> bytes)
{
    const auto *p = bytes.data();
    // Signed fields are read as unsigned and converted, so a stored negative height comes back
    // negative.
    const auto u32 = [p](std::size_t at) { return ReadLittle(p + at, 4); };
    const auto u16
        = [p](std::size_t at) { return static_cast<std::uint16_t>(ReadLittle(p + at, 2)); };
    const auto s32 = [&u32](std::size_t at) { return static_cast<std::int32_t>(u32(at)); };
    BitmapInfoHeader h;
    h.biSize = u32(0);
    h.biWidth = s32(4);
    h.biHeight = s32(8);
    h.biPlanes = u16(12);
    h.biBitCount = u16(14);
    h.biCompression = u32(16);
    h.biSizeImage = u32(20);
    h.biXPelsPerMeter = s32(24);
    h.biYPelsPerMeter = s32(28);
    h.biClrUsed = u32(32);
    h.biClrImportant = u32(36);
    return h;
}

// Mirror of Load: same offsets, signed fields written as their two's-complement bits.
void BitmapInfoHeader::Store(std::span<std::uint8_t, kSize> bytes) const
{
    auto *p = bytes.data();
    WriteLittle(p + 0, 4, biSize);
    WriteLittle(p + 4, 4, static_cast<std::uint32_t>(biWidth));
    WriteLittle(p + 8, 4, static_cast<std::uint32_t>(biHeight));
    WriteLittle(p + 12, 2, biPlanes);
    WriteLittle(p + 14, 2, biBitCount);
    WriteLittle(p + 16, 4, biCompression);
    WriteLittle(p + 20, 4, biSizeImage);
    WriteLittle(p + 24, 4, static_cast<std::uint32_t>(biXPelsPerMeter));
    WriteLittle(p + 28, 4, static_cast<std::uint32_t>(biYPelsPerMeter));
    WriteLittle(p + 32, 4, biClrUsed);
    WriteLittle(p + 36, 4, biClrImportant);
}

// --- colour tables -------------------------------------------------------------------------

const std::array<Rgb, 16> &StandardColours16()
{
    static constexpr std::array<Rgb, 16> table { {
        { 0, 0, 0 },
        { 128, 0, 0 },
        { 0, 128, 0 },
        { 128, 128, 0 },
        { 0, 0, 128 },
        { 128, 0, 128 },
        { 0, 128, 128 },
        { 128, 128, 128 },
        { 192, 192, 192 },
        { 255, 0, 0 },
        { 0, 255, 0 },
        { 255, 255, 0 },
        { 0, 0, 255 },
        { 255, 0, 255 },
        { 0, 255, 255 },
        { 255, 255, 255 },
    } };
    return table;
}

// Our halftone table: entry 0 black; entries 1 to 214 the 6 x 6 x 6 colour cube (levels 0, 51,
// ..., 255; red slowest, blue fastest) without its black and white corners; entries 215 to 254
// forty greys evenly spaced between black and white; entry 255 white. No two entries are equal, so
// a table colour always maps back to its own index.
const std::array<Rgb, 256> &HalftoneColours()
{
    static const std::array<Rgb, 256> table = [] {
        std::array<Rgb, 256> t {};
        std::size_t i = 1;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b) {
                    const bool corner = (r + g + b == 0) || (r == 5 && g == 5 && b == 5);
                    if (!corner)
                        t[i++] = { static_cast<std::uint8_t>(r * 51),
                            static_cast<std::uint8_t>(g * 51), static_cast<std::uint8_t>(b * 51) };
                }
        // Greys: 255 / 41 apart, none of them a level of the cube.
        for (int k = 1; k <= 40; ++k) {
            const auto level = static_cast<std::uint8_t>((k * 255 + 20) / 41);
            t[i++] = { level, level, level };
        }
        t[255] = { 255, 255, 255 };
        return t;
    }();
    return table;
}

// Returns the index with the least squared RGB distance; on ties the lowest index wins, and an
// empty table yields 0.
int NearestIndex(std::span<const Rgb> table, Rgb colour)
{
    // Partial sums are compared before adding the remaining channels, so most entries are rejected
    // after one or two products.
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const int dr = int { table[i].red } - int { colour.red };
        int distance = dr * dr;
        if (distance >= bestDistance)
            continue; // cannot be nearer: a later entry wins only when strictly nearer
        const int dg = int { table[i].green } - int { colour.green };
        distance += dg * dg;
        if (distance >= bestDistance)
            continue;
        const int db = int { table[i].blue } - int { colour.blue };
        distance += db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(i);
            // An exact match cannot be beaten, so the search stops.
            if (distance == 0)
                break;
        }
    }
    return best;
}

// --- bitmaps -------------------------------------------------------------------------------

HBitmap CreateBitmap(
    std::int32_t width, std::int32_t height, std::uint16_t planes, std::uint16_t bitsPerPixel)
{
    // The object is registered only if it was fully built, so a failure leaves nothing behind.
    auto object = MakeDeviceBitmap(width, height, planes, bitsPerPixel);
    return object ? Register(std::move(*object)) : HBitmap::Null;
}

// Compatible bitmaps are always single-plane 32-bit device bitmaps.
HBitmap CreateCompatibleBitmap(std::int32_t width, std::int32_t height)
{
    return CreateBitmap(width, height, 1, 32);
}

// Creates a section from a caller header; negative biHeight means top-down rows, and bitfields are
// read only when the compression asks for them.
HBitmap CreateDIBSection(const BitmapInfoHeader &header, std::span<const Rgb> colourTable,
    std::array<std::uint32_t, 3> bitfields)
{
    const int depth = header.biBitCount;
    const bool withMasks = header.biCompression == kBiBitfields;
    // biPlanes must be non-zero but is otherwise ignored: sections are stored as one plane.
    if (header.biSize < BitmapInfoHeader::kSize || header.biWidth <= 0
        || header.biWidth > kMaxDimension || header.biHeight == 0
        || header.biHeight < -kMaxDimension || header.biHeight > kMaxDimension
        || header.biPlanes == 0 || !SupportedDepth(depth))
        return HBitmap::Null;
    if (header.biCompression != kBiRgb && !withMasks)
        return HBitmap::Null;
    // Bitfields need a 16- or 32-bit depth and three non-zero masks, since a zero mask would leave
    // a channel that always reads 0.
    if (withMasks
        && ((depth != 16 && depth != 32) || bitfields[0] == 0 || bitfields[1] == 0
            || bitfields[2] == 0))
        return HBitmap::Null;

    BitmapObject object;
    object.section = true;
    object.width = header.biWidth;
    // The store height is the magnitude; the sign survives only in topDown and the kept header.
    object.height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    object.planes = 1;
    object.bitsPixel = header.biBitCount;
    object.depth = depth;
    object.topDown = header.biHeight < 0;
    object.header = header;
    object.bitfields = withMasks ? bitfields : std::array<std::uint32_t, 3> {};
    object.effectiveMasks = withMasks ? bitfields : (depth == 16 ? kMasks555 : kMasks888);
    if (depth <= 8) {
        // Paletted sections always get 2^depth entries: a short colourTable is padded with default
        // entries and extra entries are dropped.
        object.table.assign(std::size_t { 1 } << depth, Rgb {});
        std::copy_n(colourTable.begin(), std::min(colourTable.size(), object.table.size()),
            object.table.begin());
    }
    // The store follows the real row layout, whatever image size the header claims.
    if (!AllocateStore(object))
        return HBitmap::Null;
    return Register(std::move(object));
}

// Erasing an unknown handle returns false and changes nothing.
bool DeleteObject(HBitmap bitmap)
{
    return Objects().bitmaps.erase(static_cast<std::uint32_t>(bitmap)) != 0;
}

bool IsValid(HBitmap bitmap)
{
    return FindBitmap(bitmap) != nullptr;
}

// Fills the BITMAP part when bufferSize allows it and the DIBSECTION extras only for sections with
// a large enough buffer; returns the byte count filled, or 0.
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
    // Points into the live store, which stays in place until the bitmap is deleted.
    bm.bmBits = object->store.data();
    if (bufferSize < kDibSectionSize)
        return kBitmapDescSize;
    answer->dsBmih = object->header;
    answer->dsBitfields = object->bitfields;
    answer->dshSection = 0;
    answer->dsOffset = 0;
    return kDibSectionSize;
}

// Returns 0xFFRRGGBB, or 0 for a bad handle or point; a real pixel always has the top byte set, so
// 0 is unambiguous.
std::uint32_t GetPixel(HBitmap bitmap, std::int32_t x, std::int32_t y)
{
    const auto *object = FindBitmap(bitmap);
    if (!object || !object->Contains(x, y))
        return 0;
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
    const Rgb c { static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
        static_cast<std::uint8_t>(rgb) };
    // Paletted depths store the nearest entry of the bitmap's own table; no cache is worth
    // building for one pixel.
    if (object->depth <= 8) {
        const auto index = static_cast<std::uint32_t>(NearestIndex(object->table, c));
        WriteIndex(object->Row(y), x, object->depth, index);
        return;
    }
    WriteRgb(object->Row(y), x, object->depth, c, nullptr, Masks::From(object->effectiveMasks),
        ReservedFor(*object));
}

// -1 for a bad handle, a point outside, or a depth above 8.
int GetPixelIndex(HBitmap bitmap, std::int32_t x, std::int32_t y)
{
    const auto *object = FindBitmap(bitmap);
    if (!object || !object->Contains(x, y) || object->depth > 8)
        return -1;
    return static_cast<int>(ReadIndex(object->Row(y), x, object->depth));
}

// Raw stored bytes in storage order, padding included; empty for a bad handle.
std::span<std::uint8_t> PixelBytes(HBitmap bitmap)
{
    auto *object = FindBitmap(bitmap);
    return object ? std::span<std::uint8_t>(object->store) : std::span<std::uint8_t> {};
}

std::span<const Rgb> ColourTable(HBitmap bitmap)
{
    const auto *object = FindBitmap(bitmap);
    return object ? std::span<const Rgb>(object->table) : std::span<const Rgb> {};
}

// Sets every pixel bit to 1 regardless of depth, so the result reads as the last table entry or
// the all-ones mask value.
void FillAllOnes(HBitmap bitmap)
{
    auto *object = FindBitmap(bitmap);
    if (!object)
        return;
    // Every pixel bit, but not the padding at the end of a row, which stays zero.
    const auto rowBits
        = static_cast<std::size_t>(object->width) * static_cast<std::size_t>(object->depth);
    const auto fullBytes = rowBits / 8;
    const auto restBits = static_cast<int>(rowBits % 8);
    for (std::int32_t y = 0; y < object->height; ++y) {
        auto *row = object->Row(y);
        std::memset(row, 0xFF, fullBytes);
        if (restBits != 0)
            row[fullBytes] = static_cast<std::uint8_t>(0xFF00u >> restBits);
    }
}

// Draws a 32-bit ARGB image at the top-left corner, clipped to the bitmap; strideBytes must be a
// non-negative multiple of 4 covering at least width pixels.
void DrawArgb(HBitmap target, const std::uint32_t *argb, std::int32_t width, std::int32_t height,
    std::int32_t strideBytes)
{
    auto *object = FindBitmap(target);
    if (!object || !argb || width <= 0 || height <= 0 || strideBytes < 0 || strideBytes / 4 < width
        || strideBytes % 4 != 0)
        return;
    const auto masks = Masks::From(object->effectiveMasks);
    NearestCache nearest(object->table);
    // Only the overlap of source and target is drawn; the rest of either is left alone.
    const auto columns = std::min(width, object->width);
    const auto rows = std::min(height, object->height);
    const auto pitch = static_cast<std::size_t>(strideBytes / 4);
    for (std::int32_t y = 0; y < rows; ++y) {
        const auto *source = argb + static_cast<std::size_t>(y) * pitch;
        auto *row = object->Row(y);
        for (std::int32_t x = 0; x < columns; ++x) {
            const auto pixel = source[x];
            // Fully transparent pixels leave the target untouched.
            const auto alpha = pixel >> 24;
            if (alpha == 0)
                continue;
            Rgb c { static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel) };
            // Partly transparent pixels are blended with what the target currently shows, read
            // back through its own depth.
            if (alpha != 255) {
                const auto under = ReadRgb(row, x, object->depth, object->table, masks);
                // Rounded blend; alpha 128 of 255 over 0 gives (255 * 128 + 127) / 255 = 128.
                const auto blend = [alpha](std::uint8_t over, std::uint8_t back) {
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

// --- icons ---------------------------------------------------------------------------------

HIcon CreateIconIndirect(const IconInfo &info)
{
    // Both bitmaps must stay alive only during this call, since the icon keeps its own copies.
    const auto *mask = FindBitmap(info.hbmMask);
    if (!mask || mask->depth != 1)
        return HIcon::Null;
    IconObject icon;
    if (info.hbmColor != HBitmap::Null) {
        const auto *colour = FindBitmap(info.hbmColor);
        if (!colour || colour->width != mask->width || colour->height != mask->height)
            return HIcon::Null;
        // The colour bitmap must match the mask's size exactly.
        icon.colour = *colour;
    } else if (mask->height % 2 != 0) {
        return HIcon::Null; // a monochrome mask holds the AND and the XOR half
    }
    // The mask is copied only after all checks pass.
    icon.mask = *mask;
    const auto id = Objects().NextId();
    if (id == 0)
        return HIcon::Null;
    Objects().icons.emplace(id, std::move(icon));
    return static_cast<HIcon>(id);
}

// Hands out fresh bitmaps on each call; the caller owns them and must delete both.
bool GetIconInfo(HIcon icon, IconInfo *info)
{
    if (!info)
        return false;
    *info = IconInfo {};
    const auto *object = Find(Objects().icons, static_cast<std::uint32_t>(icon));
    if (!object)
        return false;
    // Copies are registered, so deleting the returned bitmaps never touches the icon.
    auto mask = object->mask;
    std::optional<BitmapObject> colour = object->colour;
    const auto maskHandle = Register(std::move(mask));
    if (maskHandle == HBitmap::Null)
        return false;
    HBitmap colourHandle = HBitmap::Null;
    if (colour) {
        colourHandle = Register(std::move(*colour));
        // Frees the mask already registered so that a failure leaves no bitmap behind.
        if (colourHandle == HBitmap::Null) {
            DeleteObject(maskHandle);
            return false;
        }
    }
    const auto width = object->mask.width;
    // A monochrome mask stacks its two halves, so the icon is half as tall as the mask.
    const auto height = colour ? object->mask.height : object->mask.height / 2;
    info->fIcon = true;
    // The hotspot is reported at the icon's centre.
    info->xHotspot = static_cast<std::uint32_t>(width / 2);
    info->yHotspot = static_cast<std::uint32_t>(height / 2);
    info->hbmMask = maskHandle;
    info->hbmColor = colourHandle;
    return true;
}

bool DestroyIcon(HIcon icon)
{
    return Objects().icons.erase(static_cast<std::uint32_t>(icon)) != 0;
}

// --- device contexts and palettes ----------------------------------------------------------

HDC CreateCompatibleDC(HDC reference)
{
    // A non-null reference must be a live DC; the new DC otherwise takes nothing from it.
    if (reference != HDC::Null && !Find(Objects().dcs, static_cast<std::uint32_t>(reference)))
        return HDC::Null;
    const auto id = Objects().NextId();
    if (id == 0)
        return HDC::Null;
    // Every new DC starts with the stock palette selected.
    Objects().dcs.emplace(id, DcObject { DefaultPalette() });
    return static_cast<HDC>(id);
}

bool DeleteDC(HDC dc)
{
    return Objects().dcs.erase(static_cast<std::uint32_t>(dc)) != 0;
}

HPalette DefaultPalette()
{
    return static_cast<HPalette>(kStockPaletteId);
}

HPalette CreatePalette(std::span<const Rgb> entries)
{
    // Palettes hold 1 to 256 entries, which lets GetDIBits and NearestCache treat indices as
    // bytes.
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
    return Objects().palettes.erase(static_cast<std::uint32_t>(palette)) != 0;
}

// Returns the previously selected palette, or Null without changing anything when either handle is
// unknown.
HPalette SelectPalette(HDC dc, HPalette palette, bool /*forceBackground*/)
{
    auto *context = Find(Objects().dcs, static_cast<std::uint32_t>(dc));
    if (!context || !FindPalette(palette))
        return HPalette::Null;
    // Only the handle is stored: a palette deleted while selected is later found missing and
    // treated as absent.
    return std::exchange(context->palette, palette);
}

// Reports the entry count of the selected palette; 0 for the stock palette, an unknown DC or a
// palette since deleted.
unsigned RealizePalette(HDC dc)
{
    const auto *context = Find(Objects().dcs, static_cast<std::uint32_t>(dc));
    if (!context || context->palette == DefaultPalette())
        return 0;
    const auto *palette = FindPalette(context->palette);
    return palette ? static_cast<unsigned>(palette->entries.size()) : 0;
}

// Copies scan lines of a bitmap into bits in the layout that the caller's header asks for, and
// writes the matching colour table or masks after that header in info; returns the number of lines
// copied, or 0 on any failure.
int GetDIBits(HDC dc, HBitmap bitmap, std::uint32_t startScan, std::uint32_t lines,
    std::span<std::uint8_t> bits, std::span<std::uint8_t> info, unsigned usage)
{
    const auto *context = Find(Objects().dcs, static_cast<std::uint32_t>(dc));
    const auto *source = FindBitmap(bitmap);
    if (!context || !source || usage != kDibRgbColors || info.size() < BitmapInfoHeader::kSize)
        return 0;
    const auto header = BitmapInfoHeader::Load(info.first<BitmapInfoHeader::kSize>());
    const int depth = header.biBitCount;
    const bool withMasks = header.biCompression == kBiBitfields;
    // The height's magnitude in 64 bits: the caller's header may hold any value.
    const auto rowsClaimed = header.biHeight < 0 ? -std::int64_t { header.biHeight }
                                                 : std::int64_t { header.biHeight };
    // The header must describe the bitmap's exact width and row count; only depth and compression
    // may differ.
    if (header.biSize < BitmapInfoHeader::kSize || header.biWidth != source->width
        || rowsClaimed != source->height || !SupportedDepth(depth)
        || (header.biCompression != kBiRgb && !withMasks)
        || (withMasks && depth != 16 && depth != 32))
        return 0;

    // Paletted outputs always take 2^depth table entries, e.g. 4 << 8 = 1024 bytes at 8 bits;
    // bitfields take 12 bytes, other depths none.
    const std::size_t tableBytes
        = depth <= 8 ? kRgbQuadSize << depth : (withMasks ? kBitfieldsSize : 0);
    const auto stride = StrideFor(source->width, depth);
    const auto rowCount = static_cast<std::uint32_t>(source->height);
    // info must have room for the header plus this table, since both are written.
    if (startScan >= rowCount || lines == 0 || info.size() < BitmapInfoHeader::kSize + tableBytes)
        return 0;
    const auto count = std::min(lines, rowCount - startScan);
    // bits must hold count whole output rows.
    if (bits.size() / stride < count)
        return 0;

    // The table of the copy: black and white at 1 bit, the 16 colours at 4 bits, the selected
    // palette (else our halftone table) at 8 bits.
    std::vector<Rgb> table;
    if (depth == 1)
        table.assign(BlackWhite().begin(), BlackWhite().end());
    else if (depth == 4)
        table.assign(StandardColours16().begin(), StandardColours16().end());
    else if (depth == 8) {
        const auto *palette
            = context->palette == DefaultPalette() ? nullptr : FindPalette(context->palette);
        if (palette)
            table = palette->entries;
        else
            table.assign(HalftoneColours().begin(), HalftoneColours().end());
        // Always 256 entries so the table written to info matches tableBytes.
        table.resize(256);
    }
    std::array<std::uint32_t, 3> outMasks = depth == 16 ? kMasks555 : kMasks888;
    // With bitfields, a section of the same depth that already uses bitfields keeps its own masks;
    // otherwise 565 for 16 bits and 888 for 32.
    if (withMasks)
        outMasks = (source->section && source->depth == depth
                       && source->header.biCompression == kBiBitfields)
            ? source->bitfields
            : (depth == 16 ? kMasks565 : kMasks888);

    // The table is written only after every check has passed, so a failed call leaves info
    // unchanged.
    auto *tableOut = info.data() + BitmapInfoHeader::kSize;
    if (depth <= 8) {
        for (const auto &entry : table) {
            tableOut[0] = entry.blue;
            tableOut[1] = entry.green;
            tableOut[2] = entry.red;
            tableOut[3] = 0;
            tableOut += kRgbQuadSize;
        }
    } else if (withMasks) {
        for (std::size_t i = 0; i < 3; ++i)
            WriteLittle(tableOut + 4 * i, 4, outMasks[i]);
    }

    // A 1-bit source copied at 1 bit keeps its bits exactly: a mask stays a mask whatever
    // colours its table names.
    const bool rawBits = depth == 1 && source->depth == 1;
    // Source and target masks are built once, not once a pixel.
    const auto sourceMasks = Masks::From(source->effectiveMasks);
    const auto targetMasks = Masks::From(outMasks);
    NearestCache nearest(table);
    std::vector<Rgb> colours(static_cast<std::size_t>(source->width));
    // Meaningful bytes of a 1-bit row: width 10 gives 2 bytes, the second holding 2 pixels.
    const auto usedBytes = (static_cast<std::size_t>(source->width) + 7) / 8;
    const auto restBits = source->width % 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto scan = static_cast<std::int32_t>(startScan + i);
        // A positive biHeight asks for bottom-up output: scan 0 is the bitmap's bottom row.
        const auto yTop = header.biHeight > 0 ? source->height - 1 - scan : scan;
        const auto *from = source->Row(yTop);
        auto *to = bits.data() + static_cast<std::size_t>(i) * stride;
        // Clears padding and gives EncodeRow the zeroed row it ORs into.
        std::memset(to, 0, stride);
        if (rawBits) {
            std::memcpy(to, from, usedBytes);
            // Clears the bits past the last pixel: width 10 keeps only the top 2 bits of byte 1
            // (mask 0xC0).
            if (restBits != 0)
                to[usedBytes - 1]
                    = static_cast<std::uint8_t>(to[usedBytes - 1] & (0xFF00u >> restBits));
            continue;
        }
        // Every other case goes through a row of Rgb colours, so any source depth converts to any
        // output depth.
        DecodeRow(from, source->width, source->depth, source->table, sourceMasks, colours.data());
        EncodeRow(to, source->width, depth, colours.data(), nearest, targetMasks);
    }
    return static_cast<int>(count);
}

// Counts live objects of each kind, leaving out the stock palette.
ObjectCounts LiveObjects()
{
    const auto &objects = Objects();
    return { objects.bitmaps.size(), objects.icons.size(), objects.dcs.size(),
        objects.palettes.size() };
}

} // namespace raster
