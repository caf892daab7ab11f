// "Save as BMP" and "Save sa ICO" driven through the real buttons of the main window. Written
// files are read back by Qt's own BMP and ICO readers and their headers checked byte by byte.
#include "Application.h"
#include "ModalCloser.h"
#include "SaveFixture.h"

#include "FixtureTheme.h"
#include "LeakGuard.h"
#include "ResourceLimits.h"
#include "SaveFolder.h"

#include "raster/Gdi.h"
#include "shell/ImageCatalogue.h"
#include "shell/ImageList.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

// Sides in pixels of the large and small pictures; every icon checked below is kLargeSide square,
// whatever size the list shows.
constexpr int kLargeSide = 32;
constexpr int kSmallSide = 16;
// Byte sizes of the ICO file header, of one directory entry and of the BMP file header, so the
// single icon image's info header starts at 6 + 16 = 22 and a bitmap's at 14.
constexpr qsizetype kIconFileHeaderSize = 6;
constexpr qsizetype kIconDirEntrySize = 16;
constexpr qsizetype kBitmapFileHeaderSize = 14;

// Reads `size` bytes at `at` as a little-endian unsigned number, walking from the highest byte
// down: bytes 36 04 00 00 give 0x436 = 1078. The caller keeps at + size within `bytes`, which the
// tests ensure by asserting the file size first.
std::uint32_t Le(const QByteArray &bytes, qsizetype at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes.at(at + i));
    return value;
}

QImage ReadBack(const QString &path, const char *format)
{
    QImageReader reader(path, format);
    // The named format's reader is used whatever the content looks like, so the file must decode
    // as exactly that format.
    reader.setDecideFormatFromContent(false);
    const QImage image = reader.read();
    // A failed read is reported with the reader's reason but does not stop the test; the null
    // image returned then fails the caller's size assertion.
    EXPECT_FALSE(image.isNull()) << reader.errorString().toStdString();
    return image;
}

// Types `path` into the name field of Qt's own file dialog, as a user does, and presses Enter.
// True when that closed the dialog.
bool TypeIntoFileDialog(QFileDialog &dialog, const QString &path)
{
    // The line edit is found by the object name Qt gives it in its non-native dialog. Focus is
    // awaited for up to 2 s because keys sent before the dialog is active would miss it. A missing
    // edit or no focus gives false, and the closer then rejects the dialog.
    auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    if (!edit || !QTest::qWaitFor([edit] { return edit->hasFocus(); }, 2000))
        return false;
    edit->selectAll();
    QTest::keyClicks(edit, path);
    // The completer may be offering names; Enter then still confirms the typed one.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // When the dialog is still up while the completer popup shows, the first Enter went to the
    // popup, so a second one on the edit confirms the name.
    if (dialog.isVisible() && edit->completer() && edit->completer()->popup()->isVisible())
        QTest::keyClick(edit, Qt::Key_Return);
    // Judged by the dialog having hidden, so a name the dialog refuses also gives false.
    return !dialog.isVisible();
}

// --- nothing selected ------------------------------------------------------------------------

class NothingSelectedTest : public SaveTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(NothingSelectedTest, ShowsTheErrorBoxAndDoesNothingElse)
{
    // A preview that outlives its selection: a press beside the items deselects only.
    PressItem(1);
    // A press on empty space clears the selection while the preview drawn for item 1 stays; its
    // cacheKey is taken next so that the end of the test can show the command drew nothing.
    Press(Qt::LeftButton, EmptyPoint());
    ASSERT_EQ(Form().ListView1->Selected(), -1);
    const qint64 shown = Preview().cacheKey();
    const testsupport::LeakGuard leaks;

    // The answers would confirm a file named "never", so a command that wrongly asked for a name
    // would leave both an offer and a file, both checked at the end.
    DialogAnswers answers = DialogAnswers::Confirm(PathOf(QStringLiteral("never")));
    // Without an Answer the closer rejects each modal, which closes the error box and lets Click
    // return.
    ModalCloser closer;
    // The button is found by the object name given as parameter, so one body checks both commands.
    Click(Form().findChild<QWidget *>(QString::fromLatin1(GetParam())));

