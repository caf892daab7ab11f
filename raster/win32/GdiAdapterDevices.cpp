// raster/Gdi.h on Windows: icons, device contexts, palettes and GetDIBits handed to GDI.
#include "GdiAdapter.h"

#include "raster/ArgbView.h"

#include <algorithm>
#include <cstring>

namespace raster {

using namespace adapter;

// --- icons ---------------------------------------------------------------------------------

HIcon CreateIconIndirect(const IconInfo &info)
{
    ::ICONINFO iconInfo { info.fIcon ? TRUE : FALSE, info.xHotspot, info.yHotspot,
        ToWin<::HBITMAP>(info.hbmMask), ToWin<::HBITMAP>(info.hbmColor) };
    // The bitmaps in `info` remain the caller's; the icon is tracked only when GDI makes it.
    return Track<HIcon>(Objects().icons, ::CreateIconIndirect(&iconInfo));
}

HIcon CreateIconFromArgb(
    const std::uint32_t *argb, std::int32_t width, std::int32_t height, std::int32_t strideBytes)
{
    // The same checks as DrawArgb: a stride that is a multiple of 4 and holds at least `width`
    // pixels.
    if (!argb || width <= 0 || height <= 0 || strideBytes % 4 != 0 || strideBytes / 4 < width)
        return HIcon::Null;
    // The colour rows carry no alpha, so that the mask alone decides what is transparent.
    std::vector<std::uint32_t> colour(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // CreateBitmap's rows end on 16-bit words.
    const auto maskStride = static_cast<std::size_t>((width + 15) / 16 * 2);
    std::vector<std::uint8_t> mask(maskStride * static_cast<std::size_t>(height), 0);
    const auto pitch = static_cast<std::size_t>(strideBytes / 4);
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const auto pixel
                = argb[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x)];
            const auto at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                + static_cast<std::size_t>(x);
            // A masked-out pixel gets mask bit 1 and colour 0, so the screen shows through; any
            // other pixel gets mask bit 0 and its low 24 bits as colour.
            if (MaskedOut(pixel))
                WriteIndex(mask.data() + static_cast<std::size_t>(y) * maskStride, x, 1, 1);
            else
                colour[at] = pixel & 0x00FFFFFFu;
        }
    // The mask is a monochrome bitmap built straight from the packed bytes. The colour bitmap is a
    // tracked screen-compatible bitmap, filled below as top-down 32-bit rows.
    const UniqueBitmap maskBitmap(
        FromWin<HBitmap>(::CreateBitmap(width, height, 1, 1, mask.data())));
    const UniqueBitmap colourBitmap(CreateCompatibleBitmap(width, height));
    if (!maskBitmap || !colourBitmap)
        return HIcon::Null;
    InfoBlock info(BitmapInfoHeader::Uncompressed(width, -height, 32));
    const ScreenDC screen;
    if (::SetDIBits(screen.Get(), ToWin<::HBITMAP>(colourBitmap.get()), 0,
            static_cast<UINT>(height), colour.data(), info.Get(), DIB_RGB_COLORS)
        == 0)
        return HIcon::Null;
    // The icon is made from both bitmaps. The two UniqueBitmap holders let go of them when the
    // function returns.
    return CreateIconIndirect({ true, 0, 0, maskBitmap.get(), colourBitmap.get() });
}

bool GetIconInfo(HIcon icon, IconInfo *info)
{
    ::ICONINFO iconInfo {};
    if (!info || icon == HIcon::Null || !::GetIconInfo(ToWin<::HICON>(icon), &iconInfo))
        return false;
    info->fIcon = iconInfo.fIcon != FALSE;
    info->xHotspot = iconInfo.xHotspot;
    info->yHotspot = iconInfo.yHotspot;
    // GDI makes new bitmaps for the answer, and both join the live count. The caller must delete
    // them to keep the count even. A null colour bitmap is not counted.
    info->hbmMask = Track<HBitmap>(Objects().bitmaps, iconInfo.hbmMask);
    info->hbmColor = Track<HBitmap>(Objects().bitmaps, iconInfo.hbmColor);
    return true;
}

HIcon AdoptIcon(HIcon icon)
{
    // The handle is counted without asking GDI about it; a null handle is ignored.
    if (icon != HIcon::Null)
        Objects().icons.insert(static_cast<std::uintptr_t>(icon));
    return icon;
}

bool DestroyIcon(HIcon icon)
{
    // The handle leaves the live count only after GDI has destroyed it.
    if (icon == HIcon::Null || !::DestroyIcon(ToWin<::HICON>(icon)))
        return false;
    Objects().icons.erase(static_cast<std::uintptr_t>(icon));
    return true;
}

// --- device contexts and palettes ----------------------------------------------------------

HDC CreateCompatibleDC(HDC reference)
{
    return Track<HDC>(Objects().dcs, ::CreateCompatibleDC(ToWin<::HDC>(reference)));
}

bool DeleteDC(HDC dc)
{
    if (dc == HDC::Null || !::DeleteDC(ToWin<::HDC>(dc)))
        return false;
    // As for icons, the DC is removed from the count only after a successful delete.
    Objects().dcs.erase(static_cast<std::uintptr_t>(dc));
    return true;
}

HPalette CreateHalftonePalette()
{
    const ScreenDC screen;
    return Track<HPalette>(Objects().palettes, ::CreateHalftonePalette(screen.Get()));
}

