/*
 * Compares a freshly written BMP or single-image ICO file with a kept reference and counts where
 * they differ. Read locates each file's header, colour table, pixel rows and icon mask as a
 * Layout, or gives up when the bytes do not describe one. CompareDibFiles counts differing bytes
 * by the part of the made file they fall in. When both layouts agree, it also compares each pixel
 * by the colour it shows and, at 8 bits or fewer, by its table index. Describe turns the counts
 * into one line.
 */
#include "DibDifference.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace testsupport {

namespace {

using Bytes = std::vector<std::uint8_t>;

// No bounds check here; Read checks sizes before using it.
std::uint32_t U32(const Bytes &bytes, std::size_t at)
{
    return std::uint32_t { bytes[at] } | std::uint32_t { bytes[at + 1] } << 8
        | std::uint32_t { bytes[at + 2] } << 16 | std::uint32_t { bytes[at + 3] } << 24;
}

// Rows pad to 4 bytes: width 21 at 4 bits gives (84 + 31) / 32 × 4 = 12.
std::size_t Stride(std::int64_t width, unsigned bits)
{
    return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

// Where the parts of a file lie; rows are counted as stored, from the bottom.
struct Layout
{
    bool icon = false;
    std::int64_t width = 0, rows = 0;
    unsigned bits = 0;
    std::size_t tableAt = 0, rowsAt = 0, maskAt = 0, end = 0;

    // 0 header, 1 table, 2 colour rows, 3 mask; in a bitmap anything after the rows also counts as
    // rows.
    std::size_t Part(std::size_t at) const
    {
        if (at < tableAt)
            return 0;
        if (at < rowsAt)
            return 1;
        return icon && at >= maskAt ? 3 : 2;
    }
    // The colour pixel (x, row) shows through the file's own table, or 2^32 where the icon's mask
    // hides it.
    std::uint64_t Shown(const Bytes &bytes, std::int64_t x, std::int64_t row) const
    {
        const auto xs = static_cast<std::size_t>(x);
        const auto rs = static_cast<std::size_t>(row);
        if (icon) {
            const auto maskByte = bytes[maskAt + rs * Stride(width, 1) + xs / 8];
            if ((maskByte >> (7 - xs % 8) & 1) != 0)
                return std::uint64_t { 1 } << 32;
        }
        if (bits > 8) {
            // 24 bits take 3 bytes per pixel, 32 bits take 4.
            const auto at = rowsAt + rs * Stride(width, bits) + xs * (bits / 8);
            const auto bgr = std::uint32_t { bytes[at] } | std::uint32_t { bytes[at + 1] } << 8
                | std::uint32_t { bytes[at + 2] } << 16;
            // At 32 bits the fourth byte counts too.
            return bits == 32 ? U32(bytes, at) : bgr;
        }
        const auto entry = tableAt + 4 * Index(bytes, x, row);
        return entry + 4 <= rowsAt ? (U32(bytes, entry) & 0xFFFFFFu) : std::uint64_t { 1 } << 33;
    }
    std::size_t Index(const Bytes &bytes, std::int64_t x, std::int64_t row) const
    {
        const auto bit = static_cast<std::size_t>(x) * bits;
        const auto byte
            = bytes[rowsAt + static_cast<std::size_t>(row) * Stride(width, bits) + bit / 8];
        // At 4 bits, x = 1 gives bit 4 and a shift of 8 − 4 − 4 = 0, the low nibble; x = 0 shifts
        // by 4.
        return static_cast<std::size_t>(byte >> (8 - bits - bit % 8) & ((1u << bits) - 1));
    }
};

std::optional<Layout> Read(const Bytes &bytes)
{
    Layout layout;
    std::size_t dib = 0;
    // A bitmap's header follows the 14-byte file header.
    if (bytes.size() >= 14 && bytes[0] == 'B' && bytes[1] == 'M') {
        dib = 14;
    } else if (bytes.size() >= 22 && U32(bytes, 0) == 0x10000u && bytes[4] == 1 && bytes[5] == 0) {
        layout.icon = true;
        dib = U32(bytes, 18);
    } else {
        return std::nullopt;
    }
    // The 40-byte header must fit before any of its fields are read.
    if (dib + 40 > bytes.size())
        return std::nullopt;
    const auto headerSize = U32(bytes, dib);
    const auto height = static_cast<std::int32_t>(U32(bytes, dib + 8));
    layout.width = static_cast<std::int32_t>(U32(bytes, dib + 4));
    // An icon's height counts colour and mask rows together, so it is halved; a negative height
    // counts by its absolute value.
    layout.rows = std::abs(static_cast<std::int64_t>(height)) / (layout.icon ? 2 : 1);
    layout.bits = bytes[dib + 14] | unsigned { bytes[dib + 15] } << 8;
    if (layout.width <= 0
        || (layout.bits != 1 && layout.bits != 4 && layout.bits != 8 && layout.bits != 24
            && layout.bits != 32))
        return std::nullopt;
    layout.tableAt = dib + headerSize;
    if (layout.icon) {
        // An icon's table holds 2^bits entries, while a bitmap states where its rows start at
        // offset 10.
        const auto entries = layout.bits <= 8 ? std::size_t { 1 } << layout.bits : 0;
        layout.rowsAt = layout.tableAt + 4 * entries;
    } else {
        layout.rowsAt = U32(bytes, 10);
    }
    layout.maskAt
        = layout.rowsAt + Stride(layout.width, layout.bits) * static_cast<std::size_t>(layout.rows);
    layout.end = layout.maskAt
        + (layout.icon ? Stride(layout.width, 1) * static_cast<std::size_t>(layout.rows) : 0);
    // Rejects a table that would overlap the rows and parts that run past the end of the file.
    if (layout.tableAt > layout.rowsAt || layout.end > bytes.size())
        return std::nullopt;
    return layout;
}

} // namespace

DibDifference CompareDibFiles(const Bytes &made, const Bytes &kept)
{
    DibDifference difference;
    const auto madeLayout = Read(made);
    const auto keptLayout = Read(kept);
    // Pixels are compared only when both files read and agree in kind, size, width, rows and
    // depth.
    difference.readable = madeLayout && keptLayout && made.size() == kept.size()
        && madeLayout->icon == keptLayout->icon && madeLayout->width == keptLayout->width
        && madeLayout->rows == keptLayout->rows && madeLayout->bits == keptLayout->bits;
    std::array<std::size_t *, 4> parts { &difference.headerBytes, &difference.tableBytes,
        &difference.rowBytes, &difference.maskBytes };
    const auto common = std::min(made.size(), kept.size());
    // Bytes beyond the shorter file count as differing; when the files do not match, every
    // difference counts as header.
    for (std::size_t at = 0; at < std::max(made.size(), kept.size()); ++at)
        if (at >= common || made[at] != kept[at])
            ++*parts[difference.readable ? madeLayout->Part(at) : 0];
    if (!difference.readable)
        return difference;
    const auto &layout = *madeLayout;
    for (std::int64_t row = 0; row < layout.rows; ++row)
        for (std::int64_t x = 0; x < layout.width; ++x) {
            ++difference.pixels;
            if (layout.Shown(made, x, row) != keptLayout->Shown(kept, x, row))
                ++difference.pixelsShownOtherwise;
            // Files above 8 bits have no indexes to compare.
            if (layout.bits <= 8 && layout.Index(made, x, row) != keptLayout->Index(kept, x, row))
                ++difference.indexesOtherwise;
        }
    return difference;
}

std::string Describe(const DibDifference &d)
{
    std::ostringstream out;
    // The total of all four parts, reported in both cases.
    out << d.headerBytes + d.tableBytes + d.rowBytes + d.maskBytes << " bytes differ";
    if (!d.readable) {
        out << " (the files are laid out otherwise)";
        return out.str();
    }
    out << " (header " << d.headerBytes << ", colour table " << d.tableBytes << ", rows "
        << d.rowBytes << ", mask " << d.maskBytes << "); " << d.pixelsShownOtherwise << " of "
        << d.pixels << " pixels show another colour, " << d.indexesOtherwise
        << " have another index";
    return out.str();
}

} // namespace testsupport
