/*
 * Tests GetDIBits against compatible bitmaps, DIB sections and selected palettes. Each test stores
 * a header into a guarded info buffer and calls GetDIBits with a guarded pixel buffer. It then
 * checks the returned row count, the pixel bytes, the colour table written behind the header, and
 * that the guard bytes past each span are unchanged. Every fixture derives from a leak-checked
 * base, so each test must end with as many live graphics objects as it started with, which is why
 * selected palettes are put back.
 */
#include "LeakGuard.h"

#include "raster/Gdi.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace raster;
using testsupport::LeakCheckedParamTest;
using testsupport::LeakCheckedTest;

namespace {

// Fill value for the tail past each span; any other value found there means a write overran the
// span.
constexpr std::uint8_t kGuard = 0xA5;
constexpr std::size_t kGuardBytes = 64;

// A buffer with guard bytes behind the part handed out, to catch writes past the span.
struct Guarded
{
    // The handed-out part starts zeroed, so bytes the call leaves alone read as zero; only the
    // tail gets kGuard.
    explicit Guarded(std::size_t length) : bytes(length + kGuardBytes, 0), size(length)
    {
        std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(size), bytes.end(), kGuard);
    }
    // Excludes the guard tail, so the size the call sees is exactly the requested length.
    std::span<std::uint8_t> span() { return { bytes.data(), size }; }
    bool GuardIntact() const
    {
        return std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(size), bytes.end(),
            [](std::uint8_t b) { return b == kGuard; });
    }
    std::vector<std::uint8_t> bytes;
    std::size_t size;
};

// Pointer to the static factory, called as Header(width, height, bits).
constexpr auto Header = &BitmapInfoHeader::Uncompressed;

void PutHeader(Guarded &info, const BitmapInfoHeader &h)
{
    h.Store(info.span().first<BitmapInfoHeader::kSize>());
}

Rgb TableEntry(const Guarded &info, std::size_t index)
{
    // Table entries follow the header at four bytes each, in blue, green, red order; index 2
    // starts at kSize + 8.
    const auto *p = info.bytes.data() + BitmapInfoHeader::kSize + 4 * index;
    return { p[2], p[1], p[0] };
}

class GetDIBitsTest : public LeakCheckedTest
{
protected:
    // Built against the null DC; the fixture holds it for the whole test.
    UniqueDC dc { CreateCompatibleDC(HDC::Null) };
};

} // namespace

// `entries` is the table length for the depth: 2 at 1 bit, 16 at 4, 256 at 8.
struct TableCase
{
    std::uint16_t bits;
    std::size_t entries;
};

std::string Name(const TableCase &c)
{
    return "bpp" + std::to_string(c.bits);
}
void PrintTo(const TableCase &c, std::ostream *out)
{
    *out << Name(c);
}

class OutputTables : public LeakCheckedParamTest<TableCase>
{
};

TEST_P(OutputTables, FillTheTableBehindTheHeader)
{
    const auto c = GetParam();
    UniqueDC dc(CreateCompatibleDC(HDC::Null));
    UniqueBitmap bitmap(CreateCompatibleBitmap(3, 2));
    // Exactly header plus table, so writing even one entry too many reaches the guard.
    Guarded info(BitmapInfoHeader::kSize + 4 * c.entries);
    // Two rows of 16 bytes, more than a three-pixel row needs at any of these depths.
    Guarded bits(2 * 16);
    PutHeader(info, Header(3, 2, c.bits));
    ASSERT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, 2, bits.span(), info.span(), kDibRgbColors), 2);
    EXPECT_TRUE(info.GuardIntact());
    EXPECT_TRUE(bits.GuardIntact());
    if (c.bits == 1) {
        EXPECT_EQ(TableEntry(info, 0), (Rgb { 0, 0, 0 }));
        EXPECT_EQ(TableEntry(info, 1), (Rgb { 255, 255, 255 }));
    } else if (c.bits == 4) {
        for (std::size_t i = 0; i < 16; ++i)
            EXPECT_EQ(TableEntry(info, i), StandardColours16()[i]);
    } else {
        for (std::size_t i = 0; i < 256; ++i)
            EXPECT_EQ(TableEntry(info, i), HalftoneColours()[i]);
    }
    // The header is left as the caller wrote it.
    EXPECT_EQ(
        BitmapInfoHeader::Load(info.span().first<BitmapInfoHeader::kSize>()), Header(3, 2, c.bits));
}