    // Exactly one window: the error box, with no file dialog before or after it.
    ASSERT_EQ(closer.SeenWindows().size(), 1U);
    const ModalCloser::Seen &box = closer.SeenWindows().front();
    EXPECT_EQ(box.className, QStringLiteral("QMessageBox"));
    EXPECT_EQ(box.caption, QStringLiteral("Error"));
    EXPECT_EQ(box.text, QStringLiteral("No image selected !"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList { QStringLiteral("OK") });
    EXPECT_EQ(box.defaultButton, QStringLiteral("OK"));
    EXPECT_EQ(box.escapeButton, QStringLiteral("OK"));
    // Centred on the screen, not on the window.
    EXPECT_LE((box.frame.center() - box.screen.center()).manhattanLength(), 2)
        << box.frame.x() << "," << box.frame.y();

    // Afterwards nothing was offered, written or redrawn, and the selection is still empty.
    EXPECT_TRUE(answers.Offers().empty());
    EXPECT_TRUE(FolderContents().isEmpty());
    EXPECT_EQ(Preview().cacheKey(), shown);
    leaks.ExpectNoLeaks();
    EXPECT_EQ(Form().ListView1->Selected(), -1);
}

// Each parameter doubles as the test's name suffix, SBtnSaveBmp or SBtnSaveIcon.
INSTANTIATE_TEST_SUITE_P(Commands, NothingSelectedTest,
    ::testing::Values("SBtnSaveBmp", "SBtnSaveIcon"),
    [](const auto &test) { return std::string(test.param); });

TEST_F(SaveTest, ErrorBoxClosesWithEnterSpaceAndEscape)
{
    // Each key gets its own closer, so SeenWindows counts only the box that key had to close.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape }) {
        SCOPED_TRACE(key);
        bool closedByKey = false;
        // The key goes to the box's focus widget, or to the box itself when none has focus; true
        // only if that hid the box, otherwise the closer rejects it and closedByKey stays false.
        ModalCloser closer([&](QWidget *modal) {
            QTest::keyClick(modal->focusWidget() ? modal->focusWidget() : modal, key);
            closedByKey = !modal->isVisible();
            return closedByKey;
        });
        // No item is pressed in this test, so the click is expected to raise the same error box as
        // the test above.
        Click(Form().SBtnSaveBmp);
        EXPECT_TRUE(closedByKey);
        EXPECT_EQ(closer.SeenWindows().size(), 1U);
    }
}

// --- "Save as BMP" ---------------------------------------------------------------------------

// "Large4bit": the size shown and the depth chosen.
template <typename Case> std::string SizeAndDepth(const Case &c)
{
    // Example: a small list at 8 bits gives "Small8bit", used both as the test name and in failure
    // output.
    return std::string(c.large ? "Large" : "Small") + std::to_string(c.depth) + "bit";
}

struct BitmapCase
{
    bool large;
    int depth; // the radio button: 4, 8 or 24
    // Expected bytes: 54 for both headers, 4 per palette colour, then the rows, each padded to a
    // multiple of 4 bytes.
    qint64 fileSize;
};

void PrintTo(const BitmapCase &c, std::ostream *out)
{
    *out << SizeAndDepth(c);
}

class BitmapSaveTest : public SaveTest, public ::testing::WithParamInterface<BitmapCase>
{
};