HPalette CreatePalette(std::span<const Rgb> entries)
{
    // A palette takes 1 to 256 entries; an empty or larger list is refused.
    if (entries.empty() || entries.size() > 256)
        return HPalette::Null;
    // LOGPALETTE: a version, a count, then the entries.
    std::vector<std::uint32_t> block(1 + entries.size(), 0);
    auto *palette = reinterpret_cast<::LOGPALETTE *>(block.data());
    // 0x300 is the version value the palette API expects.
    palette->palVersion = 0x300;
    palette->palNumEntries = static_cast<WORD>(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        palette->palPalEntry[i] = { entries[i].red, entries[i].green, entries[i].blue, 0 };
    return Track<HPalette>(Objects().palettes, ::CreatePalette(palette));
}

std::vector<Rgb> GetPaletteEntries(HPalette palette)
{
    const auto handle = ToWin<::HPALETTE>(palette);
    if (palette == HPalette::Null || ::GetObjectType(handle) != static_cast<DWORD>(OBJ_PAL))
        return {};
    // The first call, with no buffer, returns the entry count. The resize then keeps only the
    // entries the second call actually copied.
    std::vector<::PALETTEENTRY> entries(::GetPaletteEntries(handle, 0, 0, nullptr));
    entries.resize(
        ::GetPaletteEntries(handle, 0, static_cast<UINT>(entries.size()), entries.data()));
    std::vector<Rgb> result;
    for (const auto &entry : entries)
        result.push_back({ entry.peRed, entry.peGreen, entry.peBlue });
    return result;
}

HPalette DefaultPalette()
{
    // The stock palette is never tracked, so it never counts as live.
    return FromWin<HPalette>(::GetStockObject(DEFAULT_PALETTE));
}

bool DeleteObject(HPalette palette)
{
    // The stock default palette is refused, so it is never deleted and never leaves the count.
    if (palette == HPalette::Null || palette == DefaultPalette()
        || !::DeleteObject(ToWin<::HPALETTE>(palette)))
        return false;
    Objects().palettes.erase(static_cast<std::uintptr_t>(palette));
    return true;
}

HPalette SelectPalette(HDC dc, HPalette palette, bool forceBackground)
{
    return FromWin<HPalette>(
        ::SelectPalette(ToWin<::HDC>(dc), ToWin<::HPALETTE>(palette), forceBackground));
}

unsigned RealizePalette(HDC dc)
{
    const auto mapped = ::RealizePalette(ToWin<::HDC>(dc));
    // GDI_ERROR becomes 0, so a failure reads as no entries mapped.
    return mapped == GDI_ERROR ? 0 : mapped;
}

int GetDIBits(HDC dc, HBitmap bitmap, std::uint32_t startScan, std::uint32_t lines,
    std::span<std::uint8_t> bits, const BitmapInfoHeader &header,
    std::span<std::uint8_t> colourTable, unsigned usage)
{
    ::BITMAP bm {};
    if (!IsValid(bitmap) || ::GetObjectW(ToWin<::HBITMAP>(bitmap), sizeof bm, &bm) == 0)
        return 0;
    // GDI is held to the spans: the rows asked for must fit `bits`, the table `colourTable`.
    const int depth = header.biBitCount;
    const bool withMasks = header.biCompression == kBiBitfields;
    const auto rowsClaimed = header.biHeight < 0 ? -std::int64_t { header.biHeight }
                                                 : std::int64_t { header.biHeight };
    // The header must describe the bitmap itself: the same width, the same height ignoring sign,
    // and a depth from 1 to 32.
    if (header.biSize < BitmapInfoHeader::kSize || header.biWidth != bm.bmWidth
        || rowsClaimed != bm.bmHeight || depth <= 0 || depth > 32)
        return 0;
    // The bytes GDI writes after the header: 4 << depth for palettes (8, 64 and 1024 at 1, 4 and 8
    // bits), 12 for three masks, otherwise none.
    const std::size_t tableBytes
        = depth <= 8 ? kRgbQuadSize << depth : (withMasks ? 3 * sizeof(std::uint32_t) : 0);
    const auto stride
        = RowStride(static_cast<std::size_t>(bm.bmWidth), static_cast<std::size_t>(depth));
    const auto rowCount = static_cast<std::uint32_t>(bm.bmHeight);
    if (startScan >= rowCount || lines == 0 || colourTable.size() < tableBytes)
        return 0;
    // The request is cut to the rows that exist: 100 rows, startScan 90 and 20 lines give 10.
    const auto count = std::min(lines, rowCount - startScan);
    // `bits` must hold every row returned: with a 40-byte stride, 399 bytes fit only 9 rows.
    if (bits.size() / stride < count)
        return 0;
    // GDI writes the colour table or masks into the block, and only tableBytes of it are copied
    // back to the caller.
    InfoBlock block(header);
    const int copied = ::GetDIBits(ToWin<::HDC>(dc), ToWin<::HBITMAP>(bitmap), startScan, count,
        bits.data(), block.Get(), usage);
    if (copied <= 0)
        return 0;
    std::copy_n(block.Table().begin(), tableBytes, colourTable.begin());
    return copied;
}

// --- what is alive -------------------------------------------------------------------------

ObjectCounts LiveObjects()
{
    const auto &live = Objects();
    // The counts come from the tracked sets, so only objects made or adopted through this adapter
    // and not yet released are included.
    return { live.bitmaps.size(), live.icons.size(), live.dcs.size(), live.palettes.size() };
}

} // namespace raster
