/*
 * Tests that the bitmap writer turns a raster bitmap into a BMP file with the expected header
 * fields, colour table and padded, bottom-up pixel rows, and that it throws when the stream stops
 * accepting bytes. Helpers build a bitmap by setting its format, height and width in that order,
 * draw the sample picture over it, and collect whatever the writer sends to a memory stream. One
 * table of layout cases drives two suites: one checks the layout computed from size and depth
 * alone, the other checks the bytes actually written. A changed number in that table therefore has
 * to hold for both suites.
 */
#include "Support.h"

#include "encoding/BitmapWriter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace encoding;
using namespace testsupport;

namespace {

// Any depth other than 4, 8 or 24 maps to Device; the 32-bit test passes 32 to get it.
raster::PixelFormat FormatFor(int bits)
{
    switch (bits) {
    case 4:
        return raster::PixelFormat::Bits4;
    case 8:
        return raster::PixelFormat::Bits8;
    case 24:
        return raster::PixelFormat::Bits24;
    default:
        return raster::PixelFormat::Device;
    }
}

// The order of the save command: format while empty, then height, then width.
raster::Bitmap MakeBitmap(int bits, std::int32_t width, std::int32_t height)
{
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(FormatFor(bits));
    bitmap.SetHeight(height);
    bitmap.SetWidth(width);
    return bitmap;
}

// The picture has one 32-bit ARGB value per pixel, so the source stride is width times 4 bytes.
void DrawSample(raster::Bitmap &bitmap)
{
    const auto w = bitmap.Width();
    const auto h = bitmap.Height();
    const auto picture = SamplePicture(w, h);
    bitmap.DrawArgb(picture.data(), w, h, w * 4);
}

// Returns every byte the writer sent; an empty vector means it wrote nothing.
std::vector<std::uint8_t> Write(const raster::Bitmap &bitmap)
{
    MemoryStream stream;
    WriteBitmap(bitmap, stream);
    return stream.Bytes();
}

// Expected layout: colours is the table's entry count, stride is the padded row length in bytes,
// imageSize is stride times height, offBits is where the rows start, and fileSize is offBits plus
// imageSize.
struct LayoutCase
{
    std::int32_t width, height;
    int bits;
    std::int32_t colours, stride, imageSize, offBits, fileSize;
};

std::string Name(const LayoutCase &c)
{
    return "w" + std::to_string(c.width) + "_h" + std::to_string(c.height) + "_bpp"
        + std::to_string(c.bits);
}
void PrintTo(const LayoutCase &c, std::ostream *out)
{
    *out << Name(c);
}

std::string LayoutName(const ::testing::TestParamInfo<LayoutCase> &info)
{
    return Name(info.param);
}

class Layouts : public ::testing::TestWithParam<LayoutCase>
{
};

class WrittenFiles : public RecordingParamTest<LayoutCase>
{
};

// Worked case, 32 x 32 at 4 bits: 128 bits is 16 bytes per row, times 32 gives 512; 14 + 40 header
// bytes plus 16 entries of 4 bytes gives 118; 118 + 512 is 630. For 20 x 3 at 4 bits, 10 bytes
// round up to 12. For 3 x 2 at 24 bits, 9 bytes round up to 12.
const auto kLayoutCases = ::testing::Values(LayoutCase { 32, 32, 4, 16, 16, 512, 118, 630 },
    LayoutCase { 32, 32, 8, 256, 32, 1024, 1078, 2102 },
    LayoutCase { 32, 32, 24, 0, 96, 3072, 54, 3126 },
    LayoutCase { 16, 16, 4, 16, 8, 128, 118, 246 },
    LayoutCase { 16, 16, 8, 256, 16, 256, 1078, 1334 },
    LayoutCase { 16, 16, 24, 0, 48, 768, 54, 822 }, LayoutCase { 20, 3, 4, 16, 12, 36, 118, 154 },
    LayoutCase { 1, 1, 4, 16, 4, 4, 118, 122 }, LayoutCase { 3, 2, 24, 0, 12, 24, 54, 78 },
    LayoutCase { 5, 7, 8, 256, 8, 56, 1078, 1134 });

} // namespace

// Checks only the arithmetic; no bitmap is created.
TEST_P(Layouts, FollowFromSizeAndDepth)
{
    const auto c = GetParam();
    const auto layout = ComputeBitmapFileLayout(c.width, c.height, c.bits);
    EXPECT_EQ(layout.colourCount, c.colours);
    EXPECT_EQ(layout.stride, c.stride);
    EXPECT_EQ(layout.imageSize, c.imageSize);
    EXPECT_EQ(layout.offBits, c.offBits);
    EXPECT_EQ(layout.fileSize, c.fileSize);
}

INSTANTIATE_TEST_SUITE_P(Cases, Layouts, kLayoutCases, LayoutName);

