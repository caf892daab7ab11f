/*
 * Tests the raster layer's GDI-style functions directly: handles for bitmaps, device contexts,
 * palettes and icons, device-dependent bitmaps and DIB sections, pixel reads and writes at each
 * depth, colour tables with nearest-entry lookup, ARGB drawing and copying, and icons built from
 * bitmaps or ARGB. Objects come from the Create functions and are mostly held in the Unique
 * wrappers, while the invalid handles go straight to the plain calls. LiveObjects counts live
 * objects of each kind. SectionHeader and Stride are local shorthand for an uncompressed header
 * and for the bytes a section row takes.
 */
#include "LeakGuard.h"

#include "raster/Gdi.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace raster;
using testsupport::LeakCheckedParamTest;
using testsupport::LeakCheckedTest;

namespace {

// Called as SectionHeader(width, height, bits); a negative height asks for top-down rows.
constexpr auto SectionHeader = &BitmapInfoHeader::Uncompressed;

std::size_t Stride(std::int32_t width, int bits)
{
    // Rounds a row's bits up to a multiple of 32 and gives bytes: width 33 at 1 bit is (33 + 31) /
    // 32 * 4 = 8, and width 21 at 4 bits is (84 + 31) / 32 * 4 = 12.
    return (static_cast<std::size_t>(width) * static_cast<std::size_t>(bits) + 31) / 32 * 4;
}

} // namespace

// --- handles -------------------------------------------------------------------------------

using Handles = LeakCheckedTest;

TEST_F(Handles, NullAndDeletedHandlesAreRefused)
{
    HBitmap deleted = CreateCompatibleBitmap(4, 4);
    ASSERT_TRUE(DeleteObject(deleted));

    // Three handles no call may act on: null, one already deleted, and a value never handed out.
    // Each query must report failure (0, false, -1 or empty), and each write must do nothing.
    for (HBitmap bad : { HBitmap::Null, deleted, static_cast<HBitmap>(0xFFFFFFF0u) }) {
        DibSection answer;
        EXPECT_EQ(GetObject(bad, kDibSectionSize, &answer), 0);
        EXPECT_FALSE(IsValid(bad));
        EXPECT_FALSE(DeleteObject(bad));
        EXPECT_EQ(GetPixel(bad, 0, 0), 0u);
        SetPixel(bad, 0, 0, 0x123456);
        EXPECT_EQ(GetPixelIndex(bad, 0, 0), -1);
        EXPECT_TRUE(PixelBytes(bad).empty());
        FillAllOnes(bad);
        const std::uint32_t pixel = 0xFFFFFFFF;
        DrawArgb(bad, &pixel, 1, 1, 4);
    }
    HIcon icon = HIcon::Null;
    IconInfo info;
    // The mask field is preset so that the check after the call shows the failed query cleared it.
    info.hbmMask = static_cast<HBitmap>(1234567);
    EXPECT_FALSE(GetIconInfo(icon, &info));
    EXPECT_EQ(info.hbmMask, HBitmap::Null) << "a failed query leaves no bitmaps to delete";
    EXPECT_EQ(info.hbmColor, HBitmap::Null);
    EXPECT_FALSE(DestroyIcon(icon));
    EXPECT_FALSE(DeleteDC(HDC::Null));
    EXPECT_FALSE(DeleteObject(HPalette::Null));
    // A source DC that does not exist gives no new DC.
    EXPECT_EQ(CreateCompatibleDC(static_cast<HDC>(99999999)), HDC::Null);
}

TEST_F(Handles, AreNeverReused)
{
    std::set<std::uint32_t> seen;
    // Fifty rounds, each releasing its three objects at the end of the round; all 150 values must
    // differ, so a freed value is never handed out again, and a bitmap, a DC and a palette never
    // share one.
    for (int i = 0; i < 50; ++i) {
        UniqueBitmap bitmap(CreateCompatibleBitmap(2, 2));
        UniqueDC dc(CreateCompatibleDC(HDC::Null));
        UniquePalette palette(CreateHalftonePalette());
        ASSERT_TRUE(bitmap && dc && palette);
        EXPECT_TRUE(seen.insert(static_cast<std::uint32_t>(bitmap.get())).second);
        EXPECT_TRUE(seen.insert(static_cast<std::uint32_t>(dc.get())).second);
        EXPECT_TRUE(seen.insert(static_cast<std::uint32_t>(palette.get())).second);
    }
}

