/*
 * Drives the main window that the FormTest fixture builds, through GoogleTest and Qt Test,
 * covering its layout, the filled picture list, the preview panel, mouse presses on the list, the
 * size and depth choices, hints, the status bar and the keyboard. Tests reach the window through
 * Form(), its item model through Items() and the shown pixmap through Preview(), while helpers
 * such as Click, PressItem, Press and MakeForm send input or rebuild the window from another
 * catalogue. Many checks take Preview().cacheKey() before an action and compare it afterwards to
 * prove the pixmap was not replaced. Others set a caption to "renamed" or "mine" to prove the list
 * was not refilled. Parameterised suites turn tables of controls, buttons and click spots into one
 * test per row, each named after its row.
 */
#include "FormFixture.h"
#include "ModalCloser.h"

#include "shell/ImageCatalogue.h"
#include "shell/ImageList.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QMimeDatabase>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// --- the window and its controls ---------------------------------------------------------------

TEST_F(FormTest, WindowHasItsCaptionPlaceSizeAndIcon)
{
    EXPECT_EQ(Form().windowTitle(), QStringLiteral("GlimmerDeck  (ver1.00)"));
    // The size passes through Scaled, but the frame's top-left is compared as raw pixels.
    EXPECT_EQ(Form().size(), QSize(Scaled(551), Scaled(385)));
    EXPECT_EQ(Form().frameGeometry().topLeft(), QPoint(194, 104));
    EXPECT_FALSE(Form().windowIcon().isNull());
    // Form1 is the program-wide pointer, and it must name exactly the fixture's window.
    EXPECT_EQ(Form1, &Form());
    EXPECT_EQ(Form().font().pixelSize(), 11);
}

TEST_F(FormTest, ProgramWideReferenceFollowsTheWindow)
{
    // Resetting m_form destroys the window, and Form1 must then read null, so the window clears
    // the global reference itself; code reading Form1 after teardown would otherwise see a
    // dangling pointer.
    EXPECT_EQ(Form1, m_form.get());
    m_form.reset();
    EXPECT_EQ(Form1, nullptr);
}

// One row of the layout table: a control found by object name, the expected objectName of its
// parent widget, its geometry in unscaled units, and an optional caption.
struct ControlCase
{
    const char *name;
    const char *parent;
    int left, top, width, height;
    const char *caption; // nullptr: none to check
};

class ControlLayoutTest : public FormTest, public ::testing::WithParamInterface<ControlCase>
{
};

TEST_P(ControlLayoutTest, SitsWhereTheLayoutPutsIt)
{
    const ControlCase &c = GetParam();
    // findChild searches recursively, so radio buttons nested in the group boxes are found from
    // the form.
    auto *control = Form().findChild<QWidget *>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr);
    // An empty parent name in a row matches a parent widget whose objectName is empty.
    EXPECT_EQ(control->parentWidget()->objectName(), QString::fromLatin1(c.parent));
    EXPECT_EQ(control->geometry(),
        QRect(Scaled(c.left), Scaled(c.top), Scaled(c.width), Scaled(c.height)));
    // The caption is read from whichever of button, label or group box the control is; any other
    // type leaves it empty, so a row giving a caption for such a control fails.
    if (c.caption) {
        QString caption;
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            caption = button->text();
        else if (auto *label = qobject_cast<QLabel *>(control))
            caption = label->text();
        else if (auto *box = qobject_cast<QGroupBox *>(control))
            caption = box->title();
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
    }
}

// The name generator uses the object name, so a failing row shows up as, for example,
// Controls/ControlLayoutTest.SitsWhereTheLayoutPutsIt/Label1.
INSTANTIATE_TEST_SUITE_P(Controls, ControlLayoutTest,
    ::testing::Values(ControlCase { "Panel1", "", 0, 0, 551, 85, nullptr },
        ControlCase { "ListView1", "", 0, 85, 551, 281, nullptr },
        ControlCase { "StatusBar1", "", 0, 366, 551, 19, nullptr },
        ControlCase { "Label1", "Panel1", 8, 28, 45, 29, "Selected Image ->" },
        ControlCase { "GroupBox1", "Panel1", 120, 8, 85, 65, "Image Size" },
        ControlCase { "RBtnLargeIcon", "GroupBox1", 16, 20, 57, 17, "Large" },
        ControlCase { "RBtnSmallIcon", "GroupBox1", 16, 40, 53, 17, "Small" },
        ControlCase { "GroupBox2", "Panel1", 216, 8, 97, 65, "Color Depth" },
        ControlCase { "RBtn4bit", "GroupBox2", 12, 12, 65, 17, "16-color" },
        ControlCase { "RBtn8bit", "GroupBox2", 12, 28, 69, 17, "256-color" },
        ControlCase { "RBtn24bit", "GroupBox2", 12, 44, 69, 17, "High color" },
        ControlCase { "SBtnSaveBmp", "Panel1", 324, 14, 71, 59, "Save as BMP" },
        ControlCase { "SBtnSaveIcon", "Panel1", 396, 14, 71, 59, "Save sa ICO" },
        ControlCase { "SBtnReload", "Panel1", 468, 14, 71, 59, "&Reload" }),
    [](const auto &p) { return std::string(p.param.name); });

TEST_F(FormTest, ChoicesStartOnLargeAnd256Colours)
{
    // One choice is checked in each group: Large for the size and 256-colour for the depth.
    EXPECT_TRUE(Form().RBtnLargeIcon->isChecked());
    EXPECT_FALSE(Form().RBtnSmallIcon->isChecked());
    EXPECT_FALSE(Form().RBtn4bit->isChecked());
    EXPECT_TRUE(Form().RBtn8bit->isChecked());
    EXPECT_FALSE(Form().RBtn24bit->isChecked());
}

