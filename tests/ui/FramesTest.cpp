// The main window as it is painted: the group boxes' frames run clear of their radio buttons
// with the top line through the caption, the panels show one-pixel bevels, and the speed
// buttons' captions sit the designed gap below their glyphs.
#include "FormFixture.h"

#include <QFontMetrics>
#include <QRadioButton>
#include <QSizeGrip>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace {

// What `widget` paints itself, without its child controls, over its background colour.
QImage OwnPainting(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(widget->palette().color(QPalette::Window));
    widget->render(&image, {}, {}, QWidget::RenderFlags());
    return image;
}

// Pixels of `image` inside `area` that are not the background colour.
int Marks(const QImage &image, const QRect &area, QRgb background)
{
    int count = 0;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += image.pixel(x, y) != background ? 1 : 0;
    }
    return count;
}

class GroupBoxFrameTest : public FormTest, public ::testing::WithParamInterface<const char *>
{
protected:
    GroupBox *Box() { return Form().findChild<GroupBox *>(QString::fromLatin1(GetParam())); }
};

TEST_P(GroupBoxFrameTest, NoFramePixelFallsInsideARadioButton)
{
    GroupBox *box = Box();
    ASSERT_NE(box, nullptr);
    const QImage painted = OwnPainting(box);
    const QRgb background = box->palette().color(QPalette::Window).rgb();
    const QList<QRadioButton *> radios = box->findChildren<QRadioButton *>();
    ASSERT_FALSE(radios.isEmpty());
    for (QRadioButton *radio : radios)
        EXPECT_EQ(Marks(painted, radio->geometry(), background), 0) << radio->text().toStdString();

    // The frame is there, down both sides and along the bottom.
    const int middle = box->height() / 2;
    EXPECT_GT(Marks(painted, QRect(0, middle, 2, 1), background), 0);
    EXPECT_GT(Marks(painted, QRect(box->width() - 2, middle, 2, 1), background), 0);
    EXPECT_GT(Marks(painted, QRect(box->width() / 2, box->height() - 2, 1, 2), background), 0);
}

TEST_P(GroupBoxFrameTest, TopLineRunsThroughTheMiddleOfTheCaption)
{
    GroupBox *box = Box();
    ASSERT_NE(box, nullptr);
    const QImage painted = OwnPainting(box);
    const QRgb background = box->palette().color(QPalette::Window).rgb();

    // The caption's letters: the dark pixels.
    QRect letters;
    for (int y = 0; y < painted.height(); ++y) {
        for (int x = 0; x < painted.width(); ++x) {
            if (qGray(painted.pixel(x, y)) < 80)
                letters |= QRect(x, y, 1, 1);
        }
    }
    ASSERT_FALSE(letters.isEmpty());
    ASSERT_LT(letters.right(), box->width() - 6);

    // Right of the caption, the first mark from the top is the top line.
    const int x = (letters.right() + box->width()) / 2;
    int line = -1;
    for (int y = 0; y < box->height() && line < 0; ++y) {
        if (painted.pixel(x, y) != background)
            line = y;
    }
    EXPECT_GT(line, letters.top());
    EXPECT_LT(line, letters.bottom());
    EXPECT_LE(std::abs(line - letters.center().y()), 2)
        << "line at " << line << ", letters " << letters.top() << ".." << letters.bottom();
    // The caption interrupts the line: a gap on either side of the letters.
    EXPECT_LT(Marks(painted, QRect(letters.left() - 3, line, 3, 1), background), 3);
    EXPECT_LT(Marks(painted, QRect(letters.right() + 1, line, 3, 1), background), 3);
    EXPECT_GT(Marks(painted, QRect(0, line, 3, 1), background), 0);
}

INSTANTIATE_TEST_SUITE_P(Boxes, GroupBoxFrameTest, ::testing::Values("GroupBox1", "GroupBox2"),
    [](const auto &test) { return std::string(test.param); });

// A raised bevel is light along the top and left and dark along the bottom and right; a
// lowered one the other way round. One pixel wide: the face shows right inside it.
struct BevelCase
{
    const char *panel;
    bool raised;
};

void PrintTo(const BevelCase &c, std::ostream *out)
{
    *out << c.panel;
}

class PanelBevelTest : public FormTest, public ::testing::WithParamInterface<BevelCase>
{
};

