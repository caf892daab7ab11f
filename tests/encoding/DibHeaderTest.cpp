/*
 * Tests the rules for copying a bitmap into device-independent form: the aligned row length, the
 * 40-byte info header chosen for a colour request, the info and image sizes reported for it, and
 * the copy into caller buffers. Each header case builds its own bitmap from a factory, either a
 * device bitmap or a section, and fills a header at the case's request. It then checks that
 * GetDIBSizes reports the matching image size. Finally it checks that GetDIB fills buffers of
 * exactly those sizes, and that the info block starts with the same header. The failure tests
 * separate invalid handles, which are reported as messages and fail quietly, from invalid colour
 * requests, which throw and report nothing, and from buffers that are too small.
 */
#include "Support.h"

#include "encoding/DibHeader.h"
#include "encoding/IconWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

using namespace encoding;
using testsupport::NumberNames;
using testsupport::RecordingParamTest;
using testsupport::RecordingTest;

// --- row length ----------------------------------------------------------------------------

struct RowCase
{
    // bytes is pixels times bits rounded up to a multiple of alignment bits, given in bytes. For
    // example, 33 pixels at 1 bit is 33 bits, rounded up to 64, giving 8 bytes. Five 24-bit pixels
    // at alignment 8 is 120 bits, giving 15 bytes.
    std::int32_t pixels, bits, alignment, bytes;
};

std::string Name(const RowCase &c)
{
    return "px" + std::to_string(c.pixels) + "_bpp" + std::to_string(c.bits) + "_align"
        + std::to_string(c.alignment);
}
void PrintTo(const RowCase &c, std::ostream *out)
{
    *out << Name(c);
}

class AlignedRows : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(AlignedRows, RoundUpToTheAlignment)
{
    const auto c = GetParam();
    EXPECT_EQ(AlignedRowBytes(c.pixels, c.bits, c.alignment), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Rows, AlignedRows,
    ::testing::Values(RowCase { 32, 1, 32, 4 }, RowCase { 32, 4, 32, 16 },
        RowCase { 32, 8, 32, 32 }, RowCase { 33, 1, 32, 8 }, RowCase { 33, 4, 32, 20 },
        RowCase { 3, 24, 32, 12 }, RowCase { 1, 1, 32, 4 }, RowCase { 0, 8, 32, 0 },
        RowCase { 20, 4, 32, 12 }, RowCase { 256, 32, 32, 1024 }, RowCase { 3, 1, 8, 1 },
        RowCase { 9, 1, 16, 2 }, RowCase { 5, 24, 8, 15 }),
    [](const auto &test) { return Name(test.param); });

// --- header rules --------------------------------------------------------------------------

namespace {

// Cases call it with width, height and bit count, as in SectionHeader(8, -4, 24).
constexpr auto SectionHeader = &raster::BitmapInfoHeader::Uncompressed;

using Factory = std::function<raster::HBitmap()>;

// Creation is deferred so each run of a case makes a new bitmap, which the test holds in a
// UniqueBitmap.
Factory Device(
    std::int32_t width, std::int32_t height, std::uint16_t planes = 1, std::uint16_t bits = 32)
{
    return [=] { return raster::CreateBitmap(width, height, planes, bits); };
}

Factory Section(raster::BitmapInfoHeader header, std::array<std::uint32_t, 3> masks = {})
{
    return [=] { return raster::CreateDIBSection(header, {}, masks); };
}

// Works on a copy, so a case can change one field inline without a named variable.
raster::BitmapInfoHeader With(
    raster::BitmapInfoHeader h, const std::function<void(raster::BitmapInfoHeader &)> &change)
{
    change(h);
    return h;
}

constexpr std::array<std::uint32_t, 3> kMasks32 { 0xFF0000, 0xFF00, 0xFF };
constexpr std::array<std::uint32_t, 3> kMasks16 { 0xF800, 0x07E0, 0x001F };

// request is the colour count asked for. width through clrUsed are the header expected back.
// imageSize is both biSizeImage and the image size from GetDIBSizes. infoSize is the header plus
// its colour table or masks.
struct HeaderCase
{
    std::string name;
    Factory make;
    std::int32_t request;
    std::int32_t width, height;
    std::uint16_t bitCount;
    std::uint32_t compression;
    std::uint32_t clrUsed;
    std::int32_t imageSize, infoSize;
};

std::string CaseName(const ::testing::TestParamInfo<HeaderCase> &info)
{
    return info.param.name;
}
void PrintTo(const HeaderCase &c, std::ostream *out)
{
    *out << c.name;
}

class HeaderRules : public RecordingParamTest<HeaderCase>
{
};

} // namespace

TEST_P(HeaderRules, DescribeTheCopy)
{
    const auto &c = GetParam();
    raster::UniqueBitmap bitmap(c.make());
    ASSERT_TRUE(bitmap);

    raster::BitmapInfoHeader header;
    ASSERT_TRUE(InitializeBitmapInfoHeader(bitmap.get(), header, c.request));
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, c.width);
    EXPECT_EQ(header.biHeight, c.height);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, c.bitCount);
    EXPECT_EQ(header.biCompression, c.compression);
    EXPECT_EQ(header.biSizeImage, static_cast<std::uint32_t>(c.imageSize));
    EXPECT_EQ(header.biClrUsed, c.clrUsed);

    // Starting at -1 shows that both outputs were written.
    std::int32_t infoSize = -1, imageSize = -1;
    ASSERT_TRUE(GetDIBSizes(bitmap.get(), infoSize, imageSize, c.request));
    EXPECT_EQ(infoSize, c.infoSize);
    EXPECT_EQ(imageSize, c.imageSize);

    // Buffers of exactly those sizes take the whole copy, and nothing lands behind them.
    constexpr std::size_t kGuard = 32;
    std::vector<std::uint8_t> info(static_cast<std::size_t>(infoSize) + kGuard, 0xA5);
    std::vector<std::uint8_t> bits(static_cast<std::size_t>(imageSize) + kGuard, 0xA5);
    EXPECT_TRUE(GetDIB(bitmap.get(), raster::HPalette::Null,
        std::span(info).first(static_cast<std::size_t>(infoSize)),
        std::span(bits).first(static_cast<std::size_t>(imageSize)), c.request));
    EXPECT_TRUE(
        std::all_of(info.end() - kGuard, info.end(), [](std::uint8_t b) { return b == 0xA5; }));
    EXPECT_TRUE(
        std::all_of(bits.end() - kGuard, bits.end(), [](std::uint8_t b) { return b == 0xA5; }));
    // The first 40 bytes of the copied info block must decode to the header built above.
    EXPECT_EQ(raster::BitmapInfoHeader::Load(std::span(info).first<40>()), header)
        << "the info block starts with the same header";
    // A successful run reports nothing.
    EXPECT_TRUE(recording.messages.empty());
}