TEST_F(FormTest, SpeedButtonsAreFlatWithTransparentGlyphs)
{
    // Pairs each speed button with the side its glyph must have and the resource image its
    // transparency is checked against.
    const struct
    {
        SpeedButton *button;
        int glyphSide;
        QString resource;
    } buttons[] = { { Form().SBtnSaveBmp, 30, QStringLiteral(":/savebmp.xpm") },
        { Form().SBtnSaveIcon, 30, QStringLiteral(":/saveico.xpm") },
        { Form().SBtnReload, 24, QStringLiteral(":/reload.xpm") } };
    for (const auto &b : buttons) {
        SCOPED_TRACE(b.button->objectName().toStdString());
        // autoRaise gives the flat look; NoFocus keeps these buttons out of the Tab order checked
        // further down.
        EXPECT_TRUE(b.button->autoRaise());
        EXPECT_EQ(b.button->focusPolicy(), Qt::NoFocus);
        const QImage glyph = b.button->Glyph().toImage();
        ASSERT_EQ(glyph.size(), QSize(b.glyphSide, b.glyphSide));
        // Both bottom corners must be fully transparent.
        EXPECT_EQ(qAlpha(glyph.pixel(0, glyph.height() - 1)), 0);
        EXPECT_EQ(qAlpha(glyph.pixel(glyph.width() - 1, glyph.height() - 1)), 0);
        // Exactly the pixels of the bottom-left pixel's colour are transparent.
        const QImage drawn = QImage(b.resource).convertToFormat(QImage::Format_ARGB32);
        const QRgb background = drawn.pixel(0, drawn.height() - 1);
        // Counts pixels where transparency disagrees with the colour test: a background-coloured
        // pixel left opaque adds one, and so does any other pixel made transparent.
        int mismatches = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const bool clear = qAlpha(glyph.pixel(x, y)) == 0;
                mismatches += clear != (drawn.pixel(x, y) == background) ? 1 : 0;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(FormTest, FormCreateFitsThePreviewPanelToTheIconSize)
{
    ASSERT_EQ(Form().IconWidth(), 32);
    ASSERT_EQ(Form().IconHeight(), 32);
    ASSERT_EQ(Form().Panel1->height(), 85);
    // (85 - 36) / 2 truncates 24.5 to 24.
    EXPECT_EQ(Form().Panel2->geometry(), QRect(56, 24, 36, 36));
    EXPECT_EQ(Form().Image1->geometry(), QRect(1, 1, 34, 34));
    // Nothing is selected after the first fill, so there is no preview yet.
    EXPECT_TRUE(Preview().isNull());
}

// --- filling the list --------------------------------------------------------------------------

TEST_F(FormTest, LargeFillHasOneTwoLineItemPerPictureInIconView)
{
    ASSERT_EQ(Items().Count(), kFixturePictures);
    for (int i = 0; i < kFixturePictures; ++i) {
        // Each item's image index equals its row, and its caption is the row number, a carriage
        // return, then the catalogue's type name for that picture.
        EXPECT_EQ(Items().At(i).imageIndex, i);
        EXPECT_EQ(Items().At(i).caption, QString::number(i) + u'\r' + s_catalogue->At(i).typeName);
    }
    EXPECT_EQ(Items().At(0).caption, QStringLiteral("0\r") + TypeName("text/plain"));
    EXPECT_EQ(Items().At(1).caption, QStringLiteral("1\r") + TypeName("inode/directory"));
    // A picture that no type names has an empty second line.
    EXPECT_EQ(Items().At(2).caption, QStringLiteral("2\r"));
    // For display, the carriage return in a stored caption becomes a newline.
    EXPECT_EQ(Items().data(Items().index(0), Qt::DisplayRole).toString(),
        QStringLiteral("0\n") + TypeName("text/plain"));
    // After a fill, the form's TypeName holds the type name of the last picture listed.
    EXPECT_EQ(Form().TypeName(), s_catalogue->At(kFixturePictures - 1).typeName);

    EXPECT_EQ(Form().ListView1->viewMode(), QListView::IconMode);
    EXPECT_EQ(Form().ListView1->iconSize(), QSize(32, 32));
    EXPECT_EQ(Form().ListView1->selectionMode(), QAbstractItemView::SingleSelection);
    // Selected() reports -1 when no item is selected.
    EXPECT_EQ(Form().ListView1->Selected(), -1);
    const QIcon picture = Items().data(Items().index(3), Qt::DecorationRole).value<QIcon>();
    // The fixture's picture 3 is yellow at its centre, and it is drawn at the 32-pixel icon size.
    EXPECT_EQ(picture.pixmap(32, 32).toImage().pixel(16, 16), qRgb(255, 255, 0));
}

// The view hears of a fill once, at its end, and never of single items.
TEST_F(FormTest, FillReachesTheViewAsOneUpdate)
{
    // The spies record every model signal during a second fill of a form that is already filled.
    QSignalSpy resets(&Items(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&Items(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(&Items(), &QAbstractItemModel::dataChanged);
    Form().LoadImages();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(changes.count(), 0);
    // The count stays at kFixturePictures, so a fill replaces the items rather than appending to
    // them.
    EXPECT_EQ(Items().Count(), kFixturePictures);
}

// Captions of a numbered fill are made when something first asks for them, each once; a
// caption edited in place before that is the user's and stays.
TEST(ListItems, NumberedCaptionsAreMadeWhenFirstAskedFor)
{
    ListItems items;
    QSignalSpy resets(&items, &QAbstractItemModel::modelReset);
    std::vector<int> made;
    // The generator records each index it is asked for, so the order and number of calls can be
    // checked.
    items.AddNumbered(4, [&made](int i) {
        made.push_back(i);
        return QStringLiteral("%1\rtype %1").arg(i);
    });
    EXPECT_EQ(resets.count(), 1);
    ASSERT_EQ(items.Count(), 4);
    // Neither the reset nor Count() has made any caption.
    EXPECT_TRUE(made.empty());
    EXPECT_EQ(items.At(2).imageIndex, 2);
    EXPECT_EQ(items.At(2).caption, QStringLiteral("2\rtype 2"));
    EXPECT_EQ(items.data(items.index(2), Qt::DisplayRole).toString(), QStringLiteral("2\ntype 2"));
    EXPECT_EQ(items.data(items.index(1), Qt::EditRole).toString(), QStringLiteral("1\rtype 1"));
    // Trace: At(2).caption made row 2, the display read of row 2 reused it, and the edit read made
    // row 1, giving {2, 1}.
    EXPECT_EQ(made, (std::vector<int> { 2, 1 }));
    // Row 3 is edited before its caption was ever made.
    ASSERT_TRUE(items.setData(items.index(3), QStringLiteral("mine"), Qt::EditRole));
    EXPECT_EQ(items.At(3).caption, QStringLiteral("mine"));
    // The generator was never called for row 3, so the edited caption replaced the one that would
    // have been made.
    EXPECT_EQ(made, (std::vector<int> { 2, 1 }));
    // A search by caption finds what the captions would have said.
    const QModelIndexList found = items.match(
        items.index(0), Qt::DisplayRole, QStringLiteral("0\ntype"), 1, Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.front().row(), 0);
    // Clear leaves no rows, including rows whose captions were never made.
    items.Clear();
    EXPECT_EQ(items.Count(), 0);
}

// Type-ahead search and the accessible texts read the captions a fill leaves to be made.
TEST_F(FormTest, TypeAheadAndAccessibleTextsFindTheCaptions)
{
    ListView &list = *Form().ListView1;
    list.setFocus();
    // Captions begin with the row number, so typing "3" lands on row 3 without any caption having
    // been read.
    list.keyboardSearch(QStringLiteral("3"));
    EXPECT_EQ(list.currentIndex().row(), 3);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(accessible, nullptr);
    QAccessibleTableInterface *table = accessible->tableInterface();
    ASSERT_NE(table, nullptr);
    QAccessibleInterface *cell = table->cellAt(0, 0);
    ASSERT_NE(cell, nullptr);
    // The accessible cell's name is the display form of the caption, with a newline.
    EXPECT_EQ(cell->text(QAccessible::Name), QStringLiteral("0\n") + TypeName("text/plain"));
}

TEST(ListItemsUpdate, EndsAlsoWhenAnErrorLeavesTheFill)
{
    ListItems items;
    QSignalSpy resets(&items, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&items, &QAbstractItemModel::rowsInserted);
    // ListItemsUpdate works as a scope guard: the throw unwinds it, and the update still ends.
    EXPECT_THROW(
        {
            ListItemsUpdate update(items);
            items.Add(QStringLiteral("0"), 0);
            throw std::runtime_error("Out of system resources");
        },
        std::runtime_error);
    // Ending the update gives one modelReset, and the item added inside it is kept.
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(items.Count(), 1);
    // Outside an update again: the next item reaches the view by itself.
    items.Add(QStringLiteral("1"), 1);
    // With no update open, Add reports its row through rowsInserted.
    EXPECT_EQ(inserts.count(), 1);
}

TEST_F(FormTest, SmallShowsNumbersInAListViewAndLargeRestoresTheIconView)
{
    // Small switches the view to a wrapping top-to-bottom list of 16-pixel icons whose captions
    // are the bare row numbers.
    Click(Form().RBtnSmallIcon);
    ASSERT_TRUE(Form().RBtnSmallIcon->isChecked());
    EXPECT_EQ(Form().ListView1->Style(), ListView::ViewStyle::List);
    EXPECT_EQ(Form().ListView1->viewMode(), QListView::ListMode);
    EXPECT_EQ(Form().ListView1->flow(), QListView::TopToBottom);
    EXPECT_TRUE(Form().ListView1->isWrapping());
    EXPECT_EQ(Form().ListView1->iconSize(), QSize(16, 16));
    EXPECT_EQ(Captions(),
        (QStringList { QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
            QStringLiteral("3"), QStringLiteral("4") }));
    const QIcon picture = Items().data(Items().index(1), Qt::DecorationRole).value<QIcon>();
    // The decoration for small mode offers the 16-pixel size first.
    EXPECT_EQ(picture.availableSizes().value(0), QSize(16, 16));

    // Switching back refills the list with the two-line captions and 32-pixel icons.
    Click(Form().RBtnLargeIcon);
    EXPECT_EQ(Form().ListView1->viewMode(), QListView::IconMode);
    EXPECT_EQ(Form().ListView1->iconSize(), QSize(32, 32));
    EXPECT_EQ(Items().At(1).caption, QStringLiteral("1\r") + TypeName("inode/directory"));
}

TEST_F(FormTest, SizeChangeClearsThePreview)
{
    PressItem(1);
    ASSERT_FALSE(Preview().isNull());
    Click(Form().RBtnSmallIcon);
    // Changing the size clears both the preview and the selection.
    EXPECT_TRUE(Preview().isNull());
    EXPECT_EQ(Form().ListView1->Selected(), -1);
}

TEST_F(FormTest, ReloadRebuildsKeepsTheViewAndClearsThePreview)
{
    Click(Form().RBtnSmallIcon);
    PressItem(2);
    ASSERT_FALSE(Preview().isNull());
    Items().setData(Items().index(0), QStringLiteral("renamed"), Qt::EditRole);
    ASSERT_EQ(Items().At(0).caption, QStringLiteral("renamed"));

    // Reload refills the list, replacing the rename, but keeps Small: the caption is the bare
    // number, and the view stays in list mode.
    Click(Form().SBtnReload);
    EXPECT_EQ(Items().At(0).caption, QStringLiteral("0"));
    EXPECT_EQ(Items().Count(), kFixturePictures);
    EXPECT_EQ(Form().ListView1->viewMode(), QListView::ListMode);
    EXPECT_TRUE(Preview().isNull());
    EXPECT_EQ(Form().ListView1->Selected(), -1);
}

TEST_F(FormTest, ClickingTheCheckedSizeDoesNotReload)
{
    PressItem(1);
    const qint64 shown = Preview().cacheKey();
    Items().setData(Items().index(0), QStringLiteral("renamed"), Qt::EditRole);

    // Large is already checked here, so the click must neither refill the list nor replace the
    // preview.
    Click(Form().RBtnLargeIcon);
    EXPECT_TRUE(Form().RBtnLargeIcon->isChecked());
    EXPECT_EQ(Items().At(0).caption, QStringLiteral("renamed"));
    EXPECT_EQ(Preview().cacheKey(), shown);
}

TEST_F(FormTest, AltRReloads)
{
    // Activate makes the window active so that the key press reaches it; Alt+R works through the
    // "&Reload" mnemonic.
    Activate();
    Items().setData(Items().index(0), QStringLiteral("renamed"), Qt::EditRole);
    QTest::keyClick(&Form(), Qt::Key_R, Qt::AltModifier);
    // Waits up to 2000 ms for the rename to be replaced by the refill.
    EXPECT_TRUE(QTest::qWaitFor([this] { return Items().At(0).caption != u"renamed"; }, 2000));
    EXPECT_EQ(Items().At(0).caption, QStringLiteral("0\r") + TypeName("text/plain"));
}

TEST_F(FormTest, EmptyCatalogueGivesAnEmptyListAndLeftPressesDoNothing)
{
    MakeForm(s_emptyTheme->Catalogue());
    EXPECT_EQ(Items().Count(), 0);
    // Point (10, 10) hits no item in an empty list, in both sizes.
    Press(Qt::LeftButton, QPoint(10, 10));
    EXPECT_TRUE(Preview().isNull());
    Click(Form().RBtnSmallIcon);
    EXPECT_EQ(Items().Count(), 0);
    Press(Qt::LeftButton, QPoint(10, 10));
    EXPECT_TRUE(Preview().isNull());
}

TEST_F(FormTest, InstalledThemeIsListedInBothSizes)
{
    const auto system
        = shell::ImageCatalogue::ForDesktop(shell::ImageCatalogue::DefaultSearchPaths());
    MakeForm(system); // the desktop's own catalogue
    // The test needs at least one installed icon; in small mode the last caption is count minus 1,
    // for example "119" for 120 icons.
    ASSERT_GT(system->Count(), 0);
    ASSERT_EQ(Items().Count(), system->Count());
    EXPECT_EQ(Items().At(0).caption, QStringLiteral("0\r") + system->At(0).typeName);
    Click(Form().RBtnSmallIcon);
    ASSERT_EQ(Items().Count(), system->Count());
    EXPECT_EQ(Items().At(Items().Count() - 1).caption, QString::number(system->Count() - 1));
}

// The pictures kept follow what the list shows: repainting in place decodes nothing, and a
// picture scrolled far out of view is let go (read again from its file when it comes back).
TEST_F(FormTest, PicturesKeptFollowWhatTheListShows)
{
    // 1000 numbered pictures make the list far longer than the viewport, so scrolling can move
    // picture 0 well out of view.
    const auto theme = testsupport::FixtureTheme::Numbered(QStringLiteral("GdKept"), 1000, 32);
    const auto catalogue = theme->Catalogue();
    MakeForm(catalogue);
    ListView &list = *Form().ListView1;
    // repaint() paints at once, so picture 0 has been read before its file is overwritten.
    list.viewport()->repaint();
    ASSERT_EQ(catalogue->At(0).iconName, QStringLiteral("gd-sample-00000"));
    const QColor shown = catalogue->Render(0, 32).pixelColor(16, 16);
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    // Overwriting the file with red shows afterwards whether picture 0 was decoded again.
    ASSERT_TRUE(red.save(catalogue->File(0), "PNG"));
    list.viewport()->repaint();
    // Repainting in place keeps the picture already held, so the colour has not changed.
    EXPECT_EQ(catalogue->Render(0, 32).pixelColor(16, 16), shown);
    QScrollBar *bar = list.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Steps a page at a time through the whole range; going past maximum is clamped, for example
    // maximum 950 with page 100 ends by setting 1000, which becomes 950.
    for (int value = 0; value < bar->maximum() + bar->pageStep(); value += bar->pageStep()) {
        bar->setValue(value);
        list.viewport()->repaint();
    }
    bar->setValue(0);
    list.viewport()->repaint();
    // Back at the top, picture 0 is read again from its file, so it is now red.
    EXPECT_EQ(catalogue->Render(0, 32).pixelColor(16, 16), QColor(Qt::red));
}

// The icon view's first view, as the list tells the catalogue (which renders that many
// pictures ahead of the first paint): exactly the items Qt lays out within the viewport.
TEST_F(FormTest, TheFirstViewIsWhatTheIconViewShows)
{
    const auto theme = testsupport::FixtureTheme::Numbered(QStringLiteral("GdFirst"), 200, 32);
    MakeForm(theme->Catalogue());
    ListView &list = *Form().ListView1;
    const QRect area = list.viewport()->rect();
    // Counts the items whose laid-out rectangles touch the viewport, that is, the items Qt
    // actually shows.
    int shown = 0;
    for (int row = 0; row < list.model()->rowCount(); ++row)
        shown += list.visualRect(list.model()->index(row, 0)).intersects(area) ? 1 : 0;
    const QFontMetrics metrics = list.fontMetrics();
    // More than one visible item keeps the comparison from passing trivially.
    ASSERT_GT(shown, 1);
    EXPECT_EQ(
        ListView::IconsShownFirst(area.size(), metrics.height(), metrics.lineSpacing(), 32), shown);
}

// --- the preview -------------------------------------------------------------------------------

TEST_F(FormTest, LeftPressPreviewsTheSelectedPictureOnWhite)
{
    PressItem(0);
    ASSERT_EQ(Form().ListView1->Selected(), 0);
    const QImage preview = Preview().toImage();
    ASSERT_EQ(preview.size(), QSize(32, 32));
    // The preview is drawn over white, so a transparent pixel of picture 0 reads as white and its
    // opaque half as blue.
    EXPECT_EQ(preview.pixel(2, 16), qRgb(255, 255, 255)); // transparent half: white
    EXPECT_EQ(preview.pixel(28, 16), qRgb(0, 0, 255));
    // A picture as large as the system icon leaves the panel alone.
    EXPECT_EQ(Form().Panel2->geometry(), QRect(56, 24, 36, 36));

    PressItem(3);
    // A second press replaces the preview with picture 3, which is yellow at the centre.
    EXPECT_EQ(Preview().toImage().pixel(16, 16), qRgb(255, 255, 0));
}

TEST_F(FormTest, SmallPreviewHasTheSmallSize)
{
    Click(Form().RBtnSmallIcon);
    PressItem(1);
    // The preview follows the small size, and Panel2 keeps its 36-pixel size for the 16-pixel
    // picture.
    EXPECT_EQ(Preview().size(), QSize(16, 16));
    EXPECT_EQ(Form().Panel2->geometry(), QRect(56, 24, 36, 36));
}

TEST_F(FormTest, PressBesideTheItemsLeavesThePreview)
{
    PressItem(1);
    const qint64 shown = Preview().cacheKey();
    // A press on an empty spot clears the selection but leaves the preview.
    Press(Qt::LeftButton, EmptyPoint());
    EXPECT_EQ(Form().ListView1->Selected(), -1);
    EXPECT_EQ(Preview().cacheKey(), shown);
}

TEST_F(FormTest, MiddlePressLeavesThePreview)
{
    PressItem(1);
    const qint64 shown = Preview().cacheKey();
    // A middle press on an item leaves the preview of item 1.
    PressItem(3, Qt::MiddleButton);
    EXPECT_EQ(Preview().cacheKey(), shown);
}

// The list selects with the left and right buttons only: other buttons run the handler, which
// does nothing for them, and leave the selection that a save would write.
class OtherButtonPressTest : public FormTest, public ::testing::WithParamInterface<Qt::MouseButton>
{
};

TEST_P(OtherButtonPressTest, LeavesSelectionAndPreview)
{
    PressItem(1);
    const qint64 shown = Preview().cacheKey();
    // The spy records each MouseDown signal, including presses whose button the handler ignores.
    QSignalSpy presses(Form().ListView1, &ListView::MouseDown);

    PressItem(3, GetParam());
    // Pressing item 3 with another button leaves the selection on item 1.
    EXPECT_EQ(Form().ListView1->Selected(), 1);
    Press(GetParam(), EmptyPoint());
    EXPECT_EQ(Form().ListView1->Selected(), 1);

    // Both presses reach the handler, and the first signal carries the pressed button as its
    // argument.
    ASSERT_EQ(presses.count(), 2);
    EXPECT_EQ(presses.at(0).at(0).value<Qt::MouseButton>(), GetParam());
    EXPECT_EQ(Preview().cacheKey(), shown);
    EXPECT_EQ(Items().Count(), kFixturePictures);
}

INSTANTIATE_TEST_SUITE_P(Buttons, OtherButtonPressTest,
    ::testing::Values(Qt::MiddleButton, Qt::XButton1, Qt::XButton2), [](const auto &test) {
        // Names the three rows Middle, Back and Forward.
        return std::string(test.param == Qt::MiddleButton ? "Middle"
                : test.param == Qt::XButton1              ? "Back"
                                                          : "Forward");
    });

// One growth step: the side of the large pictures attached, and Panel2's geometry afterwards.
struct GrowthStep
{
    int pictureSize;
    QRect panel; // Panel2 afterwards
};

TEST_F(FormTest, PreviewPanelGrowsForLargerPicturesAndNeverShrinks)
{
    // Pictures larger than the system icon come from a large list attached at that size.
    const GrowthStep steps[] = {
        { 48, QRect(56, 16, 52, 52) },
        { 100, QRect(56, -9, 104, 104) }, // (85 - 104) / 2 truncates -9.5 to -9
        { 32, QRect(56, -9, 104, 104) },
        { 48, QRect(56, -9, 104, 104) },
    };
    for (const GrowthStep &step : steps) {
        SCOPED_TRACE(step.pictureSize);
        // The form is the new list's Qt parent, which destroys it along with the form.
        auto *large = new shell::ImageList(&Form());
        large->Attach(s_catalogue, step.pictureSize);
        Form().ListView1->SetLargeImages(large);
        // Reloading refills the list from the newly attached large pictures before item 3 is
        // pressed.
        Form().SBtnReloadClick();
        PressItem(3);
        EXPECT_EQ(Preview().size(), QSize(step.pictureSize, step.pictureSize));
        // Once Panel2 has grown to 104, the smaller 32 and 48 pictures leave it at that size.
        EXPECT_EQ(Form().Panel2->geometry(), step.panel);
    }
}

// --- mouse presses on the list -----------------------------------------------------------------

TEST_F(FormTest, EveryPressOfADoubleClickRunsTheHandler)
{
    QSignalSpy presses(Form().ListView1, &ListView::MouseDown);
    QWidget *viewport = Form().ListView1->viewport();
    const QPointF at = ItemCentre(2);
    const QPointF global = viewport->mapToGlobal(at);
    // Sends raw events to the viewport; a release carries no buttons still held.
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, at, global, Qt::LeftButton,
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    // Two signals: one for the press and one for the double-click, while the releases run nothing.
    ASSERT_EQ(presses.count(), 2);
    EXPECT_EQ(Form().ListView1->Selected(), 2);
    EXPECT_FALSE(Preview().isNull());
}

TEST_F(FormTest, LeftPressHasSelectedBeforeTheHandlerRuns)
{
    // Starting at -2 separates a handler that never ran from one that saw no selection, which
    // would be -1.
    int selectedInHandler = -2;
    QObject::connect(Form().ListView1, &ListView::MouseDown, &Form(),
        [&] { selectedInHandler = Form().ListView1->Selected(); });
    PressItem(4);
    EXPECT_EQ(selectedInHandler, 4);
}

TEST_F(FormTest, RightPressShowsTheAboutWindowModally)
{
    PressItem(1);
    const qint64 shown = Preview().cacheKey();
    const QStringList captions = Captions();
    bool modalWhileShown = false;
    {
        // ModalCloser closes modal windows as they appear and records each one; it and the probe
        // live only inside this block.
        ModalCloser closer;
        QTimer probe;
        // PressItem blocks in the About window's modal loop, so a 1 ms timer samples the window's
        // modality while it is shown.
        QObject::connect(&probe, &QTimer::timeout, &probe, [&] {
            if (AboutForm->isVisible())
                modalWhileShown
                    = AboutForm->isModal() || AboutForm->windowModality() != Qt::NonModal;
        });
        probe.start(1);
        PressItem(3, Qt::RightButton);
        // Exactly one window appeared, and it was the About window.
        ASSERT_EQ(closer.SeenWindows().size(), 1U);
        EXPECT_EQ(closer.SeenWindows().front().window.data(), AboutForm);
    }
    EXPECT_TRUE(modalWhileShown);
    EXPECT_FALSE(AboutForm->isVisible());
    // The right press changed neither the captions nor the preview.
    EXPECT_EQ(Captions(), captions);
    EXPECT_EQ(Preview().cacheKey(), shown);
}

// --- colour depth ------------------------------------------------------------------------------

class DepthChangeTest : public FormTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(DepthChangeTest, ClearsSelectionAndPreview)
{
    PressItem(1);
    ASSERT_FALSE(Preview().isNull());
    const QString target = QString::fromLatin1(GetParam());
    // The "GroupBox2" row clicks inside the group box beside its buttons, 5 pixels from the right
    // edge at height 30.
    if (target == u"GroupBox2")
        Click(Form().GroupBox2, QPoint(Form().GroupBox2->width() - 5, 30)); // beside its buttons
    else
        Click(Form().findChild<QRadioButton *>(target));
    // Any depth change clears the selection and preview but keeps all items.
    EXPECT_EQ(Form().ListView1->Selected(), -1);
    EXPECT_TRUE(Preview().isNull());
    EXPECT_EQ(Items().Count(), kFixturePictures);
}

INSTANTIATE_TEST_SUITE_P(Choices, DepthChangeTest,
    ::testing::Values("RBtn4bit", "RBtn24bit", "GroupBox2"),
    [](const auto &test) { return std::string(test.param); });

TEST_F(FormTest, CheckedDepthAndSizeBoxClicksChangeNothing)
{
    PressItem(1);
    const qint64 shown = Preview().cacheKey();
    // 256-colour is already checked, and the click in GroupBox1 lands beside its buttons, so
    // neither click may clear the selection or the preview.
    Click(Form().RBtn8bit);
    Click(Form().GroupBox1, QPoint(Form().GroupBox1->width() - 4, 30));
    EXPECT_EQ(Form().ListView1->Selected(), 1);
    EXPECT_EQ(Preview().cacheKey(), shown);
}

// A radio button takes clicks anywhere in its rectangle, also beside its caption, where they
// would otherwise reach the group box and run its handler.
struct RadioSpotCase
{
    const char *radio;
    const char *spot; // TopLeft, RightEdge, BottomRight
};

// Lets GoogleTest print a row as its radio and spot in failure messages.
void PrintTo(const RadioSpotCase &c, std::ostream *out)
{
    *out << c.radio << ' ' << c.spot;
}

class RadioSpotTest : public FormTest, public ::testing::WithParamInterface<RadioSpotCase>
{
protected:
    // Any spot name other than TopLeft or RightEdge gives the bottom-right corner; QRect::right()
    // is left + width - 1, so every point lies inside the button.
    static QPoint Spot(const QWidget *radio, const char *spot)
    {
        const QRect area = radio->rect();
        if (std::string(spot) == "TopLeft")
            return area.topLeft();
        if (std::string(spot) == "RightEdge")
            return QPoint(area.right(), area.center().y());
        return area.bottomRight();
    }
};

TEST_P(RadioSpotTest, ChoosesTheButton)
{
    auto *radio = Form().findChild<QRadioButton *>(QString::fromLatin1(GetParam().radio));
    ASSERT_NE(radio, nullptr);
    // Start from the other choice, so that every button has something to change.
    if (radio->isChecked())
        Click(radio == Form().RBtnLargeIcon ? Form().RBtnSmallIcon : Form().RBtn4bit);
    ASSERT_FALSE(radio->isChecked());
    Click(radio, Spot(radio, GetParam().spot));
    EXPECT_TRUE(radio->isChecked());
}

TEST_P(RadioSpotTest, OnTheCheckedButtonChangesNothing)
{
    auto *radio = Form().findChild<QRadioButton *>(QString::fromLatin1(GetParam().radio));
    ASSERT_NE(radio, nullptr);
    // Checks the button first when it is not checked, so the click below lands on a checked
    // button.
    if (!radio->isChecked())
        Click(radio);
    ASSERT_TRUE(radio->isChecked());
    PressItem(1);
    const qint64 shown = Preview().cacheKey();
    Items().setData(Items().index(0), QStringLiteral("renamed"), Qt::EditRole);

    // The click on the checked button must not refill the list, clear the selection or replace the
    // preview.
    Click(radio, Spot(radio, GetParam().spot));
    EXPECT_TRUE(radio->isChecked());
    EXPECT_EQ(Form().ListView1->Selected(), 1);
    EXPECT_EQ(Preview().cacheKey(), shown);
    EXPECT_EQ(Items().At(0).caption, QStringLiteral("renamed"));
}

INSTANTIATE_TEST_SUITE_P(Spots, RadioSpotTest,
    ::testing::Values(RadioSpotCase { "RBtnLargeIcon", "RightEdge" },
        RadioSpotCase { "RBtnSmallIcon", "RightEdge" },
        RadioSpotCase { "RBtnSmallIcon", "BottomRight" }, RadioSpotCase { "RBtn4bit", "TopLeft" },
        RadioSpotCase { "RBtn4bit", "RightEdge" }, RadioSpotCase { "RBtn8bit", "BottomRight" },
        RadioSpotCase { "RBtn24bit", "RightEdge" }, RadioSpotCase { "RBtn24bit", "BottomRight" }),
    [](const auto &test) { return std::string(test.param.radio) + test.param.spot; });

// --- hints, status bar, keyboard ---------------------------------------------------------------

struct HintShownCase
{
    // One hint row: a control, and the exact tooltip text expected from it.
    const char *control;
    const char *tooltip; // "" for none
};

class HintShownTest : public FormTest, public ::testing::WithParamInterface<HintShownCase>
{
};

TEST_P(HintShownTest, RestingTheMouseShowsTheControlsOrItsParentsHint)
{
    // Any earlier tooltip must be gone first, so isVisible below reflects this event only.
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QWidget *control = Form().findChild<QWidget *>(QString::fromLatin1(GetParam().control));
    ASSERT_NE(control, nullptr);
    // The list view's hints come from its viewport, where mouse help events arrive.
    if (control == Form().ListView1)
        control = Form().ListView1->viewport();
    const QPoint at = control->rect().center();
    QHelpEvent event(QEvent::ToolTip, at, control->mapToGlobal(at));
    QApplication::sendEvent(control, &event);
    const QString expected = QString::fromUtf8(GetParam().tooltip);
    if (expected.isEmpty()) {
        // For a control without a hint, the shown text is printed if a tooltip appears anyway.
        EXPECT_FALSE(QToolTip::isVisible()) << QToolTip::text().toStdString();
    } else {
        EXPECT_TRUE(QToolTip::isVisible());
        EXPECT_EQ(QToolTip::text(), expected);
    }
    // A hint never writes to the status bar.
    EXPECT_TRUE(Form().StatusBar1->currentMessage().isEmpty());
    QToolTip::hideText();
}

INSTANTIATE_TEST_SUITE_P(Controls, HintShownTest,
    ::testing::Values(HintShownCase { "ListView1",
                          "LeftClick   -  to slect image \nRightClick -  to show AboutDlg " },
        HintShownCase { "SBtnSaveBmp",
            "Save the selected image \nto a bitmap file (in 16, 256\nor High "
            "Color)" },
        HintShownCase {
            "SBtnSaveIcon", "Save the selected image \nto an icon file \n(in 16- or 256-Color)" },
        HintShownCase { "SBtnReload", "Reload system images" },
        HintShownCase { "GroupBox1", "Select the size of images" },
        HintShownCase { "RBtnLargeIcon", "Select the size of images" },
        HintShownCase { "RBtnSmallIcon", "Select the size of images" },
        HintShownCase { "GroupBox2", "Select color depth for the \nbitmap/icon file to be saved" },
        HintShownCase { "RBtn4bit", "Select color depth for the \nbitmap/icon file to be saved" },
        HintShownCase { "RBtn8bit", "Select color depth for the \nbitmap/icon file to be saved" },
        HintShownCase { "RBtn24bit", "Select color depth for the \nbitmap/icon file to be saved" },
        HintShownCase { "Panel1", "" }, HintShownCase { "Panel2", "" },
        HintShownCase { "Image1", "" }, HintShownCase { "Label1", "" },
        HintShownCase { "StatusBar1", "" }),
    [](const auto &p) { return std::string(p.param.control); });

// Shown by the mouse resting on a control, a hint stays for two and a half seconds.
class HintDisplayTimeTest : public FormTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(HintDisplayTimeTest, ClosesAfterTwoAndAHalfSeconds)
{
    QToolTip::hideText();
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    QWidget *control = Form().findChild<QWidget *>(QString::fromLatin1(GetParam()));
    ASSERT_NE(control, nullptr);
    if (control == Form().ListView1)
        control = Form().ListView1->viewport();
    const QPoint at = control->rect().center();
    QHelpEvent event(QEvent::ToolTip, at, control->mapToGlobal(at));
    // The timer starts before the event is sent, so the measured time includes the full display
    // period.
    QElapsedTimer shown;
    shown.start();
    QApplication::sendEvent(control, &event);
    ASSERT_TRUE(QToolTip::isVisible());
    ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 6000));
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(shown.elapsed(), 2375);
    EXPECT_LT(shown.elapsed(), 4500);
}

TEST_F(FormTest, HintOpensOnceTheMouseHasRestedHalfASecond)
{
    Activate();
    QToolTip::hideText();
    // After a hint, the next one opens at once for a while; start from a mouse long at rest.
    QTest::qWait(2200);
    ASSERT_FALSE(QToolTip::isVisible());
    QElapsedTimer resting;
    resting.start();
    QTest::mouseMove(Form().SBtnReload, Form().SBtnReload->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 3000));
    // Qt's coarse timers may fire up to 5 % early.
    EXPECT_GE(resting.elapsed(), 475);
    EXPECT_LT(resting.elapsed(), 1500);
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Reload system images"));
    QToolTip::hideText();
}

// A control with a hint of its own, and one that shows its group box's.
INSTANTIATE_TEST_SUITE_P(Controls, HintDisplayTimeTest, ::testing::Values("ListView1", "RBtn4bit"),
    [](const auto &test) { return std::string(test.param); });

TEST_F(FormTest, StatusBarStaysEmpty)
{
    // Presses, reloads, choice changes and mouse moves all leave the status bar empty.
    PressItem(1);
    Click(Form().SBtnReload);
    Click(Form().RBtnSmallIcon);
    Click(Form().RBtn24bit);
    QTest::mouseMove(Form().SBtnSaveBmp);
    QTest::mouseMove(Form().ListView1->viewport(), ItemCentre(0));
    EXPECT_TRUE(Form().StatusBar1->currentMessage().isEmpty());
    EXPECT_TRUE(Form().StatusBar1->statusTip().isEmpty());
}

TEST_F(FormTest, TabMovesBetweenTheListAndTheCheckedButtons)
{
    Activate();
    Form().ListView1->setFocus();
    ASSERT_TRUE(Form().ListView1->hasFocus());
    // Presses Tab in whatever has focus and returns the widget that has focus afterwards.
    const auto tab = [this] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        return QApplication::focusWidget();
    };
    // Tab visits the list, then the checked size button, then the checked depth button; unchecked
    // radios and the NoFocus speed buttons are skipped.
    EXPECT_EQ(tab(), Form().RBtnLargeIcon);
    EXPECT_EQ(tab(), Form().RBtn8bit);
    EXPECT_EQ(tab(), Form().ListView1);

    Click(Form().RBtnSmallIcon);
    Click(Form().RBtn24bit);
    Form().ListView1->setFocus();
    // After the choices change, Tab follows the newly checked buttons.
    EXPECT_EQ(tab(), Form().RBtnSmallIcon);
    EXPECT_EQ(tab(), Form().RBtn24bit);
    EXPECT_EQ(tab(), Form().ListView1);
}

TEST_F(FormTest, ArrowKeysChangeTheSizeChoiceAndReload)
{
    Activate();
    Form().RBtnLargeIcon->setFocus();
    // An arrow key moves the check to Small and refills the list just as a click does, so captions
    // become bare numbers.
    QTest::keyClick(Form().RBtnLargeIcon, Qt::Key_Down);
    EXPECT_TRUE(Form().RBtnSmallIcon->isChecked());
    EXPECT_EQ(Form().ListView1->viewMode(), QListView::ListMode);
    EXPECT_EQ(Items().At(0).caption, QStringLiteral("0"));
}

TEST_F(FormTest, SelectionIsHiddenWhileTheListHasNoFocus)
{
    Activate();
    PressItem(1);
    ASSERT_TRUE(Form().ListView1->hasFocus());
    const QRect item = Form().ListView1->visualRect(Items().index(1));
    // The active Highlight colour marks the selected item while the list has focus.
    const QColor highlight
        = Form().ListView1->palette().color(QPalette::Active, QPalette::Highlight);
    // Counts the pixels of the selected item's rectangle that have exactly the highlight colour.
    const auto highlighted = [&] {
        const QImage shot = Form().ListView1->viewport()->grab(item).toImage();
        int count = 0;
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                count += QColor(shot.pixel(x, y)) == highlight ? 1 : 0;
        }
        return count;
    };
    EXPECT_GT(highlighted(), 20);
    Form().RBtnLargeIcon->setFocus();
    ASSERT_FALSE(Form().ListView1->hasFocus());
    // With focus elsewhere, no highlight is painted, but the selection stays on item 1.
    EXPECT_EQ(highlighted(), 0);
    EXPECT_EQ(Form().ListView1->Selected(), 1);
}

TEST_F(FormTest, CaptionEditsStayUntilTheNextFill)
{
    // Captions are editable, and the edit-key trigger is enabled in the view.
    ASSERT_TRUE(Items().flags(Items().index(0)) & Qt::ItemIsEditable);
    EXPECT_NE(Form().ListView1->editTriggers() & QAbstractItemView::EditKeyPressed, 0);
    Items().setData(Items().index(4), QStringLiteral("mine"), Qt::EditRole);
    // A depth change clears the selection but does not refill, so the edit stays.
    Click(Form().RBtn4bit);
    EXPECT_EQ(Items().At(4).caption, QStringLiteral("mine"));
    Form().SBtnReloadClick();
    // Reload makes the captions again from the catalogue, replacing the edit.
    EXPECT_EQ(Items().At(4).caption, QString(QStringLiteral("4\r") + s_catalogue->At(4).typeName));
}

} // namespace
