/*
 * Checks ui::DesignScale, which multiplies a design value by the ratio of a text height to
 * kDesignTextHeight and rounds to the nearest pixel. Thirteen is the design height here, since the
 * first case leaves 551 unchanged. A text height of zero or below leaves the design value as it
 * is. The second test builds the scale from a QFont rather than a number.
 */
#include "DesignScale.h"

#include <QFont>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <string>

namespace {

// One case: the text height given to DesignScale, the design value, and the pixel value it must
// become.
struct ScaleCase
{
    int textHeight;
    int design;
    int scaled;
};

// Test names may hold only letters, digits and underscores, so a minus sign is spelled out: {16,
// -7} becomes "height16_designminus7".
std::string Name(const ScaleCase &c)
{
    const auto number = [](int value) {
        return value < 0 ? "minus" + std::to_string(-value) : std::to_string(value);
    };
    return "height" + number(c.textHeight) + "_design" + number(c.design);
}

class DesignScaleTest : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(DesignScaleTest, RoundsToTheNearestPixel)
{
    EXPECT_EQ(ui::DesignScale(GetParam().textHeight).Scaled(GetParam().design), GetParam().scaled);
}

INSTANTIATE_TEST_SUITE_P(Values, DesignScaleTest,
    ::testing::Values(ScaleCase { 13, 551, 551 }, // the design height changes nothing
        ScaleCase { 13, 0, 0 }, ScaleCase { 13, -1, -1 }, ScaleCase { 15, 551, 636 }, // 635.77
        ScaleCase { 15, 85, 98 }, // 98.08
        ScaleCase { 14, 6, 6 }, // 6.46
        ScaleCase { 14, 7, 8 }, // 7.54
        ScaleCase { 14, 75, 81 }, // 80.77: the icon view's cell width
        ScaleCase { 11, 75, 63 }, // 63.46
        ScaleCase { 16, -7, -9 }, // -8.62
        ScaleCase { 14, -6, -6 }, // -6.46
        ScaleCase { 0, 42, 42 }, // no text height: the design as it is
        ScaleCase { -5, 42, 42 }),
    [](const auto &test) { return Name(test.param); });

TEST(DesignScale, TakesTheTextHeightOfAFont)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(20);
    const int height = QFontMetrics(font).height();
    // At the design height the two checks below would pass for any scale, so the font must really
    // differ from it.
    ASSERT_NE(height, ui::DesignScale::kDesignTextHeight);
    EXPECT_EQ(ui::DesignScale(font).TextHeight(), height);
    EXPECT_EQ(ui::DesignScale(font).Scaled(ui::DesignScale::kDesignTextHeight), height);
}

} // namespace