INSTANTIATE_TEST_SUITE_P(Depths, OutputTables,
    ::testing::Values(TableCase { 1, 2 }, TableCase { 4, 16 }, TableCase { 8, 256 }),
    [](const auto &test) { return Name(test.param); });

TEST_F(GetDIBitsTest, RowsComeBottomUpAtTheRequestedDepth)
{
    UniqueBitmap bitmap(CreateCompatibleBitmap(3, 2));
    SetPixel(bitmap.get(), 0, 0, 0xFF0000); // top-left red
    SetPixel(bitmap.get(), 2, 1, 0x0000F0); // bottom-right nearly blue
    SetPixel(bitmap.get(), 1, 1, 0xC0C0C0);

    Guarded info(BitmapInfoHeader::kSize + 64);
    // At 4 bits three pixels take 12 bits, padded to a 4-byte row; two rows make 8 bytes.
    Guarded bits(2 * 4);
    PutHeader(info, Header(3, 2, 4));
    ASSERT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, 2, bits.span(), info.span(), kDibRgbColors), 2);
    // Bottom row first: black, silver (8), blue (12); then the top row: red (9), black, black.
    const std::vector<std::uint8_t> expected { 0x08, 0xC0, 0, 0, 0x90, 0x00, 0, 0 };
    EXPECT_EQ(std::vector<std::uint8_t>(bits.bytes.begin(), bits.bytes.begin() + 8), expected);

    // At 24 bits a row is 9 bytes padded to 12; bottom-right blue is byte 6, and top-left red is
    // byte 2 of the second row.
    Guarded direct(2 * 12);
    PutHeader(info, Header(3, 2, 24));
    ASSERT_EQ(
        GetDIBits(dc.get(), bitmap.get(), 0, 2, direct.span(), info.span(), kDibRgbColors), 2);
    EXPECT_EQ(direct.bytes[6], 0xF0) << "bottom-right blue";
    EXPECT_EQ(direct.bytes[12 + 2], 0xFF) << "top-left red";
    EXPECT_EQ(direct.bytes[9], 0) << "row padding zero";

    Guarded wide(2 * 12);
    // At 32 bits a row is exactly 12 bytes; pixel 2's blue is byte 8 and its reserved byte is 11.
    PutHeader(info, Header(3, 2, 32));
    ASSERT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, 2, wide.span(), info.span(), kDibRgbColors), 2);
    EXPECT_EQ(wide.bytes[8], 0xF0);
    EXPECT_EQ(wide.bytes[11], 0) << "the reserved byte of a 32-bit copy is zero";
}

TEST_F(GetDIBitsTest, NegativeHeightGivesTopDownRows)
{
    UniqueBitmap bitmap(CreateCompatibleBitmap(1, 2));
    SetPixel(bitmap.get(), 0, 0, 0xFFFFFF);
    Guarded info(BitmapInfoHeader::kSize + 1024);
    Guarded bits(8);
    // Height -2 asks for top-down rows, so byte 0 is the white top pixel and byte 4 the black
    // bottom one, in 4-byte rows.
    PutHeader(info, Header(1, -2, 8));
    ASSERT_EQ(
        GetDIBits(dc.get(), bitmap.get(), 0, 0xFFFFFFFEu, bits.span(), info.span(), kDibRgbColors),
        2);
    EXPECT_EQ(bits.bytes[0], 255);
    EXPECT_EQ(bits.bytes[4], 0);
}

TEST_F(GetDIBitsTest, NeverWritesPastTooSmallSpans)
{
    UniqueBitmap bitmap(CreateCompatibleBitmap(32, 32));
    // Rows: 32 rows of 16 bytes at 4 bits; table: 16 entries.
    struct Sizes
    {
        std::size_t info, bits;
    };
    // Cases: one byte short of header plus 16-entry table, one byte short of 32 rows × 16, a span
    // shorter than the header, and both empty.
    for (const auto s :
        { Sizes { 40 + 64 - 1, 512 }, Sizes { 40 + 64, 511 }, Sizes { 39, 512 }, Sizes { 0, 0 } }) {
        Guarded info(s.info);
        Guarded bits(s.bits);
        // The header is written only where it fits; smaller spans keep their zeros.
        if (s.info >= 40)
            PutHeader(info, Header(32, 32, 4));
        // Snapshot including guards, so any change at all to the info buffer fails the check.
        const auto before = info.bytes;
        EXPECT_EQ(
            GetDIBits(dc.get(), bitmap.get(), 0, 32, bits.span(), info.span(), kDibRgbColors), 0);
        EXPECT_EQ(info.bytes, before) << "nothing written on failure";
        EXPECT_TRUE(bits.GuardIntact());
    }
}