// Request 2 gives 1 bit, 16 gives 4 bits, 256 gives 8 bits, and 0 keeps the bitmap's own depth.
// The info size is 40 plus 4 bytes per table entry (48, 104 or 1064), 40 alone at 24 or 32 bits,
// or 52 with three 4-byte masks. For example, 32 rows of 4 bytes at 1 bit give 128.
INSTANTIATE_TEST_SUITE_P(Cases, HeaderRules,
    ::testing::Values(
        // A 32 x 32 screen-format bitmap at each request.
        HeaderCase { "Device32x32Request2", Device(32, 32), 2, 32, 32, 1, 0, 0, 128, 48 },
        HeaderCase { "Device32x32Request16", Device(32, 32), 16, 32, 32, 4, 0, 0, 512, 104 },
        HeaderCase { "Device32x32Request256", Device(32, 32), 256, 32, 32, 8, 0, 0, 1024, 1064 },
        HeaderCase { "Device32x32Request0", Device(32, 32), 0, 32, 32, 32, 0, 0, 4096, 40 },
        // Width 33: 20-byte rows at 4 bits, 8-byte rows at 1 bit.
        HeaderCase { "Width33Request16", Device(33, 5), 16, 33, 5, 4, 0, 0, 100, 104 },
        HeaderCase { "Width33Request2", Device(33, 5), 2, 33, 5, 1, 0, 0, 40, 48 },
        // The mask of an icon.
        HeaderCase { "MaskRequest2", Device(32, 32, 1, 1), 2, 32, 32, 1, 0, 0, 128, 48 },
        // Several planes: one plane of their product.
        HeaderCase { "FourPlanesOfOneBit", Device(32, 32, 4, 1), 0, 32, 32, 4, 0, 0, 512, 104 },
        HeaderCase { "ThreePlanesOfEightBits", Device(16, 16, 3, 8), 0, 16, 16, 24, 0, 0, 768, 40 },
        HeaderCase { "TwoPlanesOfSixteenBits", Device(8, 8, 2, 16), 0, 8, 8, 32, 0, 0, 256, 40 },
        HeaderCase { "SectionWithThreePlanes", Section(With(SectionHeader(8, 8, 8), [](auto &h) { h.biPlanes = 3; })),
            0, 8, 8, 8, 0, 0, 64, 1064 },
        // Colour masks behind the header.
        HeaderCase { "Bitfields32", Section(With(SectionHeader(8, 4, 32), [](auto &h) { h.biCompression = 3; }), kMasks32),
            0, 8, 4, 32, 3, 0, 128, 52 },
        HeaderCase { "Bitfields16", Section(With(SectionHeader(8, 4, 16), [](auto &h) { h.biCompression = 3; }), kMasks16),
            0, 8, 4, 16, 3, 0, 64, 52 },
        HeaderCase { "Bitfields32AtRequest16",
            Section(With(SectionHeader(8, 4, 32), [](auto &h) { h.biCompression = 3; }), kMasks32), 16, 8, 4, 4, 0, 0, 16,
            104 },
        // Negative height: the image size counts its magnitude.
        HeaderCase { "TopDownRequest0", Section(SectionHeader(8, -4, 24)), 0, 8, -4, 24, 0, 0, 96, 40 },
        HeaderCase { "TopDownRequest256", Section(SectionHeader(8, -4, 24)), 256, 8, -4, 8, 0, 0, 32, 1064 },
        // A section's own image size stays at its own depth...
        HeaderCase { "SectionOwnImageSize",
            Section(With(SectionHeader(32, 32, 8), [](auto &h) { h.biSizeImage = 5000; })), 0, 32, 32, 8, 0, 0, 5000, 1064 },
        HeaderCase { "SectionOwnImageSizeExact",
            Section(With(SectionHeader(32, 32, 8), [](auto &h) { h.biSizeImage = 1024; })), 0, 32, 32, 8, 0, 0, 1024, 1064 },
        // ...but never one too small for the rows,
        HeaderCase { "SectionImageSizeTooSmall",
            Section(With(SectionHeader(32, 32, 8), [](auto &h) { h.biSizeImage = 100; })), 0, 32, 32, 8, 0, 0, 1024, 1064 },
        // and at another depth the fields of the old depth give way.
        HeaderCase { "SectionAtAnotherDepth",
            Section(With(SectionHeader(32, 32, 8), [](auto &h) {
                // These values fit the section's 8-bit depth; at request 16 they are replaced by
                // 512 and 0.
                h.biSizeImage = 5000;
                h.biClrUsed = 16;
                h.biClrImportant = 16;
            })),
            16, 32, 32, 4, 0, 0, 512, 104 },
        HeaderCase { "SmallSectionToMoreBits",
            Section(With(SectionHeader(32, 32, 1), [](auto &h) { h.biSizeImage = 128; })), 256, 32, 32, 8, 0, 0, 1024, 1064 },
        HeaderCase { "SectionKeepsColourCountAtItsDepth",
            Section(With(SectionHeader(4, 4, 8), [](auto &h) { h.biClrUsed = 16; })), 0, 4, 4, 8, 0, 16, 16, 1064 },
        HeaderCase { "OnePixel", Device(1, 1), 16, 1, 1, 4, 0, 0, 4, 104 }),
    CaseName);

