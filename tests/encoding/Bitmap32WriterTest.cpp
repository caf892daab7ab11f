/*
 * Checks WriteBitmap32 and ComputeBitmap32Layout: the layout numbers each size gives, every header
 * byte of a 2 x 2 file, rows read through a stride wider than the picture, sizes that are refused,
 * and a stream that fails part way. Write collects a whole file through a MemoryStream.
 * ShortStream keeps at most its capacity of bytes and then makes the writer throw.
 */
#include "Support.h"

#include "encoding/Bitmap32Writer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace encoding;
using namespace testsupport;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Write(const raster::ArgbView &picture)
{
    MemoryStream stream;
    WriteBitmap32(picture, stream);
    return stream.Bytes();
}

// The expected numbers for each size: stride is width x 4, imageSize is stride x height, and
// fileSize is 138 plus imageSize. For example, 5 x 3 gives 20, 60 and 198.
struct Layout32Case
{
    std::int32_t width, height, stride, imageSize, fileSize;
};
void PrintTo(const Layout32Case &c, std::ostream *out)
{
    *out << c.width << "x" << c.height;
}

class Bitmap32Layouts : public ::testing::TestWithParam<Layout32Case>
{
};

} // namespace

TEST_P(Bitmap32Layouts, FollowFromTheSize)
{
    const auto c = GetParam();
    const auto layout = ComputeBitmap32Layout(c.width, c.height);
    EXPECT_EQ(layout.colourCount, 0);
    EXPECT_EQ(layout.stride, c.stride);
    EXPECT_EQ(layout.imageSize, c.imageSize);
    // 138 is the 14-byte file header plus the 124-byte version 5 info header, so the pixels start
    // right after both.
    EXPECT_EQ(layout.offBits, 138);
    EXPECT_EQ(layout.fileSize, c.fileSize);

    // Every pixel is the same half-opaque colour; only the length of what is written is checked
    // against fileSize.
    const std::vector<std::uint32_t> picture(
        static_cast<std::size_t>(c.width) * static_cast<std::size_t>(c.height), 0x80102030);
    EXPECT_EQ(Write(raster::ArgbView(picture, c.width, c.height)).size(),
        static_cast<std::size_t>(c.fileSize));
}

INSTANTIATE_TEST_SUITE_P(Sizes, Bitmap32Layouts,
    ::testing::Values(Layout32Case { 1, 1, 4, 4, 142 }, Layout32Case { 5, 3, 20, 60, 198 },
        Layout32Case { 7, 4, 28, 112, 250 }, Layout32Case { 256, 256, 1024, 262144, 262282 },
        Layout32Case { 300, 2, 1200, 2400, 2538 }),
    [](const auto &test) {
        return "w" + std::to_string(test.param.width) + "_h" + std::to_string(test.param.height);
    });

