// The window's captions in the face that stands in for the design font: the same text height
// as the design, so the layout keeps its scale, and narrow enough that no caption is cut.
#include "FormFixture.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

namespace {

const QString kCondensed = QStringLiteral("DejaVu Sans Condensed");

class CaptionFitTest : public FormTest
{
protected:
    void SetUp() override
    {
        if (!QFontDatabase::families().contains(kCondensed))
            GTEST_SKIP() << "fonts-dejavu-extra is not installed";
        FormTest::SetUp();
    }

    // Dark pixels of `widget` inside `area`.
    static int Ink(QWidget *widget, const QRect &area)
    {
        const QImage shot = widget->grab().toImage();
        int count = 0;
        for (int y = area.top(); y <= area.bottom() && y < shot.height(); ++y) {
            for (int x = area.left(); x <= area.right() && x < shot.width(); ++x)
                count += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
        }
        return count;
    }
};

TEST_F(CaptionFitTest, DesignFontIsTheCondensedFaceAtTheDesignTextHeight)
{
    EXPECT_EQ(QFontInfo(Form().font()).family(), kCondensed);
    EXPECT_EQ(QFontMetrics(Form().font()).height(), 13);
    // Nothing is scaled: the top bar keeps its design height.
    EXPECT_EQ(Form().Panel1->height(), 85);
}

TEST_F(CaptionFitTest, RadioCaptionsFitBesideTheirCircles)
{
    for (QRadioButton *radio : { Form().RBtnLargeIcon, Form().RBtnSmallIcon, Form().RBtn4bit,
             Form().RBtn8bit, Form().RBtn24bit }) {
        SCOPED_TRACE(radio->text().toStdString());
        QStyleOptionButton option;
        option.initFrom(radio);
        option.text = radio->text();
        const QRect room
            = radio->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, radio);
        const QRect ink = QFontMetrics(radio->font()).boundingRect(radio->text());
        EXPECT_LE(ink.width(), room.width());
        EXPECT_LE(room.right(), radio->width() - 1);
    }
}

TEST_F(CaptionFitTest, GroupAndButtonCaptionsFit)
{
    for (GroupBox *box : { Form().GroupBox1, Form().GroupBox2 }) {
        EXPECT_LT(QFontMetrics(box->font()).horizontalAdvance(box->title()), box->width())
            << box->title().toStdString();
    }
    for (SpeedButton *button : { Form().SBtnSaveBmp, Form().SBtnSaveIcon, Form().SBtnReload }) {
        EXPECT_LT(QFontMetrics(button->font()).horizontalAdvance(button->text()), button->width())
            << button->text().toStdString();
    }
}

TEST_F(CaptionFitTest, LabelShowsItsArrowOnTheSecondLine)
{
    QLabel *label = Form().Label1;
    const int line = QFontMetrics(label->font()).lineSpacing();
    ASSERT_EQ(label->size(), QSize(45, 29));
    // "Selected" above, "Image ->" below with the arrow head at the right edge, and no third
    // line starting in the space below.
    EXPECT_GT(Ink(label, QRect(0, 0, 40, line)), 0);
    EXPECT_GT(Ink(label, QRect(label->width() - 5, line, 5, line)), 0);
    EXPECT_EQ(Ink(label, QRect(0, 2 * line, label->width(), label->height() - 2 * line)), 0);
}

} // namespace