TEST_P(BitmapSaveTest, WritesTheShownSizeAtTheChosenDepth)
{
    const BitmapCase &c = GetParam();
    const int side = c.large ? kLargeSide : kSmallSide;
    // Palette entries: none at 24 bits, 16 at 4 bits, 256 at 8 bits; the bits offset checked below
    // is 54 + 4 × this, e.g. 1078 at 8 bits.
    const int colours = c.depth == 24 ? 0 : 1 << c.depth;
    ChooseSize(c.large);
    ChooseDepth(c.depth);
    PressItem(0); // blue, its left half transparent
    // Keeping the cacheKey shows later whether saving redrew the preview.
    const qint64 shown = Preview().cacheKey();
    const QString path = PathOf(QStringLiteral("picture.bmp"));

    DialogAnswers answers = DialogAnswers::Confirm(path);
    ModalCloser closer;
    Click(Form().SBtnSaveBmp);
    // Not even a file dialog appears as a window: the name comes from the answers, whose Offers
    // record what the command asked for.
    EXPECT_TRUE(closer.SeenWindows().empty());

    ASSERT_EQ(answers.Offers().size(), 1U);
    EXPECT_EQ(answers.Offers()[0].title, QStringLiteral("Save slected image to Bitmap File"));
    EXPECT_EQ(answers.Offers()[0].defaultExt, QStringLiteral(".bmp"));
    EXPECT_EQ(answers.Offers()[0].filter, QStringLiteral("Bitmap Files(*.bmp)|*.bmp"));

    const QByteArray bytes = ReadFile(path);
    // Asserted first so that every fixed offset read below lies inside the file.
    ASSERT_EQ(bytes.size(), c.fileSize);
    EXPECT_EQ(bytes.left(2), QByteArray("BM"));
    EXPECT_EQ(Le(bytes, 2, 4), static_cast<std::uint32_t>(c.fileSize)); // file size
    EXPECT_EQ(Le(bytes, 10, 4), 54U + 4U * static_cast<std::uint32_t>(colours)); // bits offset
    EXPECT_EQ(Le(bytes, kBitmapFileHeaderSize, 4), 40U); // header size
    EXPECT_EQ(Le(bytes, 18, 4), static_cast<std::uint32_t>(side)); // width
    EXPECT_EQ(Le(bytes, 22, 4), static_cast<std::uint32_t>(side)); // height, bottom-up
    EXPECT_EQ(Le(bytes, 28, 2), static_cast<std::uint32_t>(c.depth)); // bit count
    EXPECT_EQ(Le(bytes, 30, 4), 0U); // uncompressed

    const QImage read = ReadBack(path, "bmp");
    ASSERT_EQ(read.size(), QSize(side, side));
    // Column 1 lies in the transparent left half and side - 2 in the opaque blue right half, both
    // on the middle row.
    EXPECT_EQ(read.pixel(1, side / 2), qRgb(255, 255, 255)); // transparent: white
    EXPECT_EQ(read.pixel(side - 2, side / 2), qRgb(0, 0, 255));

    // The preview and the selection stay as they were.
    EXPECT_EQ(Preview().cacheKey(), shown);
    EXPECT_EQ(Form().ListView1->Selected(), 0);
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("picture.bmp") });
}

// Sizes are 54 + 4 × colours + side × row bytes. Large: 4 bits 118 + 32 × 16 = 630, 8 bits 1078 +
// 1024 = 2102, 24 bits 54 + 32 × 96 = 3126. Small: 4 bits has rows of 8 bytes, 118 + 128 = 246; 8
// bits 1078 + 256 = 1334; 24 bits has rows of 48, 54 + 768 = 822.
INSTANTIATE_TEST_SUITE_P(Depths, BitmapSaveTest,
    ::testing::Values(BitmapCase { true, 4, 630 }, BitmapCase { true, 8, 2102 },
        BitmapCase { true, 24, 3126 }, BitmapCase { false, 4, 246 }, BitmapCase { false, 8, 1334 },
        BitmapCase { false, 24, 822 }),
    [](const auto &test) { return SizeAndDepth(test.param); });

// --- "Save sa ICO" ---------------------------------------------------------------------------

struct IconCase
{
    bool large;
    int depth; // the radio button: 4, 8 or 24
    // The depth actually written; the cases expect 8 for the 24-bit button.
    int bitCount; // written
    qint64 fileSize;
};

void PrintTo(const IconCase &c, std::ostream *out)
{
    *out << SizeAndDepth(c);
}

class IconSaveTest : public SaveTest, public ::testing::WithParamInterface<IconCase>
{
};