TEST_F(GetDIBitsTest, CopiesOnlyTheRowsAsked)
{
    UniqueBitmap bitmap(CreateCompatibleBitmap(8, 4));
    FillAllOnes(bitmap.get());
    Guarded info(BitmapInfoHeader::kSize + 1024);
    PutHeader(info, Header(8, 4, 8));
    Guarded bits(16); // room for two rows only
    // Rows 1 and 2 at 8 bytes each fill the 16-byte span exactly.
    EXPECT_EQ(GetDIBits(dc.get(), bitmap.get(), 1, 2, bits.span(), info.span(), kDibRgbColors), 2);
    EXPECT_TRUE(bits.GuardIntact());
    EXPECT_EQ(
        GetDIBits(dc.get(), bitmap.get(), 3, 100, bits.span(), info.span(), kDibRgbColors), 1);
    // A start row equal to the height leaves nothing to copy.
    EXPECT_EQ(GetDIBits(dc.get(), bitmap.get(), 4, 1, bits.span(), info.span(), kDibRgbColors), 0);
    EXPECT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, 0, bits.span(), info.span(), kDibRgbColors), 0);
}

TEST_F(GetDIBitsTest, RefusesAHeaderThatDoesNotMatch)
{
    UniqueBitmap bitmap(CreateCompatibleBitmap(8, 4));
    Guarded info(BitmapInfoHeader::kSize + 1024);
    Guarded bits(4096);
    // Width 9, height 5, 3 bits, height 0 and the most negative height must each be refused.
    for (auto h : { Header(9, 4, 8), Header(8, 5, 8), Header(8, 4, 3), Header(8, 0, 8),
             Header(8, std::numeric_limits<std::int32_t>::min(), 8) }) {
        PutHeader(info, h);
        EXPECT_EQ(
            GetDIBits(dc.get(), bitmap.get(), 0, 4, bits.span(), info.span(), kDibRgbColors), 0);
    }
    auto rle = Header(8, 4, 8);
    // A non-zero compression value other than bitfields is refused as well.
    rle.biCompression = 1;
    PutHeader(info, rle);
    EXPECT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, 4, bits.span(), info.span(), kDibRgbColors), 0);
    PutHeader(info, Header(8, 4, 8));
    EXPECT_EQ(GetDIBits(HDC::Null, bitmap.get(), 0, 4, bits.span(), info.span(), kDibRgbColors), 0);
    // A usage other than kDibRgbColors gives 0.
    EXPECT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, 4, bits.span(), info.span(), 1), 0);
}

