// What assistive technologies and keyboard users get from the main window: a name for every
// control, read through Qt's accessibility interfaces, and the keyboard paths through the list
// and the choices.
#include "FormFixture.h"
#include "SaveDialog.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// One expected accessible name and role for the widget whose objectName is `control`.
struct NameCase
{
    const char *control;
    const char *name;
    QAccessible::Role role;
};

// gtest prints a parameter with this in failure messages, which then show the control's name
// instead of raw bytes.
void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.control;
}

class AccessibleNameTest : public FormTest, public ::testing::WithParamInterface<NameCase>
{
};

TEST_P(AccessibleNameTest, EveryControlHasAName)
{
    // findChild searches all descendants by objectName, so controls inside the panels and group
    // boxes are found too.
    QWidget *control = Form().findChild<QWidget *>(QString::fromLatin1(GetParam().control));
    ASSERT_NE(control, nullptr);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr);
    // The name is read through QAccessible, as assistive tools read it, not from the widget's
    // accessibleName property.
    EXPECT_EQ(accessible->text(QAccessible::Name), QString::fromUtf8(GetParam().name));
    EXPECT_EQ(accessible->role(), GetParam().role);
}

// The object names are already valid identifiers, so they serve as the test names unchanged.
INSTANTIATE_TEST_SUITE_P(Controls, AccessibleNameTest,
    ::testing::Values(NameCase { "ListView1", "Image list", QAccessible::List },
        NameCase { "Panel1", "Selection and commands", QAccessible::Border },
        NameCase { "StatusBar1", "Status bar", QAccessible::StatusBar },
        NameCase { "SBtnSaveBmp", "Save as BMP", QAccessible::Button },
        NameCase { "Label1", "Selected Image ->", QAccessible::StaticText },
        NameCase { "SBtnReload", "Reload", QAccessible::Button },
        NameCase { "GroupBox1", "Image Size", QAccessible::Grouping },
        NameCase { "RBtnLargeIcon", "Large", QAccessible::RadioButton },
        NameCase { "RBtnSmallIcon", "Small", QAccessible::RadioButton },
        NameCase { "GroupBox2", "Color Depth", QAccessible::Grouping },
        NameCase { "RBtn4bit", "16-color", QAccessible::RadioButton },
        NameCase { "RBtn8bit", "256-color", QAccessible::RadioButton },
        NameCase { "SBtnSaveIcon", "Save sa ICO", QAccessible::Button },
        NameCase { "Panel2", "Preview frame", QAccessible::Border },
        NameCase { "Image1", "Preview", QAccessible::StaticText },
        NameCase { "RBtn24bit", "High color", QAccessible::RadioButton }),
    [](const auto &p) { return std::string(p.param.control); });

TEST_F(FormTest, EveryChildWidgetOfTheWindowIsNamed)
{
    // Catches a control added later without a name. Qt's own inner parts (the list's
    // viewport and scroll bars, the status bar's size grip) are named by Qt.
    for (QWidget *child : Form().findChildren<QWidget *>()) {
        // Unnamed widgets and those whose names start with "qt_" are skipped, so only widgets
        // given a name are checked.
        if (child->objectName().isEmpty() || child->objectName().startsWith(u"qt_"))
            continue;
        EXPECT_FALSE(child->accessibleName().isEmpty()) << child->objectName().toStdString();
    }
}

TEST_F(FormTest, CommandsDescribeThemselvesWithTheirTooltips)
{
    // Read as the accessible Description, so the tooltip text including its line breaks must match
    // exactly.
    QAccessibleInterface *save = QAccessible::queryAccessibleInterface(Form().SBtnSaveIcon);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->text(QAccessible::Description),
        QStringLiteral("Save the selected image \nto an icon file \n(in 16- or 256-Color)"));
}

// --- keyboard ----------------------------------------------------------------------------------