TEST_P(IconSaveTest, WritesTheLargePictureAtSixteenOr256Colours)
{
    const IconCase &c = GetParam();
    // The size shown is chosen only to show it does not matter: every case is checked against
    // kLargeSide.
    ChooseSize(c.large);
    ChooseDepth(c.depth);
    PressItem(0);
    const QString path = PathOf(QStringLiteral("picture.ico"));

    DialogAnswers answers = DialogAnswers::Confirm(path);
    ModalCloser closer;
    Click(Form().SBtnSaveIcon);
    EXPECT_TRUE(closer.SeenWindows().empty());

    ASSERT_EQ(answers.Offers().size(), 1U);
    EXPECT_EQ(answers.Offers()[0].title, QStringLiteral("Save slected image to Icon File"));
    EXPECT_EQ(answers.Offers()[0].defaultExt, QStringLiteral(".ico"));
    EXPECT_EQ(answers.Offers()[0].filter, QStringLiteral("Icon Files(*.ico)|*.ico"));

    const QByteArray bytes = ReadFile(path);
    ASSERT_EQ(bytes.size(), c.fileSize);
    EXPECT_EQ(Le(bytes, 0, 2), 0U); // reserved
    EXPECT_EQ(Le(bytes, 2, 2), 1U); // icon
    EXPECT_EQ(Le(bytes, 4, 2), 1U); // one image
    const qsizetype entry = kIconFileHeaderSize;
    // In the directory entry width and height are single bytes, 32 here.
    EXPECT_EQ(Le(bytes, entry + 0, 1), static_cast<std::uint32_t>(kLargeSide)); // width
    EXPECT_EQ(Le(bytes, entry + 1, 1), static_cast<std::uint32_t>(kLargeSide)); // height
    // 16 for a 4-bit palette; 0 at 8 bits, as the format writes for 256 colours.
    EXPECT_EQ(Le(bytes, entry + 2, 1), c.bitCount == 4 ? 16U : 0U); // colour count
    EXPECT_EQ(Le(bytes, entry + 6, 2), static_cast<std::uint32_t>(c.bitCount)); // bit count
    // The image data is everything after the file header and the one entry, e.g. 766 - 22 = 744.
    EXPECT_EQ(Le(bytes, entry + 8, 4), static_cast<std::uint32_t>(c.fileSize - 22)); // data size
    EXPECT_EQ(Le(bytes, entry + 12, 4), 22U); // data offset
    const qsizetype info = kIconFileHeaderSize + kIconDirEntrySize;
    EXPECT_EQ(Le(bytes, info + 4, 4), static_cast<std::uint32_t>(kLargeSide)); // width
    // The info header doubles the height because the colour rows are followed by as many mask
    // rows: 64.
    EXPECT_EQ(Le(bytes, info + 8, 4), 2U * kLargeSide); // colour and mask rows
    EXPECT_EQ(Le(bytes, info + 14, 2), static_cast<std::uint32_t>(c.bitCount)); // bit count

    const QImage read = ReadBack(path, "ico");
    ASSERT_EQ(read.size(), QSize(kLargeSide, kLargeSide));
    // Unlike the bitmap, the icon keeps the left half transparent through its mask.
    EXPECT_EQ(qAlpha(read.pixel(1, kLargeSide / 2)), 0);
    EXPECT_EQ(read.pixel(kLargeSide - 2, kLargeSide / 2), qRgb(0, 0, 255));

    // The preview shows the large icon, also when the list shows small pictures.
    const QImage preview = Preview().toImage();
    ASSERT_EQ(preview.size(), QSize(kLargeSide, kLargeSide));
    EXPECT_EQ(qAlpha(preview.pixel(1, kLargeSide / 2)), 0);
    EXPECT_EQ(preview.pixel(kLargeSide - 2, kLargeSide / 2), qRgb(0, 0, 255));
    EXPECT_EQ(Form().ListView1->Selected(), 0);
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("picture.ico") });
}

// Sizes are 22 + a 40-byte info header + palette + colour rows + mask rows of 4 bytes × 32 = 128.
// At 4 bits 22 + 40 + 64 + 512 + 128 = 766; at 8 bits 22 + 40 + 1024 + 1024 + 128 = 2238, which
// the 24-bit button also gives.
INSTANTIATE_TEST_SUITE_P(Depths, IconSaveTest,
    ::testing::Values(IconCase { true, 4, 4, 766 }, IconCase { true, 8, 8, 2238 },
        IconCase { true, 24, 8, 2238 }, IconCase { false, 4, 4, 766 },
        IconCase { false, 8, 8, 2238 }, IconCase { false, 24, 8, 2238 }),
    [](const auto &test) { return SizeAndDepth(test.param); });

