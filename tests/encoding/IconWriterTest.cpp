/*
 * Checks that SaveToStream writes a single-image icon file. Each test builds a picture with
 * MakeSampleIcon and saves it into a MemoryStream through Save, then reads the bytes back with the
 * little-endian readers. The suites cover the directory and header fields for each size and colour
 * request, the exact first 22 bytes, every pixel and mask bit compared with the sample picture,
 * and the fixed 16-colour table. They also cover refusals (unreadable or monochrome icons, colour
 * requests with no table, streams that run full). Every fixture derives from RecordingTestBase, so
 * shown messages are recorded and TearDown checks for leaked graphics objects.
 */
#include "Support.h"

#include "encoding/DibHeader.h"
#include "encoding/IconWriter.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace encoding;
using namespace testsupport;

namespace {

// The 6-byte directory header plus one 16-byte entry: the image's header begins here, and field 18
// of the entry must point to it.
constexpr std::size_t kDataOffset = 22;

// EXPECT_TRUE rather than ASSERT_TRUE, so a failed save still hands back whatever was written, and
// the size checks report the mismatch.
std::vector<std::uint8_t> Save(raster::HIcon icon, std::int32_t colours)
{
    MemoryStream stream;
    EXPECT_TRUE(SaveToStream(stream, icon, colours));
    return stream.Bytes();
}

// The directory entry fields and sizes of an icon file with one image.
struct IconCase
{
    // Width and height of the square sample picture in pixels.
    std::int32_t size;
    // The colour count passed to SaveToStream.
    std::int32_t request;
    // 22 + infoSize + colourImageSize + maskImageSize, e.g. 22 + 104 + 512 + 128 = 766 for 32
    // pixels at 16 colours.
    std::size_t fileSize;
    // The width byte of the entry: 0 for 256 pixels, which a byte cannot hold.
    std::uint8_t entryWidth;
    // 0 for 256 colours and for 32 bits, which a byte cannot state.
    std::uint8_t colourCount;
    std::uint16_t bitCount;
    // The 40-byte header plus 4 bytes per table entry: 40 + 16 × 4 = 104, 40 + 256 × 4 = 1064, 40
    // + 2 × 4 = 48, and 40 with no table at 32 bits.
    std::uint32_t infoSize;
    // Rows padded to 4 bytes: 32 pixels at 4 bits take 16 bytes, so 16 × 32 = 512.
    std::uint32_t colourImageSize;
    // One bit per pixel, rows padded to 4 bytes: 16 pixels need 2 bytes and pad to 4, so 4 × 16 =
    // 64.
    std::uint32_t maskImageSize;
};

std::string Name(const IconCase &c)
{
    return "size" + std::to_string(c.size) + "_colours" + std::to_string(c.request);
}
// Found by gtest through argument lookup, so a failing case prints as its test name rather than as
// raw bytes.
void PrintTo(const IconCase &c, std::ostream *out)
{
    *out << Name(c);
}

class IconFiles : public RecordingParamTest<IconCase>
{
};

} // namespace

TEST_P(IconFiles, HaveTheDocumentedLayout)
{
    const auto c = GetParam();
    const auto icon = MakeSampleIcon(c.size, c.size);
    const auto file = Save(icon.get(), c.request);
    ASSERT_EQ(file.size(), c.fileSize);

    EXPECT_EQ(U16(file, 0), 0); // reserved
    EXPECT_EQ(U16(file, 2), 1); // icon
    EXPECT_EQ(U16(file, 4), 1); // one image
    EXPECT_EQ(file[6], c.entryWidth);
    EXPECT_EQ(file[7], c.entryWidth);
    EXPECT_EQ(file[8], c.colourCount);
    // The reserved byte of the entry.
    EXPECT_EQ(file[9], 0);
    // Colour planes, always 1.
    EXPECT_EQ(U16(file, 10), 1);
    EXPECT_EQ(U16(file, 12), c.bitCount);
    // The entry's byte count covers the header, table, colour rows and mask together.
    EXPECT_EQ(U32(file, 14), c.infoSize + c.colourImageSize + c.maskImageSize);
    EXPECT_EQ(U32(file, 18), kDataOffset);
    // The image runs to the end of the file with nothing after it.
    EXPECT_EQ(file.size(), kDataOffset + U32(file, 14));

    // The colour header: height doubled for colour and mask rows together.
    EXPECT_EQ(U32(file, 22), 40u);
    EXPECT_EQ(S32(file, 26), c.size);
    EXPECT_EQ(S32(file, 30), 2 * c.size);
    EXPECT_EQ(U16(file, 34), 1);
    EXPECT_EQ(U16(file, 36), c.bitCount);
    EXPECT_EQ(U32(file, 38), 0u); // compression
    // The header's image size counts the colour rows only, not the mask.
    EXPECT_EQ(U32(file, 42), c.colourImageSize);
    // A successful save shows no message.
    EXPECT_TRUE(recording.messages.empty());
}

