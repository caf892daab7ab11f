/*
 * Converts bitmap rows into a caller's DIB layout (GetDIBits) or into ARGB for the screen
 * (CopyArgb). Each row is decoded to an Rgb buffer by DecodeRow and, for GetDIBits, encoded again
 * by EncodeRow. A 1-bit source copied at 1 bit skips the buffer. The target table is picked by
 * depth, and paletted targets get their index by nearest-colour search.
 */
#include "PixelRows.h"

#include "Objects.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace raster {

using namespace detail;

namespace {

constexpr std::size_t kBitfieldsSize = 12; // three 32-bit colour masks

// Whole rows at a time, so that the depth is looked at once a row rather than once a pixel.
void DecodeRow(const std::uint8_t *row, std::int32_t width, int depth, std::span<const Rgb> table,
    const Masks &masks, Rgb *out)
{
    const auto n = static_cast<std::size_t>(width);
    // Fast paths for 24 bits, 32 bits with 888 masks and 8 bits; any other depth goes pixel by
    // pixel through ReadRgb.
    if (depth == 24) {
        for (std::size_t i = 0; i < n; ++i, row += 3)
            out[i] = { row[2], row[1], row[0] };
        return;
    }
    if (depth == 32 && IsMasks888(masks)) {
        for (std::size_t i = 0; i < n; ++i, row += 4)
            out[i] = { row[2], row[1], row[0] };
        return;
    }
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
    NearestEntries &nearest, const Masks &masks)
{
    const auto n = static_cast<std::size_t>(width);
    // The row must already be zeroed, because the paletted case ORs indexes in.
    switch (depth) {
    case 1:
    case 4:
    case 8: {
        // Left pixel in the high bits; the shift walks down each byte.
        int shift = 8 - depth;
        for (std::size_t i = 0; i < n; ++i) {
            *row = static_cast<std::uint8_t>(*row | (nearest.Index(in[i]) << shift));
            // At 4 bits the shift goes 4, 0, then back to 4 on the next byte; at 1 bit it goes 7
            // down to 0.
            shift -= depth;
            if (shift < 0) {
                shift = 8 - depth;
                ++row;
            }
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
        break;
    default:
        break;
    }
    // Reached for 16 bits and for 32 bits with other masks; the reserved byte is written as 0.
    for (std::int32_t x = 0; x < width; ++x)
        WriteRgb(row, x, depth, in[x], &nearest, masks, 0);
}

} // namespace

// --- the row copy --------------------------------------------------------------------------

int GetDIBits(HDC dc, HBitmap bitmap, std::uint32_t startScan, std::uint32_t lines,
    std::span<std::uint8_t> bits, const BitmapInfoHeader &header,
    std::span<std::uint8_t> colourTable, unsigned usage)
{
    // Returns the rows copied, or 0 on any failure. The DC must exist and only RGB colour usage is
    // accepted.
    const auto *context = Find(Objects().dcs, static_cast<std::uintptr_t>(dc));
    const auto *source = FindBitmap(bitmap);
    if (!context || !source || usage != kDibRgbColors)
        return 0;
    const int depth = header.biBitCount;
    const bool withMasks = header.biCompression == kBiBitfields;
    // The height's magnitude in 64 bits: the caller's header may hold any value.
    const auto rowsClaimed = header.biHeight < 0 ? -std::int64_t { header.biHeight }
                                                 : std::int64_t { header.biHeight };
    // Width and row count must match the bitmap exactly; only the row order may differ.
    if (header.biSize < BitmapInfoHeader::kSize || header.biWidth != source->width
        || rowsClaimed != source->height || !SupportedDepth(depth)
        || (header.biCompression != kBiRgb && !withMasks)
        || (withMasks && depth != 16 && depth != 32))
        return 0;

    // 2^depth quads at up to 8 bits, three masks with bitfields, otherwise nothing.
    const std::size_t tableBytes
        = depth <= 8 ? kRgbQuadSize << depth : (withMasks ? kBitfieldsSize : 0);
    const auto stride
        = RowStride(static_cast<std::size_t>(source->width), static_cast<std::size_t>(depth));
    const auto rowCount = static_cast<std::uint32_t>(source->height);
    if (startScan >= rowCount || lines == 0 || colourTable.size() < tableBytes)
        return 0;
    // For example, 100 rows from scan 90 with 20 lines asked copies 10.
    const auto count = std::min(lines, rowCount - startScan);
    // bits must hold count whole rows of the target stride.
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
        // A palette shorter than 256 entries is padded with default entries, and one longer is
        // cut.
        table.resize(256);
    }
    std::array<std::uint32_t, 3> outMasks = depth == 16 ? kMasks555 : kMasks888;
    // With bitfields, a source section of the same depth with bitfields passes its own masks on;
    // otherwise 565 at 16 bits and 888 at 32. Without bitfields, 16 bits is 555.
    if (withMasks)
        outMasks = (source->section && source->depth == depth
                       && source->header.biCompression == kBiBitfields)
            ? source->bitfields
            : (depth == 16 ? kMasks565 : kMasks888);

    if (depth <= 8) {
        StoreColourTable(colourTable, table);
    } else if (withMasks) {
        for (std::size_t i = 0; i < 3; ++i)
            Put32(colourTable, 4 * i, outMasks[i]);
    }

    // A 1-bit source copied at 1 bit keeps its bits exactly: a mask stays a mask whatever
    // colours its table names.
    const bool rawBits = depth == 1 && source->depth == 1;
    const auto sourceMasks = Masks::From(source->effectiveMasks);
    const auto targetMasks = Masks::From(outMasks);
    NearestEntries nearest(table);
    std::vector<Rgb> colours(static_cast<std::size_t>(source->width));
    const auto usedBytes = (static_cast<std::size_t>(source->width) + 7) / 8;
    const auto restBits = source->width % 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto scan = static_cast<std::int32_t>(startScan + i);
        // A positive biHeight numbers scans from the bottom. With 100 rows, scan 0 is top row 99.
        const auto yTop = header.biHeight > 0 ? source->height - 1 - scan : scan;
        const auto *from = source->Row(yTop);
        auto *to = bits.data() + static_cast<std::size_t>(i) * stride;
        // Zeroing keeps row padding clean and gives EncodeRow the zero bits it ORs into.
        std::memset(to, 0, stride);
        if (rawBits) {
            std::memcpy(to, from, usedBytes);
            // Clears the unused low bits of the last byte. Width 10 gives 2 bytes and 2 rest bits,
            // and 0xFF00 >> 2 keeps only the top 2 bits.
            if (restBits != 0)
                to[usedBytes - 1]
                    = static_cast<std::uint8_t>(to[usedBytes - 1] & (0xFF00u >> restBits));
            continue;
        }
        DecodeRow(from, source->width, source->depth, source->table, sourceMasks, colours.data());
        EncodeRow(to, source->width, depth, colours.data(), nearest, targetMasks);
    }
    return static_cast<int>(count);
}