TEST_F(Handles, LiveObjectsCountsEachKind)
{
    const auto before = LiveObjects();
    UniqueBitmap bitmap(CreateCompatibleBitmap(2, 2));
    UniqueDC dc(CreateCompatibleDC(HDC::Null));
    UniquePalette palette(CreateHalftonePalette());
    IconInfo info;
    UniqueBitmap mask(CreateBitmap(2, 2, 1, 1));
    info.hbmMask = mask.get();
    info.hbmColor = bitmap.get();
    UniqueIcon icon(CreateIconIndirect(info));
    const auto during = LiveObjects();
    // The two bitmaps are the compatible one and the mask; the icon adds one icon but nothing to
    // the bitmap count, although it holds copies of both.
    EXPECT_EQ(during.bitmaps, before.bitmaps + 2);
    EXPECT_EQ(during.icons, before.icons + 1);
    EXPECT_EQ(during.dcs, before.dcs + 1);
    EXPECT_EQ(during.palettes, before.palettes + 1);
}

// --- device-dependent bitmaps --------------------------------------------------------------

struct DeviceCase
{
    // Planes, bits per plane, and whether CreateBitmap should accept them.
    std::uint16_t planes;
    std::uint16_t bits;
    bool valid;
};

std::string Name(const DeviceCase &c)
{
    // Gives names such as "planes1_bpp4", or "planes1_bpp7_refused".
    return "planes" + std::to_string(c.planes) + "_bpp" + std::to_string(c.bits)
        + (c.valid ? "" : "_refused");
}
void PrintTo(const DeviceCase &c, std::ostream *out)
{
    *out << Name(c);
}

class DeviceBitmaps : public LeakCheckedParamTest<DeviceCase>
{
};

TEST_P(DeviceBitmaps, DescribeOnlyTheBitmapPart)
{
    const auto c = GetParam();
    UniqueBitmap bitmap(CreateBitmap(33, 7, c.planes, c.bits));
    ASSERT_EQ(static_cast<bool>(bitmap), c.valid);
    if (!c.valid)
        return;
    DibSection answer;
    // Cleared first, so the check below shows that GetObject left the section header untouched.
    answer.dsBmih.biSize = 0;
    EXPECT_EQ(GetObject(bitmap.get(), kDibSectionSize, &answer), kBitmapDescSize);
    EXPECT_EQ(answer.dsBm.bmWidth, 33);
    EXPECT_EQ(answer.dsBm.bmHeight, 7);
    EXPECT_EQ(answer.dsBm.bmPlanes, c.planes);
    EXPECT_EQ(answer.dsBm.bmBitsPixel, c.bits);
    EXPECT_EQ(answer.dsBmih.biSize, 0u) << "a device-dependent bitmap has no section header";
    // The row size uses planes times bits: with 4 planes of 1 bit, Stride(33, 4) is 20 bytes, and
    // 7 rows are 140.
    EXPECT_EQ(PixelBytes(bitmap.get()).size(), Stride(33, c.planes * c.bits) * 7);
}

// The accepted cases give planes times bits of 1, 4, 8, 16, 24 or 32; the refused ones give 0
// bits, 0 planes, 7, or 3 by 1 = 3.
INSTANTIATE_TEST_SUITE_P(PlanesAndBits, DeviceBitmaps,
    ::testing::Values(DeviceCase { 1, 1, true }, DeviceCase { 1, 4, true },
        DeviceCase { 1, 8, true }, DeviceCase { 1, 16, true }, DeviceCase { 1, 24, true },
        DeviceCase { 1, 32, true }, DeviceCase { 4, 1, true }, DeviceCase { 2, 16, true },
        DeviceCase { 3, 8, true }, DeviceCase { 1, 0, false }, DeviceCase { 0, 8, false },
        DeviceCase { 1, 7, false }, DeviceCase { 3, 1, false }),
    [](const auto &test) { return Name(test.param); });