// Request 0 gives 32 bits with no table, request 2 gives 1 bit with a 2-entry table, and a 1 × 1
// picture still takes 4 bytes per row in both colour and mask.
INSTANTIATE_TEST_SUITE_P(Sizes, IconFiles,
    ::testing::Values(IconCase { 32, 16, 766, 32, 16, 4, 104, 512, 128 },
        IconCase { 32, 256, 2238, 32, 0, 8, 1064, 1024, 128 },
        IconCase { 16, 16, 318, 16, 16, 4, 104, 128, 64 },
        IconCase { 48, 256, 3774, 48, 0, 8, 1064, 2304, 384 },
        IconCase { 256, 16, 22 + 104 + 32768 + 8192, 0, 16, 4, 104, 32768, 8192 },
        IconCase { 256, 256, 22 + 1064 + 65536 + 8192, 0, 0, 8, 1064, 65536, 8192 },
        IconCase { 32, 0, 22 + 40 + 4096 + 128, 32, 0, 32, 40, 4096, 128 },
        IconCase { 32, 2, 22 + 48 + 128 + 128, 32, 2, 1, 48, 128, 128 },
        IconCase { 1, 16, 22 + 104 + 4 + 4, 1, 16, 4, 104, 4, 4 }),
    [](const auto &test) { return Name(test.param); });

namespace {

// The first 22 bytes of a 32 x 32 icon, byte for byte.
struct HeadCase
{
    std::int32_t request;
    std::vector<std::uint8_t> expected;
};

void PrintTo(const HeadCase &c, std::ostream *out)
{
    *out << "colours" << c.request;
}

class IconFileHeads : public RecordingParamTest<HeadCase>
{
};

} // namespace

TEST_P(IconFileHeads, AreTheDocumentedBytes)
{
    const auto &c = GetParam();
    const auto icon = MakeSampleIcon(32, 32);
    const auto file = Save(icon.get(), c.request);
    // Guards the 22-byte slice below against reading past a short file.
    ASSERT_GE(file.size(), c.expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 22), c.expected);
}

// Bytes 14–17 hold 0x02E8 = 744 = 104 + 512 + 128 and 0x08A8 = 2216 = 1064 + 1024 + 128, agreeing
// with the 32-pixel cases above; 0x16 is the offset 22.
INSTANTIATE_TEST_SUITE_P(Requests, IconFileHeads,
    ::testing::Values(HeadCase { 16,
                          { 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x10, 0x00, 0x01, 0x00,
                              0x04, 0x00, 0xE8, 0x02, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00 } },
        HeadCase { 256,
            { 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x20, 0x20, 0x00, 0x00, 0x01, 0x00, 0x08, 0x00,
                0xA8, 0x08, 0x00, 0x00, 0x16, 0x00, 0x00, 0x00 } }),
    [](const auto &test) { return "colours" + std::to_string(test.param.request); });

// Every pixel of the file is the picture's colour mapped to the table, and every mask bit is
// set exactly where the picture is transparent.
class IconPixels : public RecordingParamTest<std::int32_t>
{
};