// Fields other than the size fields are zeroed, even when the caller set them beforehand.
TEST_F(RecordingTest, DeviceBitmapHeaderHasOnlyItsSizeFields)
{
    raster::UniqueBitmap bitmap(raster::CreateCompatibleBitmap(7, 3));
    raster::BitmapInfoHeader header;
    header.biXPelsPerMeter = 99;
    header.biClrImportant = 5;
    ASSERT_TRUE(InitializeBitmapInfoHeader(bitmap.get(), header, 16));
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biYPelsPerMeter, 0);
    EXPECT_EQ(header.biClrImportant, 0u);
}

// A section keeps its own pixels-per-metre, unlike the device bitmap above, where they come out 0.
TEST_F(RecordingTest, SectionBringsItsResolution)
{
    auto h = SectionHeader(4, 4, 24);
    h.biXPelsPerMeter = 2835;
    h.biYPelsPerMeter = 1417;
    raster::UniqueBitmap section(raster::CreateDIBSection(h));
    raster::BitmapInfoHeader header;
    ASSERT_TRUE(InitializeBitmapInfoHeader(section.get(), header, 16));
    EXPECT_EQ(header.biXPelsPerMeter, 2835);
    EXPECT_EQ(header.biYPelsPerMeter, 1417);
}

// --- failures ------------------------------------------------------------------------------

namespace {

// The three handles are null, one already deleted, and a made-up value.
std::vector<raster::HBitmap> BadHandles()
{
    const auto deleted = raster::CreateCompatibleBitmap(4, 4);
    raster::DeleteObject(deleted);
    return { raster::HBitmap::Null, deleted, static_cast<raster::HBitmap>(0xFFFFFFFEu) };
}

} // namespace