TEST(Bitmap32Writer, HeadersAreTheVersion5LayoutWithAlphaMask)
{
    const std::vector<std::uint32_t> picture { 0x80112233, 0x00445566, 0xFF778899, 0x7FAABBCC };
    const auto file = Write(raster::ArgbView(picture, 2, 2));
    // 2 x 2 pixels at 4 bytes each is 16 bytes after the 138 bytes of headers, so bfSize is 154.
    ASSERT_EQ(file.size(), 138u + 16);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), 154u); // bfSize
    EXPECT_EQ(U32(file, 6), 0u); // both reserved fields
    EXPECT_EQ(U32(file, 10), 138u); // bfOffBits
    EXPECT_EQ(U32(file, 14), 124u); // bV5Size
    EXPECT_EQ(S32(file, 18), 2);
    EXPECT_EQ(S32(file, 22), 2) << "positive: bottom row first";
    EXPECT_EQ(U16(file, 26), 1);
    EXPECT_EQ(U16(file, 28), 32);
    EXPECT_EQ(U32(file, 30), 3u) << "BI_BITFIELDS";
    // The image size, followed by the two resolutions, colours used and important colours, all of
    // them zero.
    EXPECT_EQ(U32(file, 34), 16u);
    EXPECT_EQ(U32(file, 38), 0u);
    EXPECT_EQ(U32(file, 42), 0u);
    EXPECT_EQ(U32(file, 46), 0u);
    EXPECT_EQ(U32(file, 50), 0u);
    EXPECT_EQ(U32(file, 54), 0x00FF0000u) << "red mask";
    EXPECT_EQ(U32(file, 58), 0x0000FF00u) << "green mask";
    EXPECT_EQ(U32(file, 62), 0x000000FFu) << "blue mask";
    EXPECT_EQ(U32(file, 66), 0xFF000000u) << "alpha mask";
    EXPECT_EQ(std::string(file.begin() + 70, file.begin() + 74), "BGRs") << "sRGB, little-endian";
    for (std::size_t at = 74; at < 122; ++at)
        EXPECT_EQ(file[at], 0) << "end points and gammas, byte " << at;
    EXPECT_EQ(U32(file, 122), 4u) << "LCS_GM_IMAGES";
    EXPECT_EQ(U32(file, 126), 0u);
    EXPECT_EQ(U32(file, 130), 0u);
    EXPECT_EQ(U32(file, 134), 0u);
    // Bottom row first, non-premultiplied blue, green, red, alpha; the clear pixel black.
    EXPECT_EQ(Bytes(file.begin() + 138, file.end()),
        (Bytes { 0x99, 0x88, 0x77, 0xFF, 0xCC, 0xBB, 0xAA, 0x7F, 0x33, 0x22, 0x11, 0x80, 0x00, 0x00,
            0x00, 0x00 }));
}

TEST(Bitmap32Writer, WritesOnlyThePixelsOfAWiderStride)
{
    const std::vector<std::uint32_t> pixels { 0xFF010203, 0xDEADBEEF, 0xFF040506 };
    // Stride 8 is two pixels, so the rows start at pixels 0 and 2. 0xDEADBEEF lies between them
    // and is never written.
    const auto file = Write(raster::ArgbView(pixels, 1, 2, 8));
    EXPECT_EQ(Bytes(file.begin() + 138, file.end()),
        (Bytes { 0x06, 0x05, 0x04, 0xFF, 0x03, 0x02, 0x01, 0xFF }));
}

TEST(Bitmap32Writer, RefusesAnEmptyPictureAndImpossibleSizes)
{
    MemoryStream stream;
    EXPECT_THROW(WriteBitmap32(raster::ArgbView(), stream), std::invalid_argument);
    EXPECT_TRUE(stream.Bytes().empty());
    EXPECT_THROW(ComputeBitmap32Layout(0, 4), std::invalid_argument);
    EXPECT_THROW(ComputeBitmap32Layout(4, -1), std::invalid_argument);
    // 32768 x 4 bytes is a 131072-byte row, and 16384 rows of that is 2^31, past a signed 32-bit
    // size.
    EXPECT_THROW(ComputeBitmap32Layout(32768, 16384), std::length_error);
}

namespace {
class Bitmap32ShortWrites : public ::testing::TestWithParam<std::size_t>
{
};
} // namespace

TEST_P(Bitmap32ShortWrites, ThrowStreamWriteError)
{
    const auto picture = SamplePicture(5, 3);
    ShortStream stream(GetParam());
    EXPECT_THROW(WriteBitmap32(raster::ArgbView(picture, 5, 3), stream), StreamWriteError);
    // The stream keeps exactly what fitted before it failed.
    EXPECT_EQ(stream.stored.size(), GetParam());
}

// 14 ends the file header, 138 ends all the headers, and 197 is one byte short of the 198-byte 5 x
// 3 file; 0 and 13 fail earlier.
INSTANTIATE_TEST_SUITE_P(Capacities, Bitmap32ShortWrites,
    ::testing::Values(0, 13, 14, 137, 138, 197), NumberNames("capacity"));