TEST_P(IconPixels, MatchThePictureMappedToTheTable)
{
    const std::int32_t request = GetParam();
    // Only a request of 16 uses 4 bits; 256 uses 8.
    const int bits = request == 16 ? 4 : 8;
    // At 4 bits a row needs 84 bits = 11 bytes, padded to 12; at 8 bits 21 bytes pad to 24; the
    // mask needs 21 bits, so 3 bytes pad to 4.
    constexpr std::int32_t kSize = 21; // rows with padding at both depths and in the mask
    const auto icon = MakeSampleIcon(kSize, kSize);
    const auto file = Save(icon.get(), request);

    // The table follows the 40-byte header that starts at kDataOffset.
    const std::size_t tableAt = kDataOffset + 40;
    const std::size_t entries = std::size_t { 1 } << bits;
    std::vector<raster::Rgb> table;
    // Entries are stored blue, green, red, reserved, so the bytes are read back in reverse into
    // Rgb.
    for (std::size_t i = 0; i < entries; ++i)
        table.push_back(
            { file[tableAt + 4 * i + 2], file[tableAt + 4 * i + 1], file[tableAt + 4 * i] });
    const std::size_t colourAt = tableAt + 4 * entries;
    const auto colourStride = static_cast<std::size_t>(AlignedRowBytes(kSize, bits, 32));
    const std::size_t maskAt = colourAt + colourStride * kSize;
    const auto maskStride = static_cast<std::size_t>(AlignedRowBytes(kSize, 1, 32));
    ASSERT_EQ(file.size(), maskAt + maskStride * kSize);

    for (std::int32_t y = 0; y < kSize; ++y) {
        const auto fileRow = static_cast<std::size_t>(kSize - 1 - y); // bottom-up
        for (std::int32_t x = 0; x < kSize; ++x) {
            const auto argb = SamplePixel(x, y, kSize, kSize);
            // Alpha below 128 counts as transparent; such pixels are expected as the default Rgb
            // in the colour rows.
            const bool transparent = (argb >> 24) < 128;
            const raster::Rgb expected = transparent
                ? raster::Rgb {}
                : raster::Rgb { static_cast<std::uint8_t>(argb >> 16),
                      static_cast<std::uint8_t>(argb >> 8), static_cast<std::uint8_t>(argb) };
            const auto column = static_cast<std::size_t>(x);
            // At 4 bits two columns share a byte: column 5 lies in byte 5 × 4 / 8 = 2.
            const auto byte = file[colourAt + fileRow * colourStride
                + column * static_cast<std::size_t>(bits) / 8];
            // The even column of a pair is in the high nibble.
            const int index = bits == 8 ? byte : (column % 2 == 0 ? byte >> 4 : byte & 0x0F);
            // The file must hold the nearest table entry, not the exact colour.
            EXPECT_EQ(index, raster::NearestIndex(table, expected)) << x << "," << y;
            const auto maskByte = file[maskAt + fileRow * maskStride + column / 8];
            // Mask bits run from the high bit: column 0 is bit 7, column 9 is bit 6 of byte 1.
            EXPECT_EQ((maskByte >> (7 - column % 8)) & 1, transparent ? 1 : 0) << x << "," << y;
        }
        // Row padding stays zero.
        const auto usedColour
            = (static_cast<std::size_t>(kSize) * static_cast<std::size_t>(bits) + 7) / 8;
        for (std::size_t i = usedColour; i < colourStride; ++i)
            EXPECT_EQ(file[colourAt + fileRow * colourStride + i], 0);
        // The 21 mask bits fill bytes 0 to 2, so whole padding bytes start at 3.
        for (std::size_t i = 3; i < maskStride; ++i)
            EXPECT_EQ(file[maskAt + fileRow * maskStride + i], 0);
        // The low 3 bits of byte 2 would be columns 21 to 23, beyond the picture.
        EXPECT_EQ(file[maskAt + fileRow * maskStride + 2] & 0x07, 0) << "padding bits of the mask";
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, IconPixels, ::testing::Values(16, 256), NumberNames("colours"));

// 62 = kDataOffset + 40, where the table begins.
TEST_F(RecordingTest, SixteenColourTableIsTheFixedOne)
{
    const auto icon = MakeSampleIcon(16, 16);
    const auto file = Save(icon.get(), 16);
    for (std::size_t i = 0; i < 16; ++i) {
        const auto &entry = raster::StandardColours16()[i];
        EXPECT_EQ(file[62 + 4 * i + 0], entry.blue);
        EXPECT_EQ(file[62 + 4 * i + 1], entry.green);
        EXPECT_EQ(file[62 + 4 * i + 2], entry.red);
        // The reserved byte of each table entry is zero.
        EXPECT_EQ(file[62 + 4 * i + 3], 0);
    }
}

// --- failures ------------------------------------------------------------------------------

TEST_F(RecordingTest, UnreadableIconWritesNothing)
{
    // The handle value is kept after the icon is destroyed, so the save is given a stale handle as
    // well as a null one.
    auto destroyed = MakeSampleIcon(8, 8);
    const auto handle = destroyed.get();
    destroyed.reset();
    for (const auto bad : { raster::HIcon::Null, handle }) {
        // Cleared for each handle, so each must show exactly one message by itself.
        recording.messages.clear();
        MemoryStream stream;
        EXPECT_FALSE(SaveToStream(stream, bad, 16));
        EXPECT_TRUE(stream.Bytes().empty());
        EXPECT_EQ(
            recording.messages, std::vector<std::string> { "ERROR - unable to retrive IconInfo" });
    }
}

TEST_F(RecordingTest, MonochromeIconIsRefused)
{
    // 32 × 64 at one plane and one bit: a mask of double height, and the icon is built with only
    // hbmMask set.
    raster::UniqueBitmap mask(raster::CreateBitmap(32, 64, 1, 1));
    raster::IconInfo info;
    info.hbmMask = mask.get();
    raster::UniqueIcon icon(raster::CreateIconIndirect(info));
    ASSERT_TRUE(icon);
    MemoryStream stream;
    // try with FAIL rather than EXPECT_THROW, so that the message of the caught error can be
    // checked.
    try {
        (void)SaveToStream(stream, icon.get(), 16);
        FAIL() << "no error";
    } catch (const UnsupportedIconError &e) {
        EXPECT_NE(std::string(e.what()).find("monochrome"), std::string::npos) << e.what();
    }
    // The refusal comes before any byte is written.
    EXPECT_TRUE(stream.Bytes().empty());
}

class IconColourRequests : public RecordingParamTest<std::int32_t>
{
};

TEST_P(IconColourRequests, OutsideTheTableAreRefused)
{
    const auto icon = MakeSampleIcon(8, 8);
    MemoryStream stream;
    // Every value here is neither 0, 2, 16 nor 256, the requests accepted above; each must throw
    // before writing.
    EXPECT_THROW((void)SaveToStream(stream, icon.get(), GetParam()), std::invalid_argument);
    EXPECT_TRUE(stream.Bytes().empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, IconColourRequests,
    ::testing::Values(1, 4, 8, 24, 32, 128, 512, -16), NumberNames("colours"));

// A full disk at every point of the file: the error surfaces, and every object is released.
class IconShortWrites : public RecordingParamTest<std::size_t>
{
};

TEST_P(IconShortWrites, ThrowStreamWriteError)
{
    const auto icon = MakeSampleIcon(32, 32);
    // ShortStream stores at most GetParam() bytes and then returns short counts.
    ShortStream stream(GetParam());
    try {
        (void)SaveToStream(stream, icon.get(), 16);
        FAIL() << "no error";
    } catch (const StreamWriteError &e) {
        EXPECT_STREQ(e.what(), "Stream write error");
    }
    // The stream is filled right up to its capacity before the error is raised.
    EXPECT_EQ(stream.stored.size(), GetParam());
}

// 0 fails the first write, 6 ends the directory header, 21 and 22 fall on either side of the
// directory's end, 126 = 22 + 104 ends the table, and 637 and 765 fall just short of the colour
// rows' end (638) and of the whole 766-byte file.
INSTANTIATE_TEST_SUITE_P(Capacities, IconShortWrites,
    ::testing::Values(0, 3, 6, 21, 22, 100, 126, 637, 765), NumberNames("capacity"));