TEST_F(GetDIBitsTest, OneBitSourceKeepsItsBitsWhateverItsTable)
{
    // A mask whose own table names white first: at 1 bit its bits still come out unchanged.
    const std::array<Rgb, 2> inverted { Rgb { 255, 255, 255 }, Rgb { 0, 0, 0 } };
    UniqueBitmap mask(CreateDIBSection(Header(10, 2, 1), inverted));
    auto store = PixelBytes(mask.get());
    // Rows are 10 bits padded to 4 bytes, so row 0 is bytes 0–1 and row 1 bytes 4–5.
    store[0] = 0b1010'0000;
    store[1] = 0b1100'0000; // pixels 8 and 9 set
    store[4] = 0xFF;
    store[5] = 0xC0;
    // 48 bytes leaves room behind the header for the two-entry table.
    Guarded info(48);
    Guarded bits(8);
    PutHeader(info, Header(10, 2, 1));
    ASSERT_EQ(GetDIBits(dc.get(), mask.get(), 0, 2, bits.span(), info.span(), kDibRgbColors), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(bits.bytes.begin(), bits.bytes.begin() + 8),
        (std::vector<std::uint8_t> { 0xA0, 0xC0, 0, 0, 0xFF, 0xC0, 0, 0 }));

    UniqueBitmap ddbMask(CreateBitmap(3, 1, 1, 1));
    // In a 3-pixel monochrome bitmap, setting pixel 1 sets bit 6 of the first byte.
    SetPixel(ddbMask.get(), 1, 0, 0xFFFFFF);
    Guarded ddbBits(4);
    PutHeader(info, Header(3, 1, 1));
    ASSERT_EQ(
        GetDIBits(dc.get(), ddbMask.get(), 0, 1, ddbBits.span(), info.span(), kDibRgbColors), 1);
    EXPECT_EQ(ddbBits.bytes[0], 0b0100'0000) << "set bits stay set, padding clear";
}

TEST_F(GetDIBitsTest, EightBitsTakeTheSelectedPalette)
{
    const std::array<Rgb, 2> entries { Rgb { 1, 2, 3 }, Rgb { 200, 0, 0 } };
    UniquePalette palette(CreatePalette(entries));
    // The old palette is kept and reselected at the end, so the new one can be released.
    const auto old = SelectPalette(dc.get(), palette.get(), false);
    UniqueBitmap bitmap(CreateCompatibleBitmap(1, 1));
    // Red (255,0,0) is 55 away from entry 1 (200,0,0) and much farther from entry 0, so its index
    // is 1.
    SetPixel(bitmap.get(), 0, 0, 0xFF0000);
    Guarded info(BitmapInfoHeader::kSize + 1024);
    Guarded bits(4);
    PutHeader(info, Header(1, 1, 8));
    ASSERT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, 1, bits.span(), info.span(), kDibRgbColors), 1);
    EXPECT_EQ(TableEntry(info, 0), (Rgb { 1, 2, 3 }));
    EXPECT_EQ(TableEntry(info, 2), (Rgb { 0, 0, 0 })) << "entries past the palette are black";
    EXPECT_EQ(bits.bytes[0], 1);
    SelectPalette(dc.get(), old, false);
}

TEST_F(GetDIBitsTest, BitfieldsCopyFillsTheMasks)
{
    BitmapInfoHeader sectionHeader = Header(2, 1, 16);
    sectionHeader.biCompression = kBiBitfields;
    // 5-6-5 masks for red, green and blue in a 16-bit section.
    UniqueBitmap section(CreateDIBSection(sectionHeader, {}, { 0xF800, 0x07E0, 0x001F }));
    SetPixel(section.get(), 1, 0, 0xFFFFFF);
    // 52 bytes leaves room for the header and three 4-byte masks.
    Guarded info(52);
    Guarded bits(4);
    PutHeader(info, sectionHeader);
    ASSERT_EQ(GetDIBits(dc.get(), section.get(), 0, 1, bits.span(), info.span(), kDibRgbColors), 1);
    // The red mask 0xF800 is stored little-endian, so the low byte 0x00 comes first.
    EXPECT_EQ(info.bytes[40], 0x00);
    EXPECT_EQ(info.bytes[41], 0xF8);
    // White in the second 16-bit pixel sets all of bytes 2 and 3.
    EXPECT_EQ(bits.bytes[2], 0xFF);
    EXPECT_EQ(bits.bytes[3], 0xFF);
    EXPECT_TRUE(info.GuardIntact());
}

TEST_F(GetDIBitsTest, MapsEveryColourToItsNearestEntry)
{
    UniqueBitmap bitmap(CreateCompatibleBitmap(64, 1));
    // Each step adds 4 to red, 3 to green and 1 to blue; x = 63 gives (252, 189, 63).
    for (int x = 0; x < 64; ++x)
        SetPixel(bitmap.get(), x, 0, static_cast<std::uint32_t>(x * 0x040301));
    Guarded info(BitmapInfoHeader::kSize + 1024);
    Guarded bits(64);
    PutHeader(info, Header(64, 1, 8));
    ASSERT_EQ(GetDIBits(dc.get(), bitmap.get(), 0, 1, bits.span(), info.span(), kDibRgbColors), 1);
    for (int x = 0; x < 64; ++x) {
        // Expected indexes come from the colour the bitmap actually holds, not from the value
        // written.
        const auto rgb = GetPixel(bitmap.get(), x, 0);
        const Rgb c { static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
            static_cast<std::uint8_t>(rgb) };
        EXPECT_EQ(bits.bytes[static_cast<std::size_t>(x)], NearestIndex(HalftoneColours(), c)) << x;
    }
}
