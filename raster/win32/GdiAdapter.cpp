// raster/Gdi.h on Windows: each call handed to GDI itself. A handle is GDI's own, carried as a
// number; the adapter only converts records and keeps count of what passed through it. Bitmaps
// here; icons, device contexts and palettes in GdiAdapterDevices.cpp.
#include "GdiAdapter.h"

#include "raster/ArgbView.h"

#include <shellapi.h>

#include <algorithm>
#include <cstddef>

namespace raster {

using namespace adapter;

// The records' sizes (raster/GdiRecords.h) as this system's headers give them.
static_assert(sizeof(::BITMAP) == kBitmapDescSize);
// DIBSECTION's size and the offset of its masks must agree with the shared constants: BITMAP
// followed by the 40-byte header ends exactly at kSectionAnswerSize.
static_assert(sizeof(::DIBSECTION) == kDibSectionSize);
static_assert(offsetof(::DIBSECTION, dsBitfields) == kSectionAnswerSize);
static_assert(sizeof(::SHFILEINFOA) == kShFileInfoSize);
static_assert(sizeof(::BITMAPINFOHEADER) == BitmapInfoHeader::kSize);
static_assert(sizeof(::RGBQUAD) == kRgbQuadSize);

// --- bitmaps -------------------------------------------------------------------------------

HBitmap CreateBitmap(
    std::int32_t width, std::int32_t height, std::uint16_t planes, std::uint16_t bitsPerPixel)
{
    // Sizes or counts that are zero or negative never reach GDI. Track records a handle only when
    // GDI returns a non-null one, so a failure adds nothing to the live count.
    if (width <= 0 || height <= 0 || planes == 0 || bitsPerPixel == 0)
        return HBitmap::Null;
    return Track<HBitmap>(
        Objects().bitmaps, ::CreateBitmap(width, height, planes, bitsPerPixel, nullptr));
}

HBitmap CreateCompatibleBitmap(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0)
        return HBitmap::Null;
    // The bitmap matches the screen's format; the screen DC is released once the bitmap has been
    // made.
    const ScreenDC screen;
    return Track<HBitmap>(Objects().bitmaps, ::CreateCompatibleBitmap(screen.Get(), width, height));
}

HBitmap CreateDIBSection(const BitmapInfoHeader &header, std::span<const Rgb> colourTable,
    std::array<std::uint32_t, 3> bitfields)
{
    // InfoBlock copies the header but forces biSize to 40, so the tail of a larger header is
    // dropped.
    if (header.biSize < BitmapInfoHeader::kSize)
        return HBitmap::Null;
    InfoBlock info(header);
    if (header.biBitCount <= 8) {
        // At most 2^biBitCount entries are stored: a 300-entry table for a 4-bit section keeps 16.
        // A shorter table leaves the remaining entries zero, because InfoBlock starts zero-filled.
        const auto entries = std::min(colourTable.size(), std::size_t { 1 } << header.biBitCount);
        StoreColourTable(info.Table(), colourTable.first(entries));
    } else if (header.biCompression == kBiBitfields) {
        for (std::size_t i = 0; i < bitfields.size(); ++i)
            Put32(info.Table(), 4 * i, bitfields[i]);
    }
    // The pixel pointer GDI hands back is not kept; PixelBytes asks GDI for the section again
    // whenever the pixels are needed.
    void *bits = nullptr;
    return Track<HBitmap>(Objects().bitmaps,
        ::CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0));
}

bool DeleteObject(HBitmap bitmap)
{
    // The handle leaves the live count only after GDI has deleted it. Its cached ColourTable
    // answer is dropped too, so spans from earlier calls end here.
    if (bitmap == HBitmap::Null || !::DeleteObject(ToWin<::HBITMAP>(bitmap)))
        return false;
    Objects().bitmaps.erase(static_cast<std::uintptr_t>(bitmap));
    Objects().tables.erase(static_cast<std::uintptr_t>(bitmap));
    return true;
}

bool IsValid(HBitmap bitmap)
{
    return bitmap != HBitmap::Null
        && ::GetObjectType(ToWin<::HGDIOBJ>(bitmap)) == static_cast<DWORD>(OBJ_BITMAP);
}