TEST_F(SaveTest, IconDepthIsReadAfterTheDialogAndBitmapDepthBefore)
{
    PressItem(1);
    const QString icon = PathOf(QStringLiteral("late.ico"));
    const QString bitmap = PathOf(QStringLiteral("late.bmp"));
    {
        // The callback runs while the command waits for a name, so checking a radio button here
        // changes the depth mid-command, and the icon comes out at 4 bits.
        DialogAnswers answers([&](const DialogAnswers::Offer &) {
            Form().RBtn4bit->setChecked(true);
            return std::optional<QString>(icon);
        });
        Click(Form().SBtnSaveIcon);
    }
    EXPECT_EQ(QFileInfo(icon).size(), 766); // 16 colours: the depth at the time of writing

    Form().RBtn8bit->setChecked(true);
    PressItem(1);
    {
        // Here 24 bits is checked during the dialog, yet the bitmap keeps the 8 bits chosen before
        // the click.
        DialogAnswers answers([&](const DialogAnswers::Offer &) {
            Form().RBtn24bit->setChecked(true);
            return std::optional<QString>(bitmap);
        });
        Click(Form().SBtnSaveBmp);
    }
    EXPECT_EQ(QFileInfo(bitmap).size(), 2102); // 8 bits: drawn before the dialog
}

// --- cancelled dialogs -----------------------------------------------------------------------

TEST_F(SaveTest, CancelledBitmapDialogWritesNothingAndLeavesThePreview)
{
    PressItem(3);
    const qint64 shown = Preview().cacheKey();
    DialogAnswers answers = DialogAnswers::Cancel();
    // Cancelled at its one offer: no file, the same preview and the same selection.
    Click(Form().SBtnSaveBmp);
    EXPECT_EQ(answers.Offers().size(), 1U);
    EXPECT_TRUE(FolderContents().isEmpty());
    EXPECT_EQ(Preview().cacheKey(), shown);
    EXPECT_EQ(Form().ListView1->Selected(), 3);
}

TEST_F(SaveTest, CancelledIconDialogWritesNothingAndShowsTheLargeIcon)
{
    // The small list gives a 16-pixel preview first, so the 32-pixel yellow one after the cancel
    // shows that the icon command switched it although nothing was saved.
    ChooseSize(false);
    PressItem(3); // yellow
    ASSERT_EQ(Preview().size(), QSize(kSmallSide, kSmallSide));
    DialogAnswers answers = DialogAnswers::Cancel();
    Click(Form().SBtnSaveIcon);
    EXPECT_EQ(answers.Offers().size(), 1U);
    EXPECT_TRUE(FolderContents().isEmpty());
    const QImage preview = Preview().toImage();
    ASSERT_EQ(preview.size(), QSize(kLargeSide, kLargeSide));
    EXPECT_EQ(preview.pixel(kLargeSide / 2, kLargeSide / 2), qRgb(255, 255, 0));
    EXPECT_EQ(Form().ListView1->Selected(), 3);
}

// --- existing files --------------------------------------------------------------------------

class ExistingFileTest : public SaveTest, public ::testing::WithParamInterface<const char *>
{
protected:
    bool IsIcon() const { return QString::fromLatin1(GetParam()) == u"SBtnSaveIcon"; }
    QWidget *Button() { return Form().findChild<QWidget *>(QString::fromLatin1(GetParam())); }
    QString Existing()
    {
        const QString path
            = PathOf(IsIcon() ? QStringLiteral("old.ico") : QStringLiteral("old.bmp"));
        // Fills the target with m_old before the command runs.
        WriteFile(path, m_old);
        return path;
    }

    // 34 bytes repeated 100 times, 3400 in all, longer than any file written here, so a replace
    // that left old bytes at the end would show in the size.
    const QByteArray m_old = QByteArray("the previous content of this file\n").repeated(100);
};

TEST_P(ExistingFileTest, IsReplacedWithoutAQuestion)
{
    PressItem(1);
    const QString path = Existing();
    DialogAnswers answers = DialogAnswers::Confirm(path);
    ModalCloser closer;
    Click(Button());
    EXPECT_TRUE(closer.SeenWindows().empty());
    // 2238 and 2102 are the sizes of a large 8-bit icon and bitmap, expected here without any
    // depth or size chosen.
    EXPECT_EQ(QFileInfo(path).size(), IsIcon() ? 2238 : 2102);
    // The middle pixel of item 1 is pure red in either format.
    EXPECT_EQ(ReadBack(path, IsIcon() ? "ico" : "bmp").pixel(16, 16), qRgb(255, 0, 0));
    EXPECT_EQ(FolderContents().size(), 1);
}