TEST_P(WrittenFiles, HoldHeadersTableAndRows)
{
    const auto c = GetParam();
    auto bitmap = MakeBitmap(c.bits, c.width, c.height);
    DrawSample(bitmap);
    const auto file = Write(bitmap);
    // Asserting on the length first keeps every fixed offset read below inside the vector.
    ASSERT_EQ(file.size(), static_cast<std::size_t>(c.fileSize));

    // A 14-byte file header is followed by a 40-byte info header. Planes must be 1, and
    // compression, both resolutions and the important-colour count must be 0.
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(S32(file, 2), c.fileSize) << "bfSize is the file's length";
    EXPECT_EQ(U16(file, 6), 0);
    EXPECT_EQ(U16(file, 8), 0);
    EXPECT_EQ(S32(file, 10), c.offBits);
    EXPECT_EQ(U32(file, 14), 40u);
    EXPECT_EQ(S32(file, 18), c.width);
    EXPECT_EQ(S32(file, 22), c.height);
    EXPECT_EQ(U16(file, 26), 1);
    EXPECT_EQ(U16(file, 28), c.bits);
    EXPECT_EQ(U32(file, 30), 0u);
    EXPECT_EQ(S32(file, 34), c.imageSize);
    EXPECT_EQ(S32(file, 38), 0);
    EXPECT_EQ(S32(file, 42), 0);
    EXPECT_EQ(S32(file, 46), c.colours);
    EXPECT_EQ(U32(file, 50), 0u);

    // Table entries follow the 54 header bytes as blue, green, red and a zero byte, in index
    // order.
    const auto table = bitmap.ColourTable();
    ASSERT_EQ(table.size(), static_cast<std::size_t>(c.colours));
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(file[54 + 4 * i], table[i].blue);
        EXPECT_EQ(file[54 + 4 * i + 1], table[i].green);
        EXPECT_EQ(file[54 + 4 * i + 2], table[i].red);
        EXPECT_EQ(file[54 + 4 * i + 3], 0);
    }

    // Each pixel: the picture over the white fill, as the nearest table entry.
    const auto rowsAt = static_cast<std::size_t>(c.offBits);
    const auto stride = static_cast<std::size_t>(c.stride);
    // Rows are stored bottom-up, so picture row y is file row height - 1 - y.
    for (std::int32_t y = 0; y < c.height; ++y) {
        const auto *row
            = file.data() + rowsAt + static_cast<std::size_t>(c.height - 1 - y) * stride;
        for (std::int32_t x = 0; x < c.width; ++x) {
            const auto argb = SamplePixel(x, y, c.width, c.height);
            const raster::Rgb colour = DrawnOver(argb, raster::Rgb { 255, 255, 255 });
            const auto column = static_cast<std::size_t>(x);
            if (c.bits == 24) {
                EXPECT_EQ(
                    (raster::Rgb { row[3 * column + 2], row[3 * column + 1], row[3 * column] }),
                    colour);
            } else {
                // At 4 bits two pixels share a byte, the even column in the high nibble: column 5
                // is the low nibble of byte 2.
                const auto byte = row[column * static_cast<std::size_t>(c.bits) / 8];
                const int index = c.bits == 8 ? byte : (column % 2 == 0 ? byte >> 4 : byte & 0x0F);
                EXPECT_EQ(index, raster::NearestIndex(table, colour)) << x << "," << y;
            }
        }
        // Bytes holding pixels, rounded up: 20 pixels at 4 bits use 10 bytes of a 12-byte stride,
        // leaving 2 that must be zero.
        const auto used
            = (static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.bits) + 7) / 8;
        for (std::size_t i = used; i < stride; ++i)
            EXPECT_EQ(row[i], 0) << "row padding";
    }

    // The transparent border kept the fill: 15, 255 or white. The top row is the file's last.
    const auto *top = file.data() + rowsAt + static_cast<std::size_t>(c.height - 1) * stride;
    // Only the first pixel of the top row is checked: 15, 255 and white are the white fill as a
    // 4-bit index, an 8-bit index and a 24-bit colour.
    if (c.bits == 4)
        EXPECT_EQ(top[0] >> 4, 15);
    else if (c.bits == 8)
        EXPECT_EQ(top[0], 255);
    else
        EXPECT_EQ((std::vector<std::uint8_t>(top, top + 3)),
            (std::vector<std::uint8_t> { 255, 255, 255 }));
}

INSTANTIATE_TEST_SUITE_P(Cases, WrittenFiles, kLayoutCases, LayoutName);

// Nothing is drawn; the table is written from bitmap creation alone, each entry stored blue,
// green, red, 0 at byte 54 + 4 * index.
TEST_F(RecordingTest, SixteenColourTableInIndexOrder)
{
    const auto file = Write(MakeBitmap(4, 32, 32));
    ASSERT_EQ(file.size(), 630u);
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 58, file.begin() + 62),
        (std::vector<std::uint8_t> { 0x00, 0x00, 0x80, 0x00 }))
        << "entry 1: dark red";
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54 + 4 * 8, file.begin() + 54 + 4 * 9),
        (std::vector<std::uint8_t> { 0xC0, 0xC0, 0xC0, 0x00 }));
}