TEST_F(FormTest, ArrowKeysInTheListSelectPictures)
{
    Activate();
    Form().ListView1->setFocus();
    ASSERT_TRUE(Form().ListView1->hasFocus());
    // The first Right from no selection is only required to select some picture, not a particular
    // index.
    QTest::keyClick(Form().ListView1, Qt::Key_Right);
    const int first = Form().ListView1->Selected();
    ASSERT_GE(first, 0);
    QTest::keyClick(Form().ListView1, Qt::Key_Right);
    EXPECT_EQ(Form().ListView1->Selected(), first + 1);
    QTest::keyClick(Form().ListView1, Qt::Key_End);
    // End goes to the last index, kFixturePictures - 1; Home goes back to 0.
    EXPECT_EQ(Form().ListView1->Selected(), kFixturePictures - 1);
    QTest::keyClick(Form().ListView1, Qt::Key_Home);
    EXPECT_EQ(Form().ListView1->Selected(), 0);

    // A picture chosen from the keyboard is the one the save commands write.
    QTest::keyClick(Form().ListView1, Qt::Key_Right);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keyboard.bmp"));
    // The hook answers the save dialog with `path` and accepts. It is reset to empty straight
    // after the click so that later tests get the real dialog.
    SaveDialog::SetAnswerForTesting([path](SaveDialog &dialog) {
        dialog.FileName = path;
        return true;
    });
    Form().SBtnSaveBmpClick();
    SaveDialog::SetAnswerForTesting({});
    const QImage saved(path);
    ASSERT_FALSE(saved.isNull());
    EXPECT_EQ(saved.pixel(16, 16), qRgb(255, 0, 0)); // picture 1, the red folder
}

TEST_F(FormTest, ShiftTabGoesBackThroughTheCheckedButtons)
{
    Activate();
    Form().ListView1->setFocus();
    // Presses Shift+Tab on whatever widget has focus and returns the widget that receives it next.
    const auto backTab = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        return QApplication::focusWidget();
    };
    // Going back from the list reaches only the checked button of each group (8-bit depth, then
    // Large size) before wrapping round to the list.
    EXPECT_EQ(backTab(), Form().RBtn8bit);
    EXPECT_EQ(backTab(), Form().RBtnLargeIcon);
    EXPECT_EQ(backTab(), Form().ListView1);
}

TEST_F(FormTest, ArrowKeysChangeTheDepthAndClearTheSelection)
{
    Activate();
    PressItem(1);
    ASSERT_EQ(Form().ListView1->Selected(), 1);
    Form().RBtn8bit->setFocus();
    // Down moves both the check and the focus to the next depth button. The change also clears the
    // selection and the preview.
    QTest::keyClick(Form().RBtn8bit, Qt::Key_Down);
    EXPECT_TRUE(Form().RBtn24bit->isChecked());
    EXPECT_TRUE(Form().RBtn24bit->hasFocus());
    EXPECT_EQ(Form().ListView1->Selected(), -1);
    EXPECT_TRUE(Preview().isNull());

    // Each Up moves one button back, 24-bit to 8-bit to 4-bit, with the focus following the check.
    QTest::keyClick(Form().RBtn24bit, Qt::Key_Up);
    QTest::keyClick(Form().RBtn8bit, Qt::Key_Up);
    EXPECT_TRUE(Form().RBtn4bit->isChecked());

    // The newly checked button is the group's tab stop.
    Form().ListView1->setFocus();
    // The first Tab lands on the size group's checked button and the second on the depth group's,
    // now 4-bit.
    QTest::keyClick(Form().ListView1, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Form().RBtn4bit);
}

TEST_F(FormTest, SpaceOnTheCheckedButtonChangesNothing)
{
    Activate();
    PressItem(1);
    // An unchanged cacheKey afterwards shows that the preview image was not replaced.
    const qint64 shown = Preview().cacheKey();
    for (QRadioButton *radio : { Form().RBtn8bit, Form().RBtnLargeIcon }) {
        radio->setFocus();
        QTest::keyClick(radio, Qt::Key_Space);
        EXPECT_TRUE(radio->isChecked());
    }
    EXPECT_EQ(Form().ListView1->Selected(), 1);
    EXPECT_EQ(Preview().cacheKey(), shown);
    // An unchanged item count shows that pressing Space did not reload the list.
    EXPECT_EQ(Items().Count(), kFixturePictures);
}

} // namespace