TEST_P(ExistingFileTest, IsKeptByteForByteWhenWritingFails)
{
    ChooseSize(false);
    PressItem(1);
    const qint64 shown = Preview().cacheKey();
    const QString path = Existing();
    DialogAnswers answers = DialogAnswers::Confirm(path);
    ModalCloser closer;
    {
        // The temporary file beside the target fills up part way through the header.
        testsupport::FileSizeLimit limit(40);
        // Without an active limit the write would succeed, so the test stops rather than check an
        // outcome that cannot happen.
        ASSERT_TRUE(limit.Active());
        Click(Button());
    }
    // The only window is the error box for the failed write; the path comes from the answers, so
    // no file dialog shows.
    ASSERT_EQ(closer.SeenWindows().size(), 1U);
    const ModalCloser::Seen &box = closer.SeenWindows().front();
    EXPECT_EQ(box.caption, Application::Title());
    EXPECT_EQ(box.text, QStringLiteral("Stream write error."));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    // The target keeps all 3400 old bytes, though the write began and failed.
    EXPECT_EQ(ReadFile(path), m_old);
    EXPECT_EQ(FolderContents().size(), 1); // no temporary file left behind
    EXPECT_TRUE(Form().isVisible());
    // "Save sa ICO" goes on showing the large icon; "Save as BMP" leaves the preview alone.
    if (IsIcon())
        EXPECT_EQ(Preview().size(), QSize(kLargeSide, kLargeSide));
    else
        EXPECT_EQ(Preview().cacheKey(), shown);
}

TEST_P(ExistingFileTest, GoesThroughTheRealFileDialogWithoutAQuestion)
{
    // Qt's own dialog, answered as a user would: a path typed into its name field and Enter.
    const bool wasNonNative = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    // Qt's own dialog is a QFileDialog the closer can reach and type into; the previous setting is
    // restored once Click returns.
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    PressItem(1);
    const QString path = Existing();
    QString title;
    bool confirmsOverwrite = true;
    // Windows other than a file dialog get false and are rejected, so an overwrite question would
    // be recorded and counted below.
    ModalCloser closer([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        if (!dialog)
            return false;
        title = dialog->windowTitle();
        // Read from the dialog's options while it shows, so it tells whether Qt would have asked
        // before replacing.
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        return TypeIntoFileDialog(*dialog, path);
    });
    Click(Button());
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, wasNonNative);

    EXPECT_EQ(title,
        IsIcon() ? QStringLiteral("Save slected image to Icon File")
                 : QStringLiteral("Save slected image to Bitmap File"));
    EXPECT_FALSE(confirmsOverwrite);
    ASSERT_EQ(closer.SeenWindows().size(), 1U); // the dialog, and no question after it
    EXPECT_EQ(QFileInfo(path).size(), IsIcon() ? 2238 : 2102);
    // The form's dialog object keeps the typed path as its FileName.
    EXPECT_EQ(Form().SaveDialog1->FileName, path);
}

INSTANTIATE_TEST_SUITE_P(Commands, ExistingFileTest,
    ::testing::Values("SBtnSaveBmp", "SBtnSaveIcon"),
    [](const auto &test) { return std::string(test.param); });

TEST_F(SaveTest, IconWithoutIconInformationLeavesAnExistingFileAsItWas)
{
    // A large image list that holds no pictures gives the command an empty icon.
    ChooseSize(false);
    PressItem(2);
    // The empty list is parented to the form, which deletes it with itself; set as the large list,
    // it gives the icon command no picture.
    auto *empty = new shell::ImageList(&Form());
    Form().ListView1->SetLargeImages(empty);
    const QString path = PathOf(QStringLiteral("kept.ico"));
    const QByteArray old("an icon from before");
    WriteFile(path, old);

    DialogAnswers answers = DialogAnswers::Confirm(path);
    ModalCloser closer;
    Click(Form().SBtnSaveIcon);
    ASSERT_EQ(closer.SeenWindows().size(), 1U);
    const ModalCloser::Seen &box = closer.SeenWindows().front();
    EXPECT_EQ(box.text, QStringLiteral("ERROR - unable to retrive IconInfo"));
    EXPECT_EQ(box.caption, Application::Title());
    // This box carries no icon, unlike the other error boxes.
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("kept.ico") });

    // Without an existing file none is left behind.
    QFile::remove(path);
    Click(Form().SBtnSaveIcon);
    EXPECT_TRUE(FolderContents().isEmpty());
}

