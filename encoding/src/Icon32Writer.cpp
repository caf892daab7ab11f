/*
 * Writes an .ico file holding several square sizes. Each image is either an ARGB picture, encoded
 * here as a 32-bit bitmap with a 1-bit mask, or PNG bytes that are passed through after their
 * header is checked. ComputeIcon32Layout describes each image and sorts the entries by size,
 * rejecting a size that appears twice. It then gives offsets to the PNG data first and to the
 * bitmaps after. WriteIcon32 writes the directory in size order, then the image data in offset
 * order, and finds each image again through the entry's index into the caller's span.
 */
#include "encoding/Icon32Writer.h"

#include "IconDirectory.h"
#include "raster/DibFormat.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace encoding {

namespace {

using detail::kIconDirEntrySize;
using detail::kIconFileHeaderSize;

constexpr std::size_t kInfoHeaderSize = raster::BitmapInfoHeader::kSize; // 40
constexpr std::uint16_t kBitCount = 32;
constexpr std::size_t kMaskBitsPerPixel = 1;

// A PNG file begins with its signature and the IHDR chunk: length 13, "IHDR", width and height
// as big-endian 32-bit numbers.
constexpr std::array<std::uint8_t, 8> kPngSignature { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n' };
constexpr std::array<std::uint8_t, 8> kIhdrHead { 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
// The 8-byte signature, the 4-byte length and the 4-byte "IHDR" put the width at byte 16 and the
// height at 20; the head ends at 24.
constexpr std::size_t kPngWidthAt = 16;
constexpr std::size_t kPngHeightAt = 20;
constexpr std::size_t kPngHeadSize = 24;

// Most significant byte first. The caller must have checked that at + 4 bytes exist; Describe
// checks kPngHeadSize before calling.
std::uint32_t BigEndian32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return std::uint32_t { bytes[at] } << 24 | std::uint32_t { bytes[at + 1] } << 16
        | std::uint32_t { bytes[at + 2] } << 8 | bytes[at + 3];
}

std::string SizeText(std::int32_t size)
{
    return std::to_string(size) + " x " + std::to_string(size);
}

std::size_t MaskStride(std::int32_t size)
{
    return raster::RowStride(static_cast<std::size_t>(size), kMaskBitsPerPixel);
}
std::size_t ColourStride(std::int32_t size)
{
    return raster::RowStride(static_cast<std::size_t>(size), kBitCount);
}

// Info header, colour rows, mask rows.
std::size_t BitmapImageSize(std::int32_t size)
{
    // The height in the header is doubled, but the bytes are one header plus `size` padded colour
    // rows and `size` padded mask rows.
    return kInfoHeaderSize
        + (ColourStride(size) + MaskStride(size)) * static_cast<std::size_t>(size);
}

Icon32Entry Describe(const IconImage &image, std::size_t index)
{
    Icon32Entry entry;
    entry.image = index;
    // An image is either a picture to encode or PNG bytes with their stated size.
    if (const auto *picture = std::get_if<raster::ArgbView>(&image)) {
        if (picture->Empty())
            throw std::invalid_argument("An icon image has no picture");
        if (picture->Width() != picture->Height())
            throw std::invalid_argument("An icon picture must be square, not "
                + std::to_string(picture->Width()) + " x " + std::to_string(picture->Height()));
        entry.size = picture->Width();
    } else {
        const auto &png = std::get<PngImage>(image);
        entry.size = png.size;
        entry.png = true;
    }
    // The size check covers both kinds: a PNG's stated size as well as a picture's width.
    if (entry.size < kMinIconSize || entry.size > kMaxIconSize)
        throw std::invalid_argument(
            "An icon image of " + SizeText(entry.size) + " pixels: sizes run from 1 to 256");
    if (entry.png) {
        const auto bytes = std::get<PngImage>(image).bytes;
        const auto size = static_cast<std::uint32_t>(entry.size);
        // The checks run in order, so the length test guards every later read. The IHDR width and
        // height must both equal the stated size.
        if (bytes.size() < kPngHeadSize || !std::ranges::equal(bytes.first(8), kPngSignature)
            || !std::ranges::equal(bytes.subspan(8, 8), kIhdrHead)
            || BigEndian32(bytes, kPngWidthAt) != size || BigEndian32(bytes, kPngHeightAt) != size)
            throw std::invalid_argument("The PNG image given for " + SizeText(entry.size)
                + " pixels is no PNG file of that size");
        entry.bytesInResource = static_cast<std::uint32_t>(bytes.size());
    } else {
        entry.bytesInResource = static_cast<std::uint32_t>(BitmapImageSize(entry.size));
    }
    return entry;
}

// The picture as a 32-bit image of an icon: info header, colour rows, mask rows, bottom-up.
std::vector<std::uint8_t> BitmapImage(const raster::ArgbView &picture)
{
    const auto size = picture.Width();
    const auto colourStride = ColourStride(size);
    const auto maskStride = MaskStride(size);
    const auto rows = static_cast<std::size_t>(size);
    std::vector<std::uint8_t> image(BitmapImageSize(size), 0);
    const std::span block(image);

    // The height counts the colour rows and the mask rows together.
    auto header = raster::BitmapInfoHeader::Uncompressed(size, 2 * size, kBitCount);
    // Only the colour rows are counted here, not the mask rows that follow them.
    header.biSizeImage = static_cast<std::uint32_t>(colourStride * rows);
    header.Store(block.first<kInfoHeaderSize>());

    const auto colour = block.subspan(kInfoHeaderSize, colourStride * rows);
    const auto mask = block.subspan(kInfoHeaderSize + colourStride * rows, maskStride * rows);
    for (std::int32_t y = 0; y < size; ++y) {
        // For example, with size 16, picture row 0 (the top) goes to file row 15.
        const auto fileRow = rows - 1 - static_cast<std::size_t>(y); // bottom row first
        const auto pixels = picture.Row(y);
        raster::StoreBgraRow(colour.subspan(fileRow * colourStride, colourStride), pixels);
        auto *maskRow = mask.data() + fileRow * maskStride;
        // The mask starts zeroed, and only pixels that raster::MaskedOut picks get bit 1. Every
        // other pixel keeps 0.
        for (std::int32_t x = 0; x < size; ++x)
            if (raster::MaskedOut(pixels[static_cast<std::size_t>(x)]))
                raster::WriteIndex(maskRow, x, static_cast<int>(kMaskBitsPerPixel), 1);
    }
    return image;
}

} // namespace

Icon32Layout ComputeIcon32Layout(std::span<const IconImage> images)
{
    if (images.empty())
        throw std::invalid_argument("An icon file needs at least one image");
    Icon32Layout layout;
    for (std::size_t i = 0; i < images.size(); ++i)
        layout.entries.push_back(Describe(images[i], i));
    // Sorting by size puts equal sizes side by side, so adjacent_find finds any duplicate.
    std::ranges::sort(layout.entries, {}, &Icon32Entry::size);
    const auto twice = std::ranges::adjacent_find(layout.entries, {}, &Icon32Entry::size);
    if (twice != layout.entries.end())
        throw std::invalid_argument(
            "An icon file holds each size once; " + SizeText(twice->size) + " comes twice");

    // The PNG images' data before the bitmaps': gdk-pixbuf reads on through the file to the
    // largest image's header, passes it by if it is a PNG and decodes the largest bitmap from
    // where its reading stands, so every bitmap must still lie ahead of it then.
    auto offset = static_cast<std::uint64_t>(kIconFileHeaderSize)
        + kIconDirEntrySize * layout.entries.size();
    // There are two passes, PNG then bitmap, each in ascending size. For example, with 16, 32 and
    // a PNG 256, the directory takes 6 + 16 * 3 = 54 bytes. The PNG goes at 54 and the 16 follows
    // it.
    for (const bool png : { true, false }) {
        for (auto &entry : layout.entries) {
            if (entry.png != png)
                continue;
            entry.imageOffset = static_cast<std::uint32_t>(offset);
            offset += entry.bytesInResource;
            // The running offset is 64-bit, so exceeding the 32-bit field is caught before it is
            // narrowed.
            if (offset > UINT32_MAX)
                throw std::length_error("Icon file too large");
        }
    }
    layout.fileSize = static_cast<std::uint32_t>(offset);
    return layout;
}

void WriteIcon32(std::span<const IconImage> images, OutputStream &stream)
{
    const auto layout = ComputeIcon32Layout(images);

    std::vector<std::uint8_t> directory(
        kIconFileHeaderSize + kIconDirEntrySize * layout.entries.size(), 0);
    const std::span block(directory);
    detail::StoreIconFileHeader(
        block.first<kIconFileHeaderSize>(), static_cast<std::uint16_t>(layout.entries.size()));
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
        const auto &e = layout.entries[i];
        detail::IconDirEntry entry;
        // IconDirEntry::Store keeps one byte, so 256 is written as 0.
        entry.width = e.size;
        entry.height = e.size;
        entry.colourCount = 0;
        entry.planes = 1;
        entry.bitCount = kBitCount;
        entry.bytesInResource = e.bytesInResource;
        entry.imageOffset = e.imageOffset;
        entry.Store(
            block.subspan(kIconFileHeaderSize + kIconDirEntrySize * i).first<kIconDirEntrySize>());
    }

    WriteBuffer(stream, directory);
    // The directory stays in size order. A copy sorted by offset makes the data follow in the
    // order its offsets promise.
    auto inFileOrder = layout.entries;
    std::ranges::sort(inFileOrder, {}, &Icon32Entry::imageOffset);
    for (const auto &e : inFileOrder) {
        const auto &image = images[e.image];
        if (e.png)
            WriteBuffer(stream, std::get<PngImage>(image).bytes);
        else
            WriteBuffer(stream, BitmapImage(std::get<raster::ArgbView>(image)));
    }
}

} // namespace encoding
