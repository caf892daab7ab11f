// The selected picture leaves the list as an image: Ctrl+C puts it on the clipboard and a drag
// offers it, at the size the list shows, while the list's items stay where they are.
#include "FormFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// `large` picks the view and `side` is the pixel edge that the copied or dragged picture must have
// in that view.
struct SizeCase
{
    bool large;
    int side;
};

class CopyTest : public FormTest, public ::testing::WithParamInterface<SizeCase>
{
protected:
    // Only the small case clicks a button; the large case keeps the view the window starts in.
    void ChooseSize()
    {
        if (!GetParam().large)
            Click(Form().RBtnSmallIcon);
    }
    // The key event goes straight to the list widget, so the list handles it whatever control has
    // focus.
    void PressCopy() { QTest::keyClick(Form().ListView1, Qt::Key_C, Qt::ControlModifier); }
};

TEST_P(CopyTest, CtrlCCopiesTheSelectedPictureAsTheListShowsIt)
{
    Activate();
    ChooseSize();
    PressItem(3); // yellow
    // Kept so that the end of the test can show the preview follows the later selection of item 0.
    const qint64 shown = Preview().cacheKey();
    // With the clipboard emptied first, any image found afterwards can only come from this press.
    QGuiApplication::clipboard()->clear();

    PressCopy();
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    ASSERT_TRUE(copied->hasImage());
    // A file copy would also carry URLs; the copy must be pixels only.
    EXPECT_FALSE(copied->hasUrls()); // a picture, not a file
    const QImage picture = QGuiApplication::clipboard()->image();
    const int side = GetParam().side;
    ASSERT_EQ(picture.size(), QSize(side, side));
    // In the large case this is pixel (16, 16) of a 32 × 32 picture.
    EXPECT_EQ(picture.pixel(side / 2, side / 2), qRgb(255, 255, 0));

    // The document picture keeps its transparent half.
    PressItem(0);
    PressCopy();
    const QImage document = QGuiApplication::clipboard()->image();
    ASSERT_EQ(document.size(), QSize(side, side));
    // Column 1 lies in the left half that the fixture theme wrote as fully transparent; column
    // side - 2 lies in the opaque blue half.
    EXPECT_EQ(qAlpha(document.pixel(1, side / 2)), 0);
    EXPECT_EQ(document.pixel(side - 2, side / 2), qRgb(0, 0, 255));

    // Nothing else changes.
    EXPECT_EQ(Form().ListView1->Selected(), 0);
    EXPECT_EQ(Items().Count(), kFixturePictures);
    // The preview changed because item 0 replaced item 3 as the selection.
    EXPECT_NE(Preview().cacheKey(), shown);
}

TEST_P(CopyTest, CtrlCWithoutASelectionLeavesTheClipboard)
{
    Activate();
    ChooseSize();
    Form().ListView1->setFocus();
    // Focusing the list selects nothing, so -1 confirms there is nothing to copy.
    ASSERT_EQ(Form().ListView1->Selected(), -1);
    // Text is placed first so the test can see that the press writes nothing over it.
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    PressCopy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasImage());
}

TEST_P(CopyTest, DragOffersThePictureAsAnImageAndMovesNothing)
{
    ChooseSize();
    ListView *list = Form().ListView1;
    // Drag only, no drops, static movement: items can leave the list as copies but never be moved
    // inside it.
    EXPECT_EQ(list->dragDropMode(), QAbstractItemView::DragOnly);
    EXPECT_TRUE(list->dragEnabled());
    EXPECT_FALSE(list->viewport()->acceptDrops());
    EXPECT_EQ(list->movement(), QListView::Static);
    EXPECT_EQ(Items().supportedDragActions(), Qt::CopyAction);
    EXPECT_TRUE(Items().flags(Items().index(1)) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(Items().flags(Items().index(1)) & Qt::ItemIsDropEnabled);

    // What a drag of item 1 carries.
    const std::unique_ptr<QMimeData> offered(Items().mimeData({ Items().index(1) }));
    // The model's mimeData for index 1 is what a drag of that item carries; the unique_ptr owns
    // what it returns.
    ASSERT_NE(offered, nullptr);
    ASSERT_TRUE(offered->hasImage());
    EXPECT_FALSE(offered->hasUrls());
    const QImage picture = qvariant_cast<QImage>(offered->imageData());
    const int side = GetParam().side;
    ASSERT_EQ(picture.size(), QSize(side, side));
    // Item 1 is the folder, whose picture is pure red at every pixel.
    EXPECT_EQ(picture.pixel(side / 2, side / 2), qRgb(255, 0, 0)); // the red folder
}

// Instances are named "Large" and "Small" after the view they test.
INSTANTIATE_TEST_SUITE_P(Sizes, CopyTest,
    ::testing::Values(SizeCase { true, 32 }, SizeCase { false, 16 }),
    [](const auto &test) { return std::string(test.param.large ? "Large" : "Small"); });

} // namespace
