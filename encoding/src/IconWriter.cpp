#include "encoding/IconWriter.h"

#include "DibLayout.h"
#include "IconDirectory.h"
#include "encoding/DibHeader.h"
#include "encoding/Messages.h"

#include <array>
#include <string>
#include <vector>

namespace encoding {

namespace {

using detail::kIconDirEntrySize;
using detail::kIconFileHeaderSize;

constexpr std::uint16_t kIconImageCount = 1;
constexpr std::uint32_t kImageDataOffset = kIconFileHeaderSize + kIconDirEntrySize; // 22
constexpr std::int32_t kMaskColourRequest = 2;

// Selects a palette into a device context for the life of the object, then puts back the one
// it displaced.
class PaletteSelection
{
public:
    PaletteSelection(raster::HDC dc, raster::HPalette palette) : m_dc(dc)
    {
        if (palette == raster::HPalette::Null)
            return;
        m_displaced = raster::SelectPalette(dc, palette, false);
        raster::RealizePalette(dc);
    }
    PaletteSelection(const PaletteSelection &) = delete;
    PaletteSelection &operator=(const PaletteSelection &) = delete;
    ~PaletteSelection()
    {
        if (m_displaced != raster::HPalette::Null)
            raster::SelectPalette(m_dc, m_displaced, false);
    }

private:
    raster::HDC m_dc;
    raster::HPalette m_displaced = raster::HPalette::Null;
};

std::vector<std::uint8_t> ZeroFilled(std::int32_t size)
{
    return std::vector<std::uint8_t>(static_cast<std::size_t>(size), 0);
}

// The copy from a header already filled: the colour table goes behind the header's place in
// `info`, the rows into `bits`; the header itself is left to the caller to store.
bool CopyRows(raster::HBitmap bitmap, raster::HPalette palette,
    const raster::BitmapInfoHeader &header, std::span<std::uint8_t> info,
    std::span<std::uint8_t> bits)
{
    if (info.size() < raster::BitmapInfoHeader::kSize)
        return false;
    const raster::UniqueDC dc(raster::CreateCompatibleDC(raster::HDC::Null));
    if (!dc)
        return false;
    const PaletteSelection selection(dc.get(), palette);
    // The row count is the header's height as the copy call takes it: a top-down header's
    // negative height becomes a count larger than the rows, of which all are copied.
    const int rows
        = raster::GetDIBits(dc.get(), bitmap, 0, static_cast<std::uint32_t>(header.biHeight), bits,
            header, info.subspan(raster::BitmapInfoHeader::kSize), raster::kDibRgbColors);
    return rows != 0;
}

} // namespace

bool GetDIB(raster::HBitmap bitmap, raster::HPalette palette, std::span<std::uint8_t> info,
    std::span<std::uint8_t> bits, std::int32_t colours)
{
    raster::BitmapInfoHeader header;
    if (!InitializeBitmapInfoHeader(bitmap, header, colours))
        return false;
    if (info.size() < raster::BitmapInfoHeader::kSize)
        return false;
    header.Store(info.first<raster::BitmapInfoHeader::kSize>());
    return CopyRows(bitmap, palette, header, info, bits);
}

bool SaveToStream(OutputStream &stream, raster::HIcon icon, std::int32_t colours)
{
    if (!IsValidColourRequest(colours))
        throw std::invalid_argument("Unsupported colour request " + std::to_string(colours)
            + " for an icon (expected 0, 2, 16 or 256)");

    raster::IconInfo iconInfo;
    if (!raster::GetIconInfo(icon, &iconInfo)) {
        ShowMessage("ERROR - unable to retrive IconInfo");
        return false;
    }
    // Both bitmaps are fresh copies that are ours to delete, on every path from here.
    const raster::UniqueBitmap mask(iconInfo.hbmMask);
    const raster::UniqueBitmap colour(iconInfo.hbmColor);
    if (!colour)
        throw UnsupportedIconError(
            "This icon has no colour bitmap (a monochrome icon) and cannot be saved");

    // Each header is filled once; the buffers are sized from it, as GetDIBSizes sizes them.
    raster::BitmapInfoHeader maskHeader;
    raster::BitmapInfoHeader header;
    if (!InitializeBitmapInfoHeader(mask.get(), maskHeader, kMaskColourRequest)
        || !InitializeBitmapInfoHeader(colour.get(), header, colours))
        return false; // "Invalid Bitmap" was shown; nothing is sized from an unfilled header
    const std::int32_t maskInfoSize = detail::InfoSize(maskHeader);
    const auto maskImageSize = static_cast<std::int32_t>(maskHeader.biSizeImage);
    const std::int32_t colourInfoSize = detail::InfoSize(header);
    const auto colourImageSize = static_cast<std::int32_t>(header.biSizeImage);

    auto maskInfo = ZeroFilled(maskInfoSize);
    auto maskBits = ZeroFilled(maskImageSize);
    auto colourInfo = ZeroFilled(colourInfoSize);
    auto colourBits = ZeroFilled(colourImageSize);

    // A copy that fails would put zeros into the file in place of the picture. The mask's own
    // header never reaches the file.
    if (!CopyRows(mask.get(), raster::HPalette::Null, maskHeader, maskInfo, maskBits)
        || !CopyRows(colour.get(), raster::HPalette::Null, header, colourInfo, colourBits))
        throw raster::Error("Cannot copy the icon's bitmaps");

    std::array<std::uint8_t, kIconFileHeaderSize> fileHeader {};
    detail::StoreIconFileHeader(fileHeader, kIconImageCount);

    detail::IconDirEntry entry;
    entry.width = header.biWidth;
    entry.height = header.biHeight;
    entry.colourCount
        = static_cast<std::uint8_t>(header.biBitCount < 8 ? 1u << header.biBitCount : 0u);
    entry.planes = header.biPlanes;
    entry.bitCount = header.biBitCount;
    entry.bytesInResource = static_cast<std::uint32_t>(colourInfoSize)
        + static_cast<std::uint32_t>(colourImageSize) + static_cast<std::uint32_t>(maskImageSize);
    entry.imageOffset = kImageDataOffset;
    std::array<std::uint8_t, kIconDirEntrySize> entryBytes {};
    entry.Store(entryBytes);

    // The image's height counts the colour rows and the mask rows together.
    header.biHeight *= 2;
    header.Store(std::span(colourInfo).first<raster::BitmapInfoHeader::kSize>());

    WriteBuffer(stream, fileHeader);
    WriteBuffer(stream, entryBytes);
    WriteBuffer(stream, colourInfo);
    WriteBuffer(stream, colourBits);
    WriteBuffer(stream, maskBits);
    return true;
}

} // namespace encoding
