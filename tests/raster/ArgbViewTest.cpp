// The picture view that the full-colour encoders take, and the icon mask's alpha rule.
#include "raster/ArgbView.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using raster::ArgbView;

// Stride is given in bytes: 16 bytes is four pixels, so Row(1) starts at element 4 and Row(2) at
// element 8, and each 0xDEAD sits in the padding that no row reads.
TEST(ArgbView, RowsFollowTheStrideFromTheTop)
{
    // Three pixels a row, rows four pixels apart; the last row needs no padding after it.
    const std::vector<std::uint32_t> pixels { 1, 2, 3, 0xDEAD, 4, 5, 6, 0xDEAD, 7, 8, 9 };
    const ArgbView view(pixels, 3, 3, 16);
    EXPECT_EQ(view.Width(), 3);
    EXPECT_EQ(view.Height(), 3);
    EXPECT_FALSE(view.Empty());
    EXPECT_EQ(std::vector<std::uint32_t>(view.Row(0).begin(), view.Row(0).end()),
        (std::vector<std::uint32_t> { 1, 2, 3 }));
    EXPECT_EQ(std::vector<std::uint32_t>(view.Row(2).begin(), view.Row(2).end()),
        (std::vector<std::uint32_t> { 7, 8, 9 }));
}

TEST(ArgbView, PackedRowsByDefault)
{
    const std::vector<std::uint32_t> pixels { 1, 2, 3, 4, 5, 6 };
    // With no stride given, rows are width pixels apart: at width 2, Row(1) starts at element 2
    // (value 3), and Row(2)[1] is element 5 (value 6).
    const ArgbView view(pixels, 2, 3);
    EXPECT_EQ(view.Row(1)[0], 3u);
    EXPECT_EQ(view.Row(2)[1], 6u);
    // A default-constructed view holds no pixels and reports itself empty.
    EXPECT_TRUE(ArgbView().Empty());
}

namespace {

struct BadView
{
    std::string name;
    std::size_t pixels;
    std::int32_t width, height, strideBytes;
};
void PrintTo(const BadView &c, std::ostream *out)
{
    *out << c.name;
}

class BadViews : public ::testing::TestWithParam<BadView>
{
};

} // namespace

TEST_P(BadViews, AreRefused)
{
    const auto &c = GetParam();
    const std::vector<std::uint32_t> pixels(c.pixels, 0);
    // Each case must throw invalid_argument from the constructor, and the pixel count is exactly
    // what the vector holds.
    EXPECT_THROW(ArgbView(pixels, c.width, c.height, c.strideBytes), std::invalid_argument);
}

// Worked cases: too_few_pixels is 2 by 3 at 8 bytes (2 pixels) a row, so it needs 6 pixels and
// gets 5; last_row_short has 4-pixel rows, so 2 rows of width 3 need 4 + 3 = 7 and get 6; a stride
// of 10 bytes is not a whole number of 4-byte pixels, and 4 bytes is one pixel, below width 2.
INSTANTIATE_TEST_SUITE_P(Cases, BadViews,
    ::testing::Values(BadView { "zero_width", 4, 0, 2, 8 }, BadView { "zero_height", 4, 2, 0, 8 },
        BadView { "negative_width", 4, -2, 2, 8 }, BadView { "stride_below_width", 4, 2, 2, 4 },
        BadView { "stride_not_whole_pixels", 8, 2, 2, 10 },
        BadView { "negative_stride", 4, 2, 2, -8 }, BadView { "too_few_pixels", 5, 2, 3, 8 },
        BadView { "last_row_short", 6, 3, 2, 16 }),
    [](const auto &test) { return test.param.name; });

TEST(ArgbView, MaskedOutBelowAlpha128)
{
    // Only the alpha byte decides: 0x7F is masked and 0x80 is not, whatever the colour bits are.
    EXPECT_TRUE(raster::MaskedOut(0x00FFFFFF));
    EXPECT_TRUE(raster::MaskedOut(0x7FFFFFFF));
    EXPECT_FALSE(raster::MaskedOut(0x80000000));
    EXPECT_FALSE(raster::MaskedOut(0xFF000000));
}

TEST(ArgbView, StoredArgbIsBlackOnlyWhereAlphaIsZero)
{
    // The whole value is zeroed only at alpha 0; alpha 1 already keeps every channel unchanged.
    EXPECT_EQ(raster::StoredArgb(0x00FF8040), 0u);
    EXPECT_EQ(raster::StoredArgb(0x00000000), 0u);
    EXPECT_EQ(raster::StoredArgb(0x01FF8040), 0x01FF8040u);
    EXPECT_EQ(raster::StoredArgb(0x7F010203), 0x7F010203u);
    EXPECT_EQ(raster::StoredArgb(0xFFFFFFFF), 0xFFFFFFFFu);
}
