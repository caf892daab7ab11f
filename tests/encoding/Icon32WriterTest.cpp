/*
 * Tests the writer that packs square images into one icon file, either ARGB pictures stored as
 * 32-bit bitmaps with a 1-bit mask or PNG files copied as given. ComputeIcon32Layout lists the
 * entries in ascending size. It places every PNG file's data right after the 16-byte-per-entry
 * directory and the bitmaps after that. The file WriteIcon32 produces must be exactly the computed
 * fileSize. Invalid image sets must throw invalid_argument before any byte reaches the stream, and
 * a stream that stops accepting bytes must raise StreamWriteError.
 */
#include "Support.h"

#include "encoding/Icon32Writer.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace encoding;
using namespace testsupport;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The head of a PNG file of size x size pixels and a few bytes more: all the writer looks at.
Bytes PngHead(std::uint32_t width, std::uint32_t height)
{
    // 8 signature bytes, the IHDR length and type, 8 bytes of big-endian width and height, and 9
    // more bytes: 33 bytes in all.
    Bytes png { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R' };
    for (const auto value : { width, height })
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(value >> shift));
    png.insert(png.end(), { 8, 6, 0, 0, 0, 0xAB, 0xCD, 0xEF, 0x01 });
    return png;
}

// Returns every byte written to a fresh memory stream.
Bytes Write(std::span<const IconImage> images)
{
    MemoryStream stream;
    WriteIcon32(images, stream);
    return stream.Bytes();
}

} // namespace

// Bitmap sizes: the 16-pixel mask row is one 4-byte word, so 40 + 1024 + 64 = 1128. The 48-pixel
// mask row needs two words, 8 bytes times 48 = 384. The directory is 6 + 4 x 16 = 70.
TEST(Icon32Layout, ListsTheImagesInAscendingSizeWithThePngDataFirst)
{
    const auto p48 = SamplePicture(48, 48);
    const auto p16 = SamplePicture(16, 16);
    const auto p32 = SamplePicture(32, 32);
    const auto png = PngHead(256, 256);
    const std::vector<IconImage> images { raster::ArgbView(p48, 48, 48),
        raster::ArgbView(p16, 16, 16), PngImage { 256, png }, raster::ArgbView(p32, 32, 32) };
    const auto layout = ComputeIcon32Layout(images);
    ASSERT_EQ(layout.entries.size(), 4u);
    struct Expected
    {
        std::size_t image;
        std::int32_t size;
        bool png;
        std::uint32_t bytes, offset;
    };
    // A bitmap image: 40 + 4 x size x size + the mask's rows (whole 32-bit words) x size. The
    // directory ends at 70; the PNG file's 33 bytes come first, then the bitmaps ascending.
    const std::vector<Expected> expected { { 1, 16, false, 40 + 1024 + 64, 103 },
        { 3, 32, false, 40 + 4096 + 128, 103 + 1128 },
        { 0, 48, false, 40 + 9216 + 384, 103 + 1128 + 4264 }, { 2, 256, true, 33, 70 } };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto &e = layout.entries[i];
        EXPECT_EQ(e.image, expected[i].image) << i;
        EXPECT_EQ(e.size, expected[i].size) << i;
        EXPECT_EQ(e.png, expected[i].png) << i;
        EXPECT_EQ(e.bytesInResource, expected[i].bytes) << i;
        EXPECT_EQ(e.imageOffset, expected[i].offset) << i;
    }
    // The directory, the three bitmaps in ascending order, and the 33-byte PNG file add up to the
    // whole file.
    EXPECT_EQ(layout.fileSize, 70u + 1128 + 4264 + 9640 + 33);
    EXPECT_EQ(Write(images).size(), layout.fileSize);
}

// Entries are sorted by size across both kinds, yet offsets put both PNG files before the bitmap.
// The directory is 6 + 3 x 16 = 54, and the bitmap is 40 + 8 x 8 x 4 + 8 rows of one mask word.
TEST(Icon32Layout, PutsEveryPngFileAheadOfEveryBitmapEachAscending)
{
    const auto p8 = SamplePicture(8, 8);
    const auto png16 = PngHead(16, 16);
    const auto png256 = PngHead(256, 256);
    const std::vector<IconImage> images { PngImage { 256, png256 }, raster::ArgbView(p8, 8, 8),
        PngImage { 16, png16 } };
    const auto layout = ComputeIcon32Layout(images);
    ASSERT_EQ(layout.entries.size(), 3u);
    EXPECT_EQ(layout.entries[0].size, 8);
    EXPECT_EQ(layout.entries[1].size, 16);
    EXPECT_EQ(layout.entries[2].size, 256);
    // The directory ends at 54: the 16 and 256 PNG files (33 bytes each), then the 8-pixel bitmap.
    EXPECT_EQ(layout.entries[1].imageOffset, 54u);
    EXPECT_EQ(layout.entries[2].imageOffset, 87u);
    EXPECT_EQ(layout.entries[0].imageOffset, 120u);
    const auto file = Write(images);
    ASSERT_EQ(file.size(), 120u + 40 + 256 + 32);
    EXPECT_EQ(Bytes(file.begin() + 54, file.begin() + 87), png16);
    EXPECT_EQ(Bytes(file.begin() + 87, file.begin() + 120), png256);
    EXPECT_EQ(U32(file, 120), 40u) << "the bitmap's info header";
}