// Fails with 0 on a null answer, a buffer smaller than BITMAP, or a handle that is not a bitmap.
int GetObject(HBitmap bitmap, int bufferSize, DibSection *answer)
{
    if (!answer || bufferSize < kBitmapDescSize || !IsValid(bitmap))
        return 0;
    ::DIBSECTION section {};
    // GDI is asked for the full DIBSECTION only when the caller's buffer can take it. For a
    // device-dependent bitmap GDI stores only the BITMAP part, and the reply reports that smaller
    // count.
    const int size = bufferSize >= kDibSectionSize ? kDibSectionSize : kBitmapDescSize;
    const int stored = ::GetObjectW(ToWin<::HBITMAP>(bitmap), size, &section);
    if (stored < kBitmapDescSize)
        return 0;
    const auto &bm = section.dsBm;
    answer->dsBm = { bm.bmType, bm.bmWidth, bm.bmHeight, bm.bmWidthBytes, bm.bmPlanes,
        bm.bmBitsPixel, bm.bmBits };
    // The header, masks and section fields are copied only when GDI filled the whole record.
    // Otherwise they are left untouched in `answer`.
    if (stored >= kDibSectionSize) {
        const auto &h = section.dsBmih;
        answer->dsBmih = { static_cast<std::uint32_t>(h.biSize), h.biWidth, h.biHeight, h.biPlanes,
            h.biBitCount, static_cast<std::uint32_t>(h.biCompression),
            static_cast<std::uint32_t>(h.biSizeImage), h.biXPelsPerMeter, h.biYPelsPerMeter,
            static_cast<std::uint32_t>(h.biClrUsed), static_cast<std::uint32_t>(h.biClrImportant) };
        for (std::size_t i = 0; i < 3; ++i)
            answer->dsBitfields[i] = static_cast<std::uint32_t>(section.dsBitfields[i]);
        answer->dshSection = reinterpret_cast<std::uintptr_t>(section.dshSection);
        answer->dsOffset = static_cast<std::uint32_t>(section.dsOffset);
    }
    // Returns the count GDI stored, which here is either BITMAP's size or DIBSECTION's size.
    return stored;
}

std::uint32_t GetPixel(HBitmap bitmap, std::int32_t x, std::int32_t y)
{
    const Selected selected(bitmap);
    if (!selected)
        return 0;
    const auto colour = ::GetPixel(selected.Get(), x, y);
    // A failure, or a point outside the bitmap, gives 0. A real pixel always has its alpha set to
    // 0xFF, so even black (0xFF000000) differs from failure.
    return colour == CLR_INVALID ? 0 : FromColorRef(colour);
}

void SetPixel(HBitmap bitmap, std::int32_t x, std::int32_t y, std::uint32_t rgb)
{
    const Selected selected(bitmap);
    if (selected)
        ::SetPixel(selected.Get(), x, y, RGB(rgb >> 16 & 0xFF, rgb >> 8 & 0xFF, rgb & 0xFF));
}

int GetPixelIndex(HBitmap bitmap, std::int32_t x, std::int32_t y)
{
    ::DIBSECTION section {};
    // Only DIB sections of 8 bits per pixel or fewer have indices. y counts from the top whichever
    // way the rows are stored, and any point out of range gives -1.
    if (!Section(bitmap, section) || section.dsBm.bmBitsPixel > 8 || x < 0 || y < 0
        || x >= section.dsBm.bmWidth || y >= std::abs(section.dsBm.bmHeight))
        return -1;
    ::GdiFlush();
    // Pending GDI drawing is flushed first so that reading the section's memory directly sees it.
    return static_cast<int>(ReadIndex(SectionRow(section, y), x, section.dsBm.bmBitsPixel));
}

std::span<std::uint8_t> PixelBytes(HBitmap bitmap)
{
    ::DIBSECTION section {};
    if (!Section(bitmap, section))
        return {};
    ::GdiFlush();
    // The span covers every row: the stride times the absolute height. For example, 10 pixels at
    // 24 bits give a 32-byte stride, so 5 rows give 160 bytes.
    return { static_cast<std::uint8_t *>(section.dsBm.bmBits),
        static_cast<std::size_t>(section.dsBm.bmWidthBytes)
            * static_cast<std::size_t>(std::abs(section.dsBm.bmHeight)) };
}

std::span<const Rgb> ColourTable(HBitmap bitmap)
{
    const Selected selected(bitmap);
    if (!selected)
        return {};
    std::array<::RGBQUAD, 256> quads {};
    // Reading the colour table needs the bitmap selected into a DC. A bitmap that is not paletted
    // yields a count of 0 and an empty span.
    const auto count = ::GetDIBColorTable(selected.Get(), 0, 256, quads.data());
    // The answer is stored per handle so the returned span outlives the call. Each later call for
    // the same bitmap clears it, and so do the bitmap's deletion.
    auto &table = Objects().tables[static_cast<std::uintptr_t>(bitmap)];
    table.clear();
    for (UINT i = 0; i < count; ++i)
        table.push_back({ quads[i].rgbRed, quads[i].rgbGreen, quads[i].rgbBlue });
    return table;
}