// Each of the three calls fails, and each adds one "Invalid Bitmap" message. The header keeps its
// old width, both sizes come back 0, and neither buffer is touched.
TEST_F(RecordingTest, InvalidBitmapIsReportedAndNothingIsSized)
{
    for (const auto bad : BadHandles()) {
        recording.messages.clear();
        raster::BitmapInfoHeader header;
        header.biWidth = 77;
        EXPECT_FALSE(InitializeBitmapInfoHeader(bad, header, 16));
        EXPECT_EQ(header.biWidth, 77) << "the header is not filled";
        std::int32_t infoSize = -1, imageSize = -1;
        EXPECT_FALSE(GetDIBSizes(bad, infoSize, imageSize, 256));
        EXPECT_EQ(infoSize, 0);
        EXPECT_EQ(imageSize, 0);
        std::vector<std::uint8_t> info(1064, 0x5A), bits(1024, 0x5A);
        EXPECT_FALSE(GetDIB(bad, raster::HPalette::Null, info, bits, 256));
        EXPECT_TRUE(
            std::all_of(info.begin(), info.end(), [](std::uint8_t b) { return b == 0x5A; }));
        EXPECT_TRUE(
            std::all_of(bits.begin(), bits.end(), [](std::uint8_t b) { return b == 0x5A; }));
        EXPECT_EQ(recording.messages, std::vector<std::string>(3, "Invalid Bitmap"));
    }
}

class BadColourRequests : public RecordingParamTest<std::int32_t>
{
};

// Only 0, 2, 16 and 256 are accepted, so a depth such as 4 or 8 given as a count is refused too.
// The refusal is an exception with no recorded message.
TEST_P(BadColourRequests, AreRefused)
{
    raster::UniqueBitmap bitmap(raster::CreateCompatibleBitmap(4, 4));
    raster::BitmapInfoHeader header;
    std::int32_t infoSize = 0, imageSize = 0;
    std::vector<std::uint8_t> info(1064), bits(4096);
    EXPECT_THROW(
        (void)InitializeBitmapInfoHeader(bitmap.get(), header, GetParam()), std::invalid_argument);
    EXPECT_THROW(
        (void)GetDIBSizes(bitmap.get(), infoSize, imageSize, GetParam()), std::invalid_argument);
    EXPECT_THROW((void)GetDIB(bitmap.get(), raster::HPalette::Null, info, bits, GetParam()),
        std::invalid_argument);
    EXPECT_TRUE(recording.messages.empty());
}

INSTANTIATE_TEST_SUITE_P(Requests, BadColourRequests,
    ::testing::Values(1, 3, 4, 8, 24, 32, 255, 257, 65536, -2), NumberNames("colours"));

// At request 16 a 32 x 32 copy needs 104 info bytes and 512 image bytes, so 511 fails. With 512,
// an info buffer of 39 bytes still fails, one short of the header alone.
TEST_F(RecordingTest, GetDIBRefusesTooSmallBuffers)
{
    raster::UniqueBitmap bitmap(raster::CreateCompatibleBitmap(32, 32));
    std::vector<std::uint8_t> info(104), bits(511);
    EXPECT_FALSE(GetDIB(bitmap.get(), raster::HPalette::Null, info, bits, 16));
    std::vector<std::uint8_t> shortInfo(39);
    bits.resize(512);
    EXPECT_FALSE(GetDIB(bitmap.get(), raster::HPalette::Null, shortInfo, bits, 16));
}

// At request 256 the 2-pixel row is padded to 4 bytes. Table entry i starts at 40 + 4 * i in blue,
// green, red order. The set pixel matches entry 1 of the given palette and is stored as index 1.
TEST_F(RecordingTest, GetDIBUsesAGivenPaletteAndPutsTheOldOneBack)
{
    raster::UniqueBitmap bitmap(raster::CreateCompatibleBitmap(2, 1));
    raster::SetPixel(bitmap.get(), 0, 0, 0x0A0B0C);
    const std::array<raster::Rgb, 2> entries { raster::Rgb { 255, 255, 255 },
        raster::Rgb { 10, 11, 12 } };
    raster::UniquePalette palette(raster::CreatePalette(entries));
    std::vector<std::uint8_t> info(1064), bits(4);
    ASSERT_TRUE(GetDIB(bitmap.get(), palette.get(), info, bits, 256));
    EXPECT_EQ(info[40 + 4 + 2], 10) << "entry 1 red";
    EXPECT_EQ(bits[0], 1);
    // Without a palette the copy takes the halftone table again.
    ASSERT_TRUE(GetDIB(bitmap.get(), raster::HPalette::Null, info, bits, 256));
    // This checks only the first byte of entry 255 of the table used when no palette is given.
    EXPECT_EQ(info[40 + 4 * 255], 255);
}