// The bitmap is 40 header bytes, 2 x 2 x 4 colour bytes and two 4-byte mask rows: 64 bytes at 71,
// after the 38-byte directory and the 33-byte PNG file. A size of 256 goes into the one-byte width
// and height fields as 0.
TEST(Icon32Writer, DirectoryAndBitmapImageAreTheDocumentedBytes)
{
    // Alpha 0 (with a colour), 127 and 128 either side of the mask's threshold, 255.
    const std::vector<std::uint32_t> picture { 0x00FF8040, 0x7F010203, 0x80040506, 0xFF070809 };
    const auto png = PngHead(256, 256);
    const std::vector<IconImage> images { PngImage { 256, png }, raster::ArgbView(picture, 2, 2) };
    const auto file = Write(images);
    const std::size_t bitmapSize = 40 + 16 + 8; // header, colour rows, mask rows
    ASSERT_EQ(file.size(), 6 + 2 * 16 + bitmapSize + png.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 38),
        (Bytes { 0, 0, 1, 0, 2, 0, // reserved, icon, two images
            2, 2, 0, 0, 1, 0, 32, 0, 64, 0, 0, 0, 71, 0, 0, 0, // 2 x 2 at 71
            0, 0, 0, 0, 1, 0, 32, 0, 33, 0, 0, 0, 38, 0, 0, 0 })); // 256 (0) x 256 at 38
    EXPECT_EQ(Bytes(file.begin() + 38, file.begin() + 71), png) << "the PNG file as it was given";
    EXPECT_EQ(U32(file, 71), 40u);
    EXPECT_EQ(S32(file, 75), 2);
    EXPECT_EQ(S32(file, 79), 4) << "height doubled: colour rows and mask rows";
    EXPECT_EQ(U16(file, 83), 1);
    EXPECT_EQ(U16(file, 85), 32);
    EXPECT_EQ(U32(file, 87), 0u) << "BI_RGB";
    EXPECT_EQ(U32(file, 91), 16u) << "the colour rows' size";
    // Bytes 95 to 110 are the four header fields after the image size; all must be zero.
    for (std::size_t at = 95; at < 111; ++at)
        EXPECT_EQ(file[at], 0) << "byte " << at;
    // Colour rows bottom-up, blue, green, red, alpha as the picture has them, but the pixel of
    // alpha 0 black.
    EXPECT_EQ(Bytes(file.begin() + 111, file.begin() + 127),
        (Bytes { 0x06, 0x05, 0x04, 0x80, 0x09, 0x08, 0x07, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x03, 0x02,
            0x01, 0x7F }));
    // Mask rows bottom-up, one 32-bit word each: nothing masked below, both pixels above.
    EXPECT_EQ(Bytes(file.begin() + 127, file.end()), (Bytes { 0x00, 0, 0, 0, 0xC0, 0, 0, 0 }));
}

// A 33-bit mask row needs two 4-byte words. Row 0 of the picture is stored last, and its pixel 32
// is the high bit of that row's fifth byte, 0x80. The file is 6 + 16 directory bytes, 40 header
// bytes, 4 x 33 x 33 colour bytes and 8 x 33 mask bytes.
TEST(Icon32Writer, MaskRowsArePaddedToWholeWords)
{
    // 33 pixels: the mask's rows take two words; pixel 32 of the top row is transparent.
    std::vector<std::uint32_t> picture(33 * 33, 0xFF000000);
    picture[32] = 0;
    const std::vector<IconImage> images { raster::ArgbView(picture, 33, 33) };
    const auto file = Write(images);
    const std::size_t maskAt = 22 + 40 + 4 * 33 * 33;
    ASSERT_EQ(file.size(), maskAt + 8 * 33);
    const std::size_t topRow = maskAt + 8 * 32;
    EXPECT_EQ(Bytes(file.begin() + static_cast<std::ptrdiff_t>(topRow), file.end()),
        (Bytes { 0, 0, 0, 0, 0x80, 0, 0, 0 }));
    for (std::size_t at = maskAt; at < topRow; ++at)
        EXPECT_EQ(file[at], 0) << "byte " << at;
}

