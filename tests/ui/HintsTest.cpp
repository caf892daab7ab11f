/*
 * Checks that ui::ToolTipFromHint keeps the text before the first '|' and turns each '\r' into
 * '\n'. A hint without a bar is kept whole. SetHint puts the same result on a widget's tooltip.
 */
#include "Hints.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <string>

namespace {

// `label` serves only as the test's name.
struct HintCase
{
    const char *hint;
    const char *tooltip;
    const char *label;
};

class ToolTipFromHintTest : public ::testing::TestWithParam<HintCase>
{
};

TEST_P(ToolTipFromHintTest, IsTheTextBeforeTheFirstBarWithLineBreaks)
{
    EXPECT_EQ(ui::ToolTipFromHint(QString::fromUtf8(GetParam().hint)),
        QString::fromUtf8(GetParam().tooltip));
}

INSTANTIATE_TEST_SUITE_P(Hints, ToolTipFromHintTest,
    ::testing::Values(HintCase { "Reload system images|", "Reload system images", "ShortHint" },
        HintCase { "a \rb|", "a \nb", "LineBreak" },
        HintCase { "one|two|three", "one", "SeveralBars" },
        HintCase { "no bar", "no bar", "NoBar" }, HintCase { "|long only", "", "LongHintOnly" },
        HintCase { "\r\r|", "\n\n", "OnlyLineBreaks" }, HintCase { "", "", "Empty" }),
    [](const auto &test) { return std::string(test.param.label); });

TEST(SetHint, GivesTheTooltip)
{
    QWidget widget;
    // The "\r" becomes a line break and everything from the bar on is dropped.
    ui::SetHint(&widget, QStringLiteral("Save\rit|more"));
    EXPECT_EQ(widget.toolTip(), QStringLiteral("Save\nit"));
}

} // namespace
