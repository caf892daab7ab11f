#include "Hints.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct HintCase
{
    const char *hint;
    const char *tooltip;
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
    ::testing::Values(HintCase { "Reload system images|", "Reload system images" },
        HintCase { "a \rb|", "a \nb" }, HintCase { "one|two|three", "one" },
        HintCase { "no bar", "no bar" }, HintCase { "|long only", "" },
        HintCase { "\r\r|", "\n\n" }, HintCase { "", "" }));

TEST(SetHint, GivesTheTooltipAndItsDuration)
{
    QWidget widget;
    ui::SetHint(&widget, QStringLiteral("Save\rit|more"));
    EXPECT_EQ(widget.toolTip(), QStringLiteral("Save\nit"));
    EXPECT_EQ(widget.toolTipDuration(), 2500);
}

} // namespace