// The stride of 8 bytes spans two values, but width 1 takes only the first. After it come one
// colour row of 4 bytes and one mask word, starting at 22 + 40 = 62.
TEST(Icon32Writer, TakesOnlyThePixelsOfAWiderStride)
{
    const std::vector<std::uint32_t> pixels { 0xFF010203, 0xDEADBEEF };
    const std::vector<IconImage> images { raster::ArgbView(pixels, 1, 1, 8) };
    const auto file = Write(images);
    ASSERT_EQ(file.size(), 22u + 40 + 4 + 4);
    EXPECT_EQ(Bytes(file.begin() + 62, file.end()), (Bytes { 0x03, 0x02, 0x01, 0xFF, 0, 0, 0, 0 }));
}

namespace {

// Names one invalid image set together with the call that writes it.
struct BadIcon
{
    std::string name;
    std::function<void(OutputStream &)> write;
};
void PrintTo(const BadIcon &c, std::ostream *out)
{
    *out << c.name;
}

class BadIcons : public ::testing::TestWithParam<BadIcon>
{
};

// The views and PNG entries built from these globals refer to their bytes rather than holding
// them, so the data is kept at namespace scope.
const std::vector<std::uint32_t> kPicture16 = SamplePicture(16, 16);
// The images only refer to PNG bytes, which must outlive the tests.
const Bytes kPng256 = PngHead(256, 256);
const Bytes kPng16 = PngHead(16, 16);
const Bytes kPng0 = PngHead(0, 0);
const Bytes kPng257 = PngHead(257, 257);
const Bytes kPng255Wide = PngHead(255, 256);
const Bytes kPng128High = PngHead(256, 128);

// The image list is captured by value, so the call can run later when the test executes.
std::function<void(OutputStream &)> Writing(std::vector<IconImage> images)
{
    return [images](OutputStream &stream) { WriteIcon32(images, stream); };
}

} // namespace

// An empty stream after the throw shows every check runs before the first byte is written.
TEST_P(BadIcons, AreRefusedBeforeAnythingIsWritten)
{
    MemoryStream stream;
    EXPECT_THROW(GetParam().write(stream), std::invalid_argument);
    EXPECT_TRUE(stream.Bytes().empty());
}

// The cases cover: no images, an empty picture, unequal sides, two images of one size, a PNG and a
// bitmap of one size, PNG sizes outside 1..256, PNG headers that disagree with the given size or
// are not square, a missing signature, data cut short at 23 bytes, and no data.
INSTANTIATE_TEST_SUITE_P(Cases, BadIcons,
    ::testing::Values(BadIcon { "no_image", Writing({}) },
        BadIcon { "empty_picture", Writing({ raster::ArgbView() }) },
        BadIcon { "not_square", Writing({ raster::ArgbView(kPicture16, 16, 8) }) },
        BadIcon { "size_twice",
            Writing(
                { raster::ArgbView(kPicture16, 16, 16), raster::ArgbView(kPicture16, 16, 16) }) },
        BadIcon { "png_and_bitmap_of_one_size",
            Writing({ PngImage { 16, kPng16 }, raster::ArgbView(kPicture16, 16, 16) }) },
        BadIcon { "png_size_0", Writing({ PngImage { 0, kPng0 } }) },
        BadIcon { "png_size_257", Writing({ PngImage { 257, kPng257 } }) },
        BadIcon { "png_of_another_size", Writing({ PngImage { 256, kPng255Wide } }) },
        BadIcon { "png_not_square", Writing({ PngImage { 256, kPng128High } }) },
        BadIcon {
            "no_png_signature", Writing({ PngImage { 256, std::span(kPng256).subspan(1) } }) },
        BadIcon { "png_cut_short", Writing({ PngImage { 256, std::span(kPng256).first(23) } }) },
        BadIcon { "png_without_bytes", Writing({ PngImage { 256, {} } }) }),
    [](const auto &test) { return test.param.name; });

namespace {
class Icon32ShortWrites : public ::testing::TestWithParam<std::size_t>
{
};
} // namespace

// The PNG is listed second but written first. The 3 x 3 bitmap is 40 + 36 colour bytes + 3 mask
// words of 4 bytes.
TEST_P(Icon32ShortWrites, ThrowStreamWriteError)
{
    const auto picture = SamplePicture(3, 3);
    const std::vector<IconImage> images { raster::ArgbView(picture, 3, 3),
        PngImage { 256, kPng256 } };
    ShortStream stream(GetParam());
    EXPECT_THROW(WriteIcon32(images, stream), StreamWriteError);
    EXPECT_EQ(stream.stored.size(), GetParam());
}

// The directory ends at 38, the PNG file at 71, the bitmap image at 71 + 40 + 36 + 12 = 159.
INSTANTIATE_TEST_SUITE_P(Capacities, Icon32ShortWrites,
    ::testing::Values(0, 5, 37, 38, 70, 71, 100, 158), NumberNames("capacity"));