TEST_F(Handles, RefusesEmptyAndHugeBitmaps)
{
    // A zero or negative side is refused, and so is 100000 by 100000 as too large.
    EXPECT_EQ(CreateCompatibleBitmap(0, 10), HBitmap::Null);
    EXPECT_EQ(CreateCompatibleBitmap(10, 0), HBitmap::Null);
    EXPECT_EQ(CreateCompatibleBitmap(-3, 10), HBitmap::Null);
    EXPECT_EQ(CreateCompatibleBitmap(100000, 100000), HBitmap::Null);
    EXPECT_EQ(CreateDIBSection(SectionHeader(1, 0, 8)), HBitmap::Null);
    EXPECT_EQ(CreateDIBSection(SectionHeader(0, 1, 8)), HBitmap::Null);
    // 2 bits a pixel is not a depth a section accepts.
    EXPECT_EQ(CreateDIBSection(SectionHeader(4, 4, 2)), HBitmap::Null);
    auto small = SectionHeader(4, 4, 8);
    // A biSize of 12 is smaller than the header it claims to describe, so the section is refused.
    small.biSize = 12;
    EXPECT_EQ(CreateDIBSection(small), HBitmap::Null);
}

TEST_F(Handles, CompatibleBitmapIsScreenFormat)
{
    UniqueBitmap bitmap(CreateCompatibleBitmap(32, 32));
    DibSection answer;
    ASSERT_EQ(GetObject(bitmap.get(), kDibSectionSize, &answer), kBitmapDescSize);
    EXPECT_EQ(answer.dsBm.bmPlanes, 1);
    EXPECT_EQ(answer.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(GetPixel(bitmap.get(), 5, 5), 0xFF000000u) << "content starts black";
}

// --- DIB sections --------------------------------------------------------------------------

TEST_F(Handles, SectionKeepsItsHeaderExactly)
{
    // Every field set here is unusual, so that the comparison below shows the header is kept as
    // given rather than rebuilt.
    auto header = SectionHeader(20, -6, 32);
    header.biPlanes = 3;
    header.biCompression = kBiBitfields;
    header.biSizeImage = 12; // far less than the rows take
    header.biXPelsPerMeter = 2835;
    header.biClrUsed = 7;
    const std::array<std::uint32_t, 3> masks { 0x3FF00000, 0x000FFC00, 0x000003FF };
    UniqueBitmap section(CreateDIBSection(header, {}, masks));
    ASSERT_TRUE(section);

    DibSection answer;
    ASSERT_EQ(GetObject(section.get(), kDibSectionSize, &answer), kDibSectionSize);
    // GetObject returns the header as given, with 3 planes, 7 colours used and a 12-byte image
    // size, but the bitmap part gives the height as the positive 6 and the rows as 20 pixels * 4
    // bytes = 80.
    EXPECT_EQ(answer.dsBmih, header);
    EXPECT_EQ(answer.dsBitfields, masks);
    EXPECT_EQ(answer.dsBm.bmHeight, 6);
    EXPECT_EQ(answer.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(answer.dsBm.bmWidthBytes, 80);
    EXPECT_EQ(PixelBytes(section.get()).size(), 80u * 6) << "sized from the rows, not the claim";

    // A buffer that only holds the bitmap part gets only that.
    DibSection partial;
    // One byte short of a section answer gets only the bitmap part, and less than the bitmap part
    // gets nothing.
    EXPECT_EQ(GetObject(section.get(), kDibSectionSize - 1, &partial), kBitmapDescSize);
    EXPECT_EQ(GetObject(section.get(), kBitmapDescSize - 1, &partial), 0);
}

TEST_F(Handles, TopDownSectionStoresFirstRowFirst)
{
    UniqueBitmap topDown(CreateDIBSection(SectionHeader(2, -3, 24)));
    UniqueBitmap bottomUp(CreateDIBSection(SectionHeader(2, 3, 24)));
    // SetPixel takes 0x00RRGGBB; its low byte (blue) lands in the first byte of the pixel, and
    // GetPixel returns the same colour with alpha 0xFF.
    SetPixel(topDown.get(), 0, 0, 0x0000FF);
    SetPixel(bottomUp.get(), 0, 0, 0x0000FF);
    EXPECT_EQ(PixelBytes(topDown.get())[0], 0xFF);
    // Bottom-up, pixel row 0 is the last of 3 stored rows, at offset 2 * Stride(2, 24) = 16.
    EXPECT_EQ(PixelBytes(bottomUp.get())[2 * Stride(2, 24)], 0xFF);
    EXPECT_EQ(GetPixel(topDown.get(), 0, 0), 0xFF0000FFu);
    EXPECT_EQ(GetPixel(bottomUp.get(), 0, 0), 0xFF0000FFu);
}

// Pixels written through each depth read back as the colour that depth can hold.
struct PixelCase
{
    // Depth, the 0x00RRGGBB value written, and the ARGB value expected back.
    std::uint16_t bits;
    std::uint32_t written;
    std::uint32_t read;
};

std::string Name(const PixelCase &c)
{
    std::ostringstream name;
    // Gives names such as "bpp4_800080"; the width of 6 is only a minimum, so 0xAB123456 stays
    // "AB123456".
    name << "bpp" << c.bits << "_" << std::uppercase << std::hex << std::setw(6)
         << std::setfill('0') << c.written;
    return name.str();
}
void PrintTo(const PixelCase &c, std::ostream *out)
{
    *out << Name(c);
}

class SectionPixels : public LeakCheckedParamTest<PixelCase>
{
};

TEST_P(SectionPixels, RoundTrip)
{
    const auto c = GetParam();
    const auto header = SectionHeader(9, 5, c.bits);
    std::vector<Rgb> table;
    // Paletted depths get a table: black and white for 1 bit, the 16 standard colours, or the 256
    // halftone ones; the direct depths get none.
    if (c.bits == 1)
        table = { { 0, 0, 0 }, { 255, 255, 255 } };
    else if (c.bits == 4)
        table.assign(StandardColours16().begin(), StandardColours16().end());
    else if (c.bits == 8)
        table.assign(HalftoneColours().begin(), HalftoneColours().end());
    UniqueBitmap section(CreateDIBSection(header, table));
    ASSERT_TRUE(section);
    // (8, 4) is the last pixel of the 9 by 5 section, so a wrong row or column offset would land
    // elsewhere.
    SetPixel(section.get(), 8, 4, c.written);
    EXPECT_EQ(GetPixel(section.get(), 8, 4), c.read);
    // A new section starts at zero, which reads as opaque black.
    EXPECT_EQ(GetPixel(section.get(), 7, 4), 0xFF000000u) << "the neighbour is untouched";
    // x = 9 is past the width, and reading there gives 0.
    EXPECT_EQ(GetPixel(section.get(), 9, 4), 0u) << "outside";
}

// Each value reads back as the nearest colour the depth holds: at 1 bit 0x909090 becomes white,
// and at 4 bits 0xF00000 becomes pure red. At 16 bits 0xFC reads back as 0xFF while 0x08 survives.
// At 32 bits the written alpha 0xAB is dropped and reads as 0xFF.
INSTANTIATE_TEST_SUITE_P(Depths, SectionPixels,
    ::testing::Values(PixelCase { 1, 0xFFFFFF, 0xFFFFFFFF }, PixelCase { 1, 0x909090, 0xFFFFFFFF },
        PixelCase { 4, 0x800080, 0xFF800080 }, PixelCase { 4, 0xF00000, 0xFFFF0000 },
        PixelCase { 8, 0x336699, 0xFF336699 }, PixelCase { 16, 0xFCFCFC, 0xFFFFFFFF },
        PixelCase { 16, 0x080808, 0xFF080808 }, PixelCase { 24, 0x123456, 0xFF123456 },
        PixelCase { 32, 0xAB123456, 0xFF123456 }),
    [](const auto &test) { return Name(test.param); });

TEST_F(Handles, FillAllOnesLeavesRowPaddingZero)
{
    // 21 pixels at 4 bits use 10.5 of 12 bytes a row: pixels 0 to 19 fill bytes 0 to 9, pixel 20
    // is the high nibble of byte 10, and the rest is padding.
    UniqueBitmap section(CreateDIBSection(SectionHeader(21, 3, 4)));
    FillAllOnes(section.get());
    const auto bytes = PixelBytes(section.get());
    ASSERT_EQ(bytes.size(), 12u * 3);
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_EQ(bytes[row * 12 + i], 0xFF);
        EXPECT_EQ(bytes[row * 12 + 10], 0xF0) << "pixel 20 set, padding nibble clear";
        EXPECT_EQ(bytes[row * 12 + 11], 0x00);
    }
    EXPECT_EQ(GetPixelIndex(section.get(), 20, 2), 15);
}

// --- colour tables -------------------------------------------------------------------------

TEST(ColourTables, HalftoneHasBlackFirstWhiteLastAndNoDuplicates)
{
    const auto &table = HalftoneColours();
    EXPECT_EQ(table[0], (Rgb { 0, 0, 0 }));
    EXPECT_EQ(table[255], (Rgb { 255, 255, 255 }));
    // Packs each entry into 0xRRGGBB, so that 256 distinct values show there are no duplicates.
    std::set<std::uint32_t> colours;
    for (const auto &c : table)
        colours.insert(std::uint32_t { c.red } << 16 | std::uint32_t { c.green } << 8 | c.blue);
    EXPECT_EQ(colours.size(), 256u);
    // Because no colour repeats, each entry is the only one at distance zero from itself, so its
    // nearest index must be its own.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(NearestIndex(table, table[i]), static_cast<int>(i));
}

TEST(ColourTables, NearestTakesLowestIndexOnATie)
{
    const std::array<Rgb, 3> table { Rgb { 10, 0, 0 }, Rgb { 0, 0, 0 }, Rgb { 20, 0, 0 } };
    // 5 is 5 away from both 10 and 0, and 15 is 5 away from both 10 and 20; both ties go to index
    // 0. 16 is nearer to 20, and 1 is nearer to 0.
    EXPECT_EQ(NearestIndex(table, { 5, 0, 0 }), 0);
    EXPECT_EQ(NearestIndex(table, { 15, 0, 0 }), 0);
    EXPECT_EQ(NearestIndex(table, { 16, 0, 0 }), 2);
    EXPECT_EQ(NearestIndex(table, { 1, 0, 0 }), 1);
}

TEST(ColourTables, SixteenColoursInIndexOrder)
{
    const auto &table = StandardColours16();
    EXPECT_EQ(table[1], (Rgb { 128, 0, 0 }));
    EXPECT_EQ(table[8], (Rgb { 192, 192, 192 }));
    EXPECT_EQ(table[12], (Rgb { 0, 0, 255 }));
    EXPECT_EQ(table[15], (Rgb { 255, 255, 255 }));
}

// --- drawing -------------------------------------------------------------------------------

TEST_F(Handles, DrawArgbComposesThroughAlpha)
{
    UniqueBitmap target(CreateCompatibleBitmap(4, 2));
    // The target starts white, so transparent source pixels should show white.
    FillAllOnes(target.get());
    // Row 0: transparent, opaque red, half green; row 1 wider than the stride's use.
    const std::vector<std::uint32_t> picture {
        0x00123456,
        0xFFFF0000,
        0x8000FF00,
        0,
        0, // one spare pixel of stride
        0xFF0000FF,
        0xFF0000FF,
        0xFF0000FF,
        0xFF0000FF,
        0,
    };
    // The stride is 5 pixels (20 bytes) for a width of 4, so row 1 starts at element 5.
    DrawArgb(target.get(), picture.data(), 4, 2, 5 * 4);
    EXPECT_EQ(GetPixel(target.get(), 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(target.get(), 1, 0), 0xFFFF0000u);
    // Alpha 0x80 green over white: red and blue are 255 - 255 * 128 / 255 = 127 (0x7F), and green
    // stays 255.
    EXPECT_EQ(GetPixel(target.get(), 2, 0), 0xFF7FFF7Fu);
    // A value of 0 has alpha 0, so the white stays.
    EXPECT_EQ(GetPixel(target.get(), 3, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(target.get(), 3, 1), 0xFF0000FFu);
}

TEST_F(Handles, DrawArgbStoresNearestEntryAndClips)
{
    UniqueBitmap target(CreateDIBSection(SectionHeader(2, 2, 4), StandardColours16()));
    FillAllOnes(target.get());
    const std::vector<std::uint32_t> picture(9, 0xFFF00000); // 3 x 3, larger than the target
    // The 3 by 3 picture is clipped to the 2 by 2 target, and 0xF00000 is nearest to pure red,
    // index 9.
    DrawArgb(target.get(), picture.data(), 3, 3, 12);
    EXPECT_EQ(GetPixelIndex(target.get(), 0, 0), 9);
    EXPECT_EQ(GetPixelIndex(target.get(), 1, 1), 9);
    // A 2-pixel row at 4 bits is one byte padded to four, so byte 1 is padding, which FillAllOnes
    // also leaves zero.
    EXPECT_EQ(PixelBytes(target.get())[1], 0) << "padding untouched";
}

TEST_F(Handles, DrawArgbRefusesABadStride)
{
    UniqueBitmap target(CreateCompatibleBitmap(2, 1));
    const std::vector<std::uint32_t> picture(2, 0xFFFF0000);
    // A 4-byte stride is shorter than two pixels, and 7 is not a whole number of pixels, so
    // neither call draws and the pixel keeps its starting black.
    DrawArgb(target.get(), picture.data(), 2, 1, 4);
    DrawArgb(target.get(), picture.data(), 2, 1, 7);
    EXPECT_EQ(GetPixel(target.get(), 0, 0), 0xFF000000u);
}

// --- icons ---------------------------------------------------------------------------------

TEST_F(Handles, IconCopiesBitmapsInAndOut)
{
    UniqueBitmap colour(CreateCompatibleBitmap(4, 4));
    UniqueBitmap mask(CreateBitmap(4, 4, 1, 1));
    SetPixel(colour.get(), 1, 1, 0x00FF00);
    SetPixel(mask.get(), 2, 2, 0xFFFFFF);
    IconInfo info;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    UniqueIcon icon(CreateIconIndirect(info));
    ASSERT_TRUE(icon);
    // The icon holds copies: changing or deleting the originals does not reach it.
    SetPixel(colour.get(), 1, 1, 0xFF0000);
    colour.reset();
    mask.reset();

    IconInfo first, second;
    ASSERT_TRUE(GetIconInfo(icon.get(), &first));
    UniqueBitmap firstColour(first.hbmColor), firstMask(first.hbmMask);
    ASSERT_TRUE(GetIconInfo(icon.get(), &second));
    UniqueBitmap secondColour(second.hbmColor), secondMask(second.hbmMask);
    // Each GetIconInfo call makes new bitmaps, and the caller must delete them, which is why both
    // sets go into wrappers.
    EXPECT_NE(first.hbmColor, second.hbmColor) << "each query gives fresh bitmaps";
    EXPECT_EQ(GetPixel(firstColour.get(), 1, 1), 0xFF00FF00u);
    EXPECT_EQ(GetPixel(secondMask.get(), 2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(GetPixel(secondMask.get(), 1, 1), 0xFF000000u);
    // The hotspot comes back as 2 for this 4-pixel-wide icon.
    EXPECT_EQ(first.xHotspot, 2u);
}

// The rule of the image source: transparent in the mask below alpha 128, black colour there.
TEST_F(Handles, IconFromArgbMasksBelowAlpha128)
{
    constexpr std::int32_t kWidth = 5;
    const std::vector<std::uint32_t> picture { 0x00123456, 0x7F123456, 0x80123456, 0xFF654321,
        0x01FFFFFF, // row 0
        0xFFABCDEF, 0x00000000, 0xC0102030, 0x7FFFFFFF, 0xFF000000, // row 1
        0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF }; // stride padding
    // The stride is 5 pixels, so the third row of the vector lies beyond the 2 rows drawn.
    UniqueIcon icon(CreateIconFromArgb(picture.data(), kWidth, 2, kWidth * 4));
    ASSERT_TRUE(icon);
    IconInfo info;
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    UniqueBitmap colour(info.hbmColor), mask(info.hbmMask);
    DibSection described;
    ASSERT_EQ(GetObject(colour.get(), kDibSectionSize, &described), kBitmapDescSize);
    EXPECT_EQ(described.dsBm.bmBitsPixel, 32);
    EXPECT_EQ(described.dsBm.bmWidth, kWidth);
    EXPECT_EQ(described.dsBm.bmHeight, 2);
    ASSERT_EQ(GetObject(mask.get(), kDibSectionSize, &described), kBitmapDescSize);
    EXPECT_EQ(described.dsBm.bmBitsPixel, 1);
    for (std::int32_t y = 0; y < 2; ++y)
        for (std::int32_t x = 0; x < kWidth; ++x) {
            const auto argb = picture[static_cast<std::size_t>(y * kWidth + x)];
            // The same rule as MaskedOut: 0x7F123456 is transparent, and 0x80123456 is not.
            const bool transparent = (argb >> 24) < 128;
            EXPECT_EQ(GetPixel(mask.get(), x, y), transparent ? 0xFFFFFFFFu : 0xFF000000u)
                << x << "," << y;
            // A transparent pixel must be black in the colour bitmap; otherwise the pixel keeps
            // its colour with alpha forced to 0xFF.
            EXPECT_EQ(GetPixel(colour.get(), x, y), transparent ? 0xFF000000u : argb | 0xFF000000u)
                << x << "," << y;
        }
    // Refused: width 0, a 16-byte stride below the 20 that 5 pixels need, and no pixels.
    EXPECT_EQ(CreateIconFromArgb(picture.data(), 0, 2, 20), HIcon::Null);
    EXPECT_EQ(CreateIconFromArgb(picture.data(), kWidth, 2, 16), HIcon::Null) << "a short stride";
    EXPECT_EQ(CreateIconFromArgb(nullptr, kWidth, 2, 20), HIcon::Null);
}

// Whole rows out at every depth give what the pixels give one at a time.
TEST_F(Handles, CopyArgbGivesEveryPixelAtEveryDepth)
{
    for (const std::uint16_t bits : { 1, 4, 8, 16, 24, 32 }) {
        // Paletted depths get 2^bits entries; for the direct depths the shift is 0, which gives a
        // one-entry table.
        std::vector<Rgb> table(std::size_t { 1 } << (bits <= 8 ? bits : 0));
        for (std::size_t i = 0; i < table.size(); ++i)
            table[i] = { static_cast<std::uint8_t>(i * 7), static_cast<std::uint8_t>(i * 3),
                static_cast<std::uint8_t>(255 - i) };
        UniqueBitmap section(CreateDIBSection(SectionHeader(7, 3, bits), table));
        ASSERT_TRUE(section) << bits;
        // Different formulas for x and y give each pixel its own colour, which each depth then
        // reduces to what it can hold.
        for (std::int32_t y = 0; y < 3; ++y)
            for (std::int32_t x = 0; x < 7; ++x)
                SetPixel(
                    section.get(), x, y, static_cast<std::uint32_t>(x * 0x251A03 + y * 0x0713F1));
        // The destination rows are 8 pixels wide, so column 7 keeps the marker 0x12345678 and must
        // still hold it after the copy.
        std::vector<std::uint32_t> copied(8 * 3, 0x12345678);
        ASSERT_TRUE(CopyArgb(section.get(), copied.data(), 7, 3, 8 * 4));
        for (std::int32_t y = 0; y < 3; ++y) {
            for (std::int32_t x = 0; x < 7; ++x)
                EXPECT_EQ(
                    copied[static_cast<std::size_t>(y * 8 + x)], GetPixel(section.get(), x, y))
                    << bits << " bits at " << x << "," << y;
            EXPECT_EQ(copied[static_cast<std::size_t>(y * 8 + 7)], 0x12345678u)
                << "beyond the width";
        }
    }
    std::uint32_t one = 0;
    // Copying from a null handle reports failure.
    EXPECT_FALSE(CopyArgb(HBitmap::Null, &one, 1, 1, 4));
}

TEST_F(Handles, MonochromeIconHasNoColourBitmap)
{
    UniqueBitmap mask(CreateBitmap(8, 16, 1, 1));
    IconInfo info;
    info.hbmMask = mask.get();
    // With no colour bitmap, the 8 by 16 mask is accepted; its even height fits a mask that
    // carries two halves.
    UniqueIcon icon(CreateIconIndirect(info));
    ASSERT_TRUE(icon);
    IconInfo out;
    ASSERT_TRUE(GetIconInfo(icon.get(), &out));
    UniqueBitmap outMask(out.hbmMask);
    EXPECT_EQ(out.hbmColor, HBitmap::Null);
    EXPECT_TRUE(outMask);
}

TEST_F(Handles, IconRefusesBadParts)
{
    UniqueBitmap colour(CreateCompatibleBitmap(4, 4));
    UniqueBitmap wrongSize(CreateBitmap(4, 5, 1, 1));
    UniqueBitmap notMono(CreateCompatibleBitmap(4, 4));
    IconInfo info;
    info.hbmColor = colour.get();
    // Each assignment adds one fault at a time: first no mask, then a mask of another size, then a
    // mask that is not 1 bit.
    EXPECT_EQ(CreateIconIndirect(info), HIcon::Null) << "no mask";
    info.hbmMask = wrongSize.get();
    EXPECT_EQ(CreateIconIndirect(info), HIcon::Null) << "mask of another size";
    info.hbmMask = notMono.get();
    EXPECT_EQ(CreateIconIndirect(info), HIcon::Null) << "mask not 1 bit";
    info.hbmColor = HBitmap::Null;
    info.hbmMask = wrongSize.get();
    // A monochrome icon's 4 by 5 mask has an odd height, so it is refused.
    EXPECT_EQ(CreateIconIndirect(info), HIcon::Null) << "monochrome mask of odd height";
}

// --- device contexts and palettes ----------------------------------------------------------

TEST_F(Handles, SelectPaletteReturnsTheDisplacedOne)
{
    UniqueDC dc(CreateCompatibleDC(HDC::Null));
    UniquePalette palette(CreateHalftonePalette());
    EXPECT_EQ(GetPaletteEntries(palette.get()).size(), 256u);
    // A new DC holds the stock palette, and selecting returns that displaced one.
    const auto old = SelectPalette(dc.get(), palette.get(), false);
    EXPECT_EQ(old, DefaultPalette());
    // Realizing maps all 256 halftone entries, and realizing the stock palette maps none.
    EXPECT_EQ(RealizePalette(dc.get()), 256u);
    EXPECT_EQ(SelectPalette(dc.get(), old, false), palette.get());
    EXPECT_EQ(RealizePalette(dc.get()), 0u);
    // The stock palette cannot be deleted.
    EXPECT_FALSE(DeleteObject(DefaultPalette())) << "the stock palette stays";
    EXPECT_EQ(SelectPalette(dc.get(), HPalette::Null, false), HPalette::Null);
    // A null palette selects nothing and returns null, and an empty entry list makes no palette.
    EXPECT_EQ(CreatePalette({}), HPalette::Null);
}