// 20 pixels at 4 bits fill 10 bytes, and the row is rounded up to 12, so bytes 10 and 11 of each
// of the 5 rows are padding.
TEST_F(RecordingTest, TwentyPixelsAtFourBitsPadEachRowWithTwoZeroBytes)
{
    auto bitmap = MakeBitmap(4, 20, 5);
    DrawSample(bitmap);
    const auto file = Write(bitmap);
    ASSERT_EQ(file.size(), 118u + 12 * 5);
    for (std::size_t row = 0; row < 5; ++row) {
        EXPECT_EQ(file[118 + row * 12 + 10], 0);
        EXPECT_EQ(file[118 + row * 12 + 11], 0);
    }
}

// Nothing drawn (or a fully transparent picture): every pixel keeps the fill.
class UntouchedFill : public RecordingParamTest<int>
{
};

// For width 13 the used bytes are 7 at 4 bits, 13 at 8 bits and 39 at 24 bits; strides are 8, 16
// and 40. Every used byte is 0xFF, except the seventh at 4 bits.
TEST_P(UntouchedFill, IsAllOnes)
{
    const int bits = GetParam();
    auto bitmap = MakeBitmap(bits, 13, 4);
    const auto undrawn = Write(bitmap);
    // Each value has alpha 0 but non-zero colour bits, so the test shows colour alone does not
    // reach the bitmap.
    const std::vector<std::uint32_t> transparent(13 * 4, 0x00FF0000);
    bitmap.DrawArgb(transparent.data(), 13, 4, 13 * 4);
    const auto file = Write(bitmap);
    EXPECT_EQ(file, undrawn) << "a fully transparent draw changes nothing";
    const auto layout = ComputeBitmapFileLayout(13, 4, bits);
    ASSERT_EQ(file.size(), static_cast<std::size_t>(layout.fileSize));
    const auto used = (13 * static_cast<std::size_t>(bits) + 7) / 8;
    for (std::size_t row = 0; row < 4; ++row)
        for (std::size_t i = 0; i < static_cast<std::size_t>(layout.stride); ++i) {
            const auto byte = file[static_cast<std::size_t>(layout.offBits)
                + row * static_cast<std::size_t>(layout.stride) + i];
            // At 4 bits the last used byte holds pixel 12 in its high nibble only; all bytes after
            // the used ones are row padding.
            if (i < used - 1 || (i == used - 1 && bits != 4))
                EXPECT_EQ(byte, 0xFF);
            else if (i == used - 1)
                EXPECT_EQ(byte, 0xF0) << "pixel 12 is 15, the rest of the byte padding";
            else
                EXPECT_EQ(byte, 0x00);
        }
}

INSTANTIATE_TEST_SUITE_P(Depths, UntouchedFill, ::testing::Values(4, 8, 24), NumberNames("bpp"));

// With no height, or with only the height set, the writer sends nothing.
TEST_F(RecordingTest, BitmapWithoutStoreWritesNothing)
{
    raster::Bitmap empty;
    empty.SetPixelFormat(raster::PixelFormat::Bits8);
    EXPECT_TRUE(Write(empty).empty());
    empty.SetHeight(32);
    EXPECT_TRUE(Write(empty).empty()) << "only one dimension set";
}

// Each pixel takes 4 bytes (blue, green, red, 0), so a 3-pixel row is 12 bytes with no padding.
// With no table, the rows start at 54. The zero pixels have alpha 0 and keep the white fill.
TEST_F(RecordingTest, DeviceFormatIsWrittenAt32BitsWithoutTable)
{
    auto bitmap = MakeBitmap(32, 3, 2);
    const std::vector<std::uint32_t> picture { 0xFF112233, 0, 0, 0, 0, 0xFF445566 };
    bitmap.DrawArgb(picture.data(), 3, 2, 12);
    const auto file = Write(bitmap);
    ASSERT_EQ(file.size(), 54u + 24);
    EXPECT_EQ(U16(file, 28), 32);
    EXPECT_EQ(S32(file, 46), 0);
    EXPECT_EQ(S32(file, 10), 54);
    // Bottom row first: white, white, (0x44, 0x55, 0x66); then (0x11, 0x22, 0x33), white, white.
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin() + 54, file.end()),
        (std::vector<std::uint8_t> { 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0, 0x66, 0x55, 0x44, 0,
            0x33, 0x22, 0x11, 0, 0xFF, 0xFF, 0xFF, 0, 0xFF, 0xFF, 0xFF, 0 }));
}

class BitmapShortWrites : public RecordingParamTest<std::size_t>
{
};

// The stream accepts GetParam() bytes and then fails. The writer must throw, and the stored count
// shows the stream was filled exactly to its capacity.
TEST_P(BitmapShortWrites, ThrowStreamWriteError)
{
    auto bitmap = MakeBitmap(4, 32, 32);
    ShortStream stream(GetParam());
    try {
        WriteBitmap(bitmap, stream);
        FAIL() << "no error";
    } catch (const StreamWriteError &e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
    EXPECT_EQ(stream.stored.size(), GetParam());
}

// Capacities fall inside the file header (13), at the end of both headers (54), one short of the
// table's end (117), at the start of the rows (118), and one short of the 630-byte file (629).
INSTANTIATE_TEST_SUITE_P(Capacities, BitmapShortWrites, ::testing::Values(0, 13, 54, 117, 118, 629),
    NumberNames("capacity"));