// --- whole rows out for the screen ---------------------------------------------------------

bool CopyArgb(HBitmap source, std::uint32_t *argb, std::int32_t width, std::int32_t height,
    std::int32_t strideBytes)
{
    const auto *object = FindBitmap(source);
    // A zero width or height passes and copies nothing. The copy is clipped to the overlap of
    // buffer and bitmap.
    if (!object || !argb || width < 0 || height < 0 || strideBytes < 0 || strideBytes / 4 < width
        || strideBytes % 4 != 0)
        return false;
    const auto masks = Masks::From(object->effectiveMasks);
    const auto columns = static_cast<std::size_t>(std::min(width, object->width));
    const auto rows = std::min(height, object->height);
    const auto pitch = static_cast<std::size_t>(strideBytes / 4);
    // Sized to the bitmap's width, because DecodeRow always decodes a whole row even when fewer
    // columns are copied.
    std::vector<Rgb> colours(static_cast<std::size_t>(object->width));
    for (std::int32_t y = 0; y < rows; ++y) {
        DecodeRow(
            object->Row(y), object->width, object->depth, object->table, masks, colours.data());
        auto *target = argb + static_cast<std::size_t>(y) * pitch;
        for (std::size_t x = 0; x < columns; ++x)
            target[x] = 0xFF000000u | std::uint32_t { colours[x].red } << 16
                | std::uint32_t { colours[x].green } << 8 | colours[x].blue;
    }
    return true;
}

} // namespace raster
