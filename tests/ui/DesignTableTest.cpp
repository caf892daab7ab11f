// The window against its design table: every row of the table is a control of the window,
// under the row's parent, with the row's bounds, caption, tooltip, choice and glyph.
#include "FormFixture.h"
#include "Hints.h"

#include "design/MainForm.h"

#include <QAbstractButton>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

namespace design {

void PrintTo(const Control &control, std::ostream *out)
{
    *out << control.name;
}

} // namespace design

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsOfKind(QWidget *control, design::Kind kind)
{
    switch (kind) {
    case design::Kind::Panel:
        return qobject_cast<QFrame *>(control) && !qobject_cast<QLabel *>(control);
    case design::Kind::ListView:
        return qobject_cast<ListView *>(control) != nullptr;
    case design::Kind::StatusBar:
        return qobject_cast<QStatusBar *>(control) != nullptr;
    case design::Kind::Label:
    case design::Kind::Image:
        return qobject_cast<QLabel *>(control) != nullptr;
    case design::Kind::GroupBox:
        return qobject_cast<QGroupBox *>(control) != nullptr;
    case design::Kind::RadioButton:
        return qobject_cast<QRadioButton *>(control) != nullptr;
    case design::Kind::SpeedButton:
        return qobject_cast<SpeedButton *>(control) != nullptr;
    }
    return false;
}

QString Caption(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        return button->text();
    if (auto *label = qobject_cast<QLabel *>(control))
        return label->text();
    if (auto *box = qobject_cast<QGroupBox *>(control))
        return box->title();
    return {};
}

class DesignTableTest : public FormTest, public ::testing::WithParamInterface<design::Control>
{
};

TEST_P(DesignTableTest, WindowHasTheRowsControl)
{
    const design::Control &row = GetParam();
    QWidget *control = Form().findChild<QWidget *>(Text(row.name));
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(IsOfKind(control, row.kind));
    if (row.parent == design::kFormName) {
        EXPECT_EQ(control->parentWidget(), &Form());
    } else {
        EXPECT_EQ(control->parentWidget()->objectName(), Text(row.parent));
    }

    // FormCreate sizes the preview panel, and with it the picture inside, to the system's icon
    // size and centres it in the top panel, so their design bounds do not hold once the window
    // is made (the test of FormCreate checks where they go instead).
    const bool boundsSetByFormCreate = row.name == "Panel2" || row.parent == "Panel2";
    if (!boundsSetByFormCreate) {
        EXPECT_EQ(control->geometry(),
            QRect(Scaled(row.left), Scaled(row.top), Scaled(row.width), Scaled(row.height)));
    }

    EXPECT_EQ(Caption(control), Text(row.text));
    // Controls without a hint of their own show their parent's.
    EXPECT_EQ(
        control->toolTip(), row.hint.empty() ? QString() : ui::ToolTipFromHint(Text(row.hint)));

    if (auto *panel = qobject_cast<QFrame *>(control); panel && row.kind == design::Kind::Panel) {
        EXPECT_EQ(panel->frameShape(), QFrame::Panel);
        EXPECT_EQ(panel->frameShadow(),
            row.bevel == design::Bevel::Raised ? QFrame::Raised : QFrame::Sunken);
    }
    if (row.kind == design::Kind::RadioButton) {
        EXPECT_EQ(qobject_cast<QAbstractButton *>(control)->isChecked(), row.checked);
    }
    if (auto *button = qobject_cast<SpeedButton *>(control)) {
        EXPECT_EQ(button->Spacing(), row.glyphSpacing);
        // The glyph is its resource's picture, with the background colour made transparent.
        const QImage drawn
            = QImage(QStringLiteral(":/") + Text(row.glyph).toLower() + QStringLiteral(".xpm"))
                  .convertToFormat(QImage::Format_ARGB32);
        const QImage glyph = button->Glyph().toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_FALSE(drawn.isNull());
        ASSERT_EQ(glyph.size(), drawn.size());
        int mismatches = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb shown = glyph.pixel(x, y);
                mismatches += qAlpha(shown) != 0 && shown != drawn.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Design, DesignTableTest, ::testing::ValuesIn(design::kControls),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