TEST_P(PanelBevelTest, IsOnePixelWideAndShadedAsDesigned)
{
    auto *panel = Form().findChild<QWidget *>(QString::fromLatin1(GetParam().panel));
    ASSERT_NE(panel, nullptr);
    const QImage painted = OwnPainting(panel);
    const int w = painted.width();
    const int h = painted.height();
    const int face = qGray(panel->palette().color(QPalette::Window).rgb());
    const int top = qGray(painted.pixel(w / 2, 0));
    const int left = qGray(painted.pixel(0, h / 2));
    const int bottom = qGray(painted.pixel(w / 2, h - 1));
    const int right = qGray(painted.pixel(w - 1, h / 2));
    if (GetParam().raised) {
        EXPECT_GT(top, bottom);
        EXPECT_GT(left, right);
        EXPECT_GE(top, face);
        EXPECT_LT(bottom, face);
    } else {
        EXPECT_LT(top, bottom);
        EXPECT_LT(left, right);
        EXPECT_LT(top, face);
        EXPECT_GE(bottom, face);
    }
    for (const QPoint inside :
        { QPoint(w / 2, 1), QPoint(1, h / 2), QPoint(w / 2, h - 2), QPoint(w - 2, h / 2) })
        EXPECT_EQ(qGray(painted.pixel(inside)), face) << inside.x() << ',' << inside.y();
}

INSTANTIATE_TEST_SUITE_P(Panels, PanelBevelTest,
    ::testing::Values(BevelCase { "Panel1", true }, BevelCase { "Panel2", false }),
    [](const auto &test) { return std::string(test.param.panel); });

// A speed button's caption starts the designed gap below its glyph.
struct GapCase
{
    const char *button;
    int gap;
};

void PrintTo(const GapCase &c, std::ostream *out)
{
    *out << c.button << " gap " << c.gap;
}

class SpeedButtonGapTest : public FormTest, public ::testing::WithParamInterface<GapCase>
{
};

TEST_P(SpeedButtonGapTest, CaptionSitsTheDesignedGapBelowTheGlyph)
{
    auto *button = Form().findChild<SpeedButton *>(QString::fromLatin1(GetParam().button));
    ASSERT_NE(button, nullptr);
    const QImage shot = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage glyph = button->Glyph().toImage().convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(glyph.isNull());

    // The glyph is centred across the button; find the row where its opaque pixels show.
    const int left = (button->width() - glyph.width()) / 2;
    const auto glyphAt = [&](int top) {
        for (int y = 0; y < glyph.height(); ++y) {
            for (int x = 0; x < glyph.width(); ++x) {
                const QRgb pixel = glyph.pixel(x, y);
                if (qAlpha(pixel) == 255 && shot.pixel(left + x, top + y) != pixel)
                    return false;
            }
        }
        return true;
    };
    int glyphTop = -1;
    for (int top = 0; top + glyph.height() <= shot.height() && glyphTop < 0; ++top) {
        if (glyphAt(top))
            glyphTop = top;
    }
    ASSERT_GE(glyphTop, 0);
    const int glyphBottom = glyphTop + glyph.height(); // first row below the glyph

    // The caption's capitals start where its line's ascent above them ends.
    int inkTop = -1;
    for (int y = glyphBottom; y < shot.height() && inkTop < 0; ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) < 80) {
                inkTop = y;
                break;
            }
        }
    }
    ASSERT_GE(inkTop, 0);
    const QFontMetrics metrics(button->font());
    const int lineTop = inkTop - (metrics.ascent() - metrics.capHeight());
    EXPECT_NEAR(lineTop - glyphBottom, GetParam().gap, 1);
}

INSTANTIATE_TEST_SUITE_P(Buttons, SpeedButtonGapTest,
    ::testing::Values(
        GapCase { "SBtnSaveBmp", 2 }, GapCase { "SBtnSaveIcon", 2 }, GapCase { "SBtnReload", 6 }),
    [](const auto &test) { return std::string(test.param.button); });

TEST_F(FormTest, StatusBarShowsASizeGrip)
{
    Form().show();
    auto *grip = Form().StatusBar1->findChild<QSizeGrip *>();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    EXPECT_EQ(grip->window(), &Form());
}

} // namespace