// --- files that cannot be created --------------------------------------------------------------

TEST_P(ExistingFileTest, MissingFolderGivesCannotCreateFileThroughTheErrorHandler)
{
    PressItem(1);
    // The parent folder does not exist, so creating the file fails.
    const QString path = PathOf(QStringLiteral("no such folder/picture"));
    DialogAnswers answers = DialogAnswers::Confirm(path);
    ModalCloser closer;
    Click(Button());
    ASSERT_EQ(closer.SeenWindows().size(), 1U);
    const ModalCloser::Seen &box = closer.SeenWindows().front();
    EXPECT_EQ(box.className, QStringLiteral("QMessageBox"));
    EXPECT_EQ(box.caption, Application::Title());
    // The message names the full path and ends with a full stop.
    EXPECT_EQ(box.text, QStringLiteral("Cannot create file ") + path + u'.');
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QStringList { QStringLiteral("OK") });
    EXPECT_TRUE(FolderContents().isEmpty());
    EXPECT_TRUE(Form().isVisible());
    EXPECT_EQ(Form().ListView1->Selected(), 1);

    // The window goes on working after the error.
    const QString good = PathOf(QStringLiteral("after.x"));
    DialogAnswers next = DialogAnswers::Confirm(good);
    Click(Button());
    EXPECT_TRUE(QFileInfo::exists(good));
}

// --- the shared dialog -------------------------------------------------------------------------

TEST_F(SaveTest, LastPathIsOfferedByTheNextDialogOfEitherCommand)
{
    PressItem(1);
    const QString first = PathOf(QStringLiteral("first.bmp"));
    {
        DialogAnswers answers = DialogAnswers::Confirm(first);
        Click(Form().SBtnSaveBmp);
        // The first dialog offers no name.
        EXPECT_EQ(answers.Offers().at(0).fileName, QString());
    }
    // Confirming what is offered writes the icon under the bitmap's name, as returned.
    DialogAnswers answers(
        [](const DialogAnswers::Offer &offer) { return std::optional<QString>(offer.fileName); });
    Click(Form().SBtnSaveIcon);
    ASSERT_EQ(answers.Offers().size(), 1U);
    EXPECT_EQ(answers.Offers()[0].fileName, first);
    const QByteArray bytes = ReadFile(first);
    ASSERT_EQ(bytes.size(), 2238);
    // Type field 1 at offset 2 marks an icon file, though it bears the bitmap's name.
    EXPECT_EQ(Le(bytes, 2, 2), 1U); // an icon file
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("first.bmp") });

    // The answers stay in effect, so this second bitmap command is also confirmed; it too is
    // offered first.bmp.
    Click(Form().SBtnSaveBmp);
    ASSERT_EQ(answers.Offers().size(), 2U);
    EXPECT_EQ(answers.Offers()[1].fileName, first);
    EXPECT_EQ(answers.Offers()[1].title, QStringLiteral("Save slected image to Bitmap File"));
}

TEST_F(SaveTest, NameIsUsedAsReturnedWithoutAnExtensionAdded)
{
    PressItem(1);
    const QString bare = PathOf(QStringLiteral("no extension"));
    DialogAnswers answers = DialogAnswers::Confirm(bare);
    Click(Form().SBtnSaveBmp);
    // The file keeps the bare name; no ".bmp" is appended.
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("no extension") });
}