void FillAllOnes(HBitmap bitmap)
{
    ::DIBSECTION section {};
    if (!Section(bitmap, section)) {
        ::BITMAP bm {};
        const Selected selected(bitmap);
        if (selected && ::GetObjectW(ToWin<::HBITMAP>(bitmap), sizeof bm, &bm) != 0)
            ::PatBlt(selected.Get(), 0, 0, bm.bmWidth, bm.bmHeight, WHITENESS);
        return;
    }
    ::GdiFlush();
    // A section's rows are written directly, after flushing any pending drawing.
    for (std::int32_t y = 0; y < std::abs(section.dsBm.bmHeight); ++y)
        SetAllPixelBits(SectionRow(section, y), section.dsBm.bmWidth, section.dsBm.bmBitsPixel);
}

void DrawArgb(HBitmap target, const std::uint32_t *argb, std::int32_t width, std::int32_t height,
    std::int32_t strideBytes)
{
    // The stride is in bytes, must be a multiple of 4 and must hold a whole row: a width of 10
    // needs at least 40.
    if (!argb || width <= 0 || height <= 0 || strideBytes % 4 != 0 || strideBytes / 4 < width)
        return;
    // The picture premultiplied, as AlphaBlend takes it, in a top-down 32-bit section.
    const auto header = BitmapInfoHeader::Uncompressed(width, -height, 32);
    InfoBlock info(header);
    void *bits = nullptr;
    const UniqueBitmap source(FromWin<HBitmap>(
        ::CreateDIBSection(nullptr, info.Get(), DIB_RGB_COLORS, &bits, nullptr, 0)));
    if (!source)
        return;
    auto *to = static_cast<std::uint32_t *>(bits);
    const auto pitch = static_cast<std::size_t>(strideBytes / 4);
    // Each channel is premultiplied with rounding: alpha 128 and red 200 give (200*128 + 127) /
    // 255 = 100.
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x) {
            const auto pixel
                = argb[static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(x)];
            const auto alpha = pixel >> 24;
            const auto scale
                = [alpha](std::uint32_t channel) { return (channel * alpha + 127) / 255; };
            to[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                + static_cast<std::size_t>(x)]
                = alpha << 24 | scale(pixel >> 16 & 0xFF) << 16 | scale(pixel >> 8 & 0xFF) << 8
                | scale(pixel & 0xFF);
        }
    // `source` is declared before both Selected objects, so the bitmap is taken out of its DC
    // before it is destroyed.
    const Selected into(target);
    const Selected from(source.get());
    if (!into || !from)
        return;
    // A constant alpha of 255 lets each pixel's own alpha decide. The picture is drawn at the
    // origin without scaling.
    const ::BLENDFUNCTION blend { AC_SRC_OVER, 0, 255, AC_SRC_ALPHA };
    ::GdiAlphaBlend(into.Get(), 0, 0, width, height, from.Get(), 0, 0, width, height, blend);
}

bool CopyArgb(HBitmap source, std::uint32_t *argb, std::int32_t width, std::int32_t height,
    std::int32_t strideBytes)
{
    ::BITMAP bm {};
    // A width or height of 0 passes the checks, and the call succeeds without copying anything.
    if (!argb || width < 0 || height < 0 || strideBytes < 0 || strideBytes % 4 != 0
        || strideBytes / 4 < width || !IsValid(source)
        || ::GetObjectW(ToWin<::HBITMAP>(source), sizeof bm, &bm) == 0)
        return false;
    // Only the overlap of the requested area and the bitmap is copied; the rest of the caller's
    // buffer is left as it was.
    const auto rows = std::min(height, static_cast<std::int32_t>(bm.bmHeight));
    const auto columns
        = static_cast<std::size_t>(std::min(width, static_cast<std::int32_t>(bm.bmWidth)));
    std::vector<std::uint32_t> pixels(
        static_cast<std::size_t>(bm.bmWidth) * static_cast<std::size_t>(bm.bmHeight));
    // The negative height asks GDI for top-down rows, so row 0 of `pixels` is the top of the
    // picture.
    InfoBlock info(BitmapInfoHeader::Uncompressed(bm.bmWidth, -bm.bmHeight, 32));
    const MemoryDC dc;
    if (::GetDIBits(dc.Get(), ToWin<::HBITMAP>(source), 0, static_cast<UINT>(bm.bmHeight),
            pixels.data(), info.Get(), DIB_RGB_COLORS)
        == 0)
        return false;
    const auto pitch = static_cast<std::size_t>(strideBytes / 4);
    for (std::int32_t y = 0; y < rows; ++y)
        for (std::size_t x = 0; x < columns; ++x)
            argb[static_cast<std::size_t>(y) * pitch + x] = 0xFF000000u
                | pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(bm.bmWidth) + x];
    return true;
}

} // namespace raster