TEST_F(SaveTest, RealDialogOffersTheLastPathAndHonoursCancel)
{
    const bool wasNonNative = QCoreApplication::testAttribute(Qt::AA_DontUseNativeDialogs);
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, true);
    PressItem(1);
    const QString first = PathOf(QStringLiteral("first.bmp"));
    struct Shown
    {
        QString title;
        QStringList filters;
        QString suffix;
        QStringList offered;
        bool saves = false;
    };
    std::vector<Shown> shown;
    // One answer per dialog in order: type first.bmp, press Escape, type first.bmp again.
    std::vector<std::optional<QString>> typed { first, std::nullopt, first };
    ModalCloser closer([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // A fourth dialog, or any other window, gets false and is rejected.
        if (!dialog || shown.size() >= typed.size())
            return false;
        shown.push_back({ dialog->windowTitle(), dialog->nameFilters(), dialog->defaultSuffix(),
            dialog->selectedFiles(), dialog->acceptMode() == QFileDialog::AcceptSave });
        // After the push, the current dialog's answer is at shown.size() - 1.
        const std::optional<QString> answer = typed.at(shown.size() - 1);
        if (!answer) {
            // Escape cancels and so closes the dialog, and true keeps the closer from rejecting it
            // again.
            QTest::keyClick(dialog, Qt::Key_Escape);
            return true;
        }
        return TypeIntoFileDialog(*dialog, *answer);
    });
    Click(Form().SBtnSaveBmp); // saves first.bmp
    // Removing first.bmp lets the next check show that the cancelled icon dialog wrote nothing.
    QFile::remove(first);
    Click(Form().SBtnSaveIcon); // cancelled
    EXPECT_FALSE(QFileInfo::exists(first));
    Click(Form().SBtnSaveIcon); // saves an icon as first.bmp
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs, wasNonNative);

    ASSERT_EQ(shown.size(), 3U);
    EXPECT_EQ(shown[0].title, QStringLiteral("Save slected image to Bitmap File"));
    EXPECT_EQ(shown[0].filters, QStringList { QStringLiteral("Bitmap Files(*.bmp)") });
    EXPECT_EQ(shown[0].suffix, QStringLiteral("bmp"));
    EXPECT_TRUE(shown[0].saves);
    EXPECT_EQ(shown[1].title, QStringLiteral("Save slected image to Icon File"));
    EXPECT_EQ(shown[1].filters, QStringList { QStringLiteral("Icon Files(*.ico)") });
    EXPECT_EQ(shown[1].suffix, QStringLiteral("ico"));
    // The icon dialog still offers the bitmap's full name with its .bmp suffix.
    EXPECT_EQ(shown[1].offered, QStringList { first }); // ".bmp" included
    EXPECT_EQ(shown[2].offered, QStringList { first });
    EXPECT_EQ(QFileInfo(first).size(), 2238);
    // Three windows, all file dialogs: no question or error followed any of them.
    EXPECT_EQ(closer.SeenWindows().size(), 3U);
}

// --- what each run leaves behind ---------------------------------------------------------------

TEST_F(SaveTest, RepeatedCommandsLeaveNoObjectsBehind)
{
    // Two commands per run give 100 offers, and run counts them from 1 to 100.
    constexpr int kRuns = 50;
    PressItem(4);
    const testsupport::LeakGuard leaks;
    int run = 0;
    // Every third dialog is cancelled and every fifth name cannot be created.
    DialogAnswers answers([&](const DialogAnswers::Offer &) -> std::optional<QString> {
        ++run;
        // Checked first, so multiples of 15 are cancelled: 33 cancels, then 14 names in a missing
        // folder (20 multiples of 5 less the 6 of 15), and 53 writes of repeat.
        if (run % 3 == 0)
            return std::nullopt;
        if (run % 5 == 0)
            return PathOf(QStringLiteral("missing/x"));
        return PathOf(QStringLiteral("repeat"));
    });
    // Rejects each error box so that the loop goes on.
    ModalCloser closer;
    for (int i = 0; i < kRuns; ++i) {
        Click(Form().SBtnSaveBmp);
        Click(Form().SBtnSaveIcon);
    }
    // The preview keeps a picture of its own, not an object of the raster layer.
    leaks.ExpectNoLeaks();
    EXPECT_EQ(answers.Offers().size(), 2U * kRuns);
    // Every write replaces the one file named repeat, and the failed creations leave nothing.
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("repeat") });
    EXPECT_GT(closer.SeenWindows().size(), 0U);
    // Cancels and writes raise no window, so every window seen is a box for one of the 14 names in
    // the missing folder.
    for (const ModalCloser::Seen &seen : closer.SeenWindows())
        EXPECT_TRUE(seen.text.startsWith(QStringLiteral("Cannot create file ")))
            << seen.text.toStdString();
}

} // namespace
