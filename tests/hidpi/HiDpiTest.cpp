// With the screen at twice the density, the saved pictures keep the list's own sizes (32 and
// 16 pixels) while the list view draws its pictures from the theme's larger files, unblurred.
#include "HiDpiTheme.h"

#include "DesignScale.h"
#include "GlimmerDeckMain.h"
#include "ListView.h"
#include "SaveDialog.h"

#include "encoding/IconWriter.h"
#include "encoding/Stream.h"
#include "output/FileOutput.h"
#include "raster/Bitmap.h"
#include "raster/Gdi.h"
#include "shell/ImageCatalogue.h"
#include "shell/ImageList.h"
#include "shell/PreparedCatalogue.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace {

constexpr int kLargeSize = 32;
constexpr int kSmallSize = 16;
constexpr double kScale = 2.0;

// Forces the alpha byte to 0xFF so a theme colour compares with a bitmap pixel as opaque ARGB;
// QColor(96, 40, 255) gives 0xFF6028FF.
std::uint32_t Argb(const QColor &colour)
{
    return colour.rgb() | 0xFF000000u;
}

// Reads the bit count a .bmp file states in its info header.
int BmpBitCount(const QString &path)
{
    // The info header holds biSize, biWidth and biHeight (4 bytes each) and biPlanes (2 bytes)
    // before biBitCount, hence the second 14.
    constexpr qint64 kBitCountOffset = 14 + 14; // file header, then biBitCount in the info header
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(kBitCountOffset))
        return -1;
    const QByteArray field = file.read(2);
    if (field.size() != 2)
        return -1;
    // The field is little-endian, so bytes 0x18 0x00 give 24. A file that cannot be opened, or
    // that ends before byte 30, gives -1, which matches no expected depth.
    return static_cast<unsigned char>(field[0]) | static_cast<unsigned char>(field[1]) << 8;
}

// Callers read only the dsBm part: width, height, bits per pixel and planes.
raster::DibSection Describe(raster::HBitmap bitmap)
{
    raster::DibSection description;
    raster::GetObject(bitmap, raster::kBitmapDescSize, &description);
    return description;
}

// True where the picture alternates its two colours pixel by pixel in both directions, as the
// theme's checkerboard does; an enlarged smaller file would repeat each pixel.
bool IsCheckerboard(const QImage &image, const QColor &even, const QColor &odd)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Both sides are compared with alpha forced to 0xFF, so only the colour counts. At (1,
            // 0), x + y is odd and the odd colour is expected. A file grown from half the size
            // would repeat the colour of (0, 0) there, and its red, which is set by size, would
            // differ anyway.
            const QRgb expected = ((x + y) % 2 == 0 ? even : odd).rgb();
            if ((image.pixel(x, y) | 0xFF000000u) != (expected | 0xFF000000u))
                return false;
        }
    return true;
}

struct ListCase
{
    const char *name;
    bool large;
    int size;
};

// bits is the biBitCount that the written file must state for format.
struct SavedBitmapCase
{
    const char *name;
    bool large;
    int size;
    raster::PixelFormat format;
    int bits;
};

// small switches the window to small icons before saving, icon chooses the .ico command over the
// .bmp one, and size is the side of the file read back.
struct SaveCase
{
    const char *name;
    bool small;
    bool icon;
    int size;
};

// Cases print by name in test output.
template <typename Case>
requires requires(const Case &c)
{
    c.name;
}
// Constrained to any case that has a name member, so every case struct here prints as its name
// instead of as raw bytes.
void PrintTo(const Case &c, std::ostream *out)
{
    *out << c.name;
}

const ListCase kLists[] = {
    { "Large", true, kLargeSize },
    { "Small", false, kSmallSize },
};

// Each test builds fresh lists at 32 and 16 pixels from the run's shared catalogue. m_owner is
// declared first, so it outlives m_lists when the fixture is destroyed.
class HiDpiLists : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_lists = shell::CreateImages(&m_owner, TestCatalogue(), kLargeSize, kSmallSize);
    }
    const shell::ImageList &List(bool large) const
    {
        return large ? *m_lists.large : *m_lists.small;
    }

    QObject m_owner;
    shell::SystemImageLists m_lists;
};

} // namespace

TEST(HiDpiScreen, RunsAtTwiceTheDensity)
{
    // Everything below means something only on a screen of scale 2.
    ASSERT_DOUBLE_EQ(qApp->devicePixelRatio(), kScale)
        << "QT_SCALE_FACTOR=" << qgetenv("QT_SCALE_FACTOR").constData();
    ASSERT_NE(QGuiApplication::primaryScreen(), nullptr);
    EXPECT_DOUBLE_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), kScale);
    EXPECT_EQ(TestCatalogue()->Count(), HiDpiTheme::kPictureCount);
}

class HiDpiListSizes : public HiDpiLists, public ::testing::WithParamInterface<ListCase>
{
};

TEST_P(HiDpiListSizes, RendersEachPictureFromTheFileOfTheListSize)
{
    const ListCase list = GetParam();
    EXPECT_EQ(List(list.large).Width(), list.size);
    EXPECT_EQ(List(list.large).Height(), list.size);
    for (int index = 0; index < HiDpiTheme::kPictureCount; ++index) {
        raster::Bitmap bitmap;
        shell::GetImage(List(list.large), index, bitmap);
        ASSERT_EQ(bitmap.Width(), list.size) << index;
        ASSERT_EQ(bitmap.Height(), list.size) << index;
        // The file of exactly that size, neither the larger one shrunk nor a smaller one grown.
        EXPECT_EQ(bitmap.Pixel(0, 0), Argb(HiDpiTheme::Even(index, list.size))) << index;
        // (1, 0) has an odd x + y, so it must show the odd colour. The red in both colours differs
        // by size, so a shrunk or grown file fails here.
        EXPECT_EQ(bitmap.Pixel(1, 0), Argb(HiDpiTheme::Odd(index, list.size))) << index;
        // The far corner: for 32, 31 + 30 = 61 is odd, so Odd is expected. This also fails a
        // picture drawn into only part of the bitmap.
        EXPECT_EQ(
            bitmap.Pixel(list.size - 1, list.size - 2), Argb(HiDpiTheme::Odd(index, list.size)))
            << index;
    }
}

TEST_P(HiDpiListSizes, ListViewIconIsDrawnFromTheDoubleSizeFile)
{
    const ListCase list = GetParam();
    // 32 * 2 = 64 for the large list and 16 * 2 = 32 for the small one: the file whose pixels
    // match the screen's.
    const int devicePixels = static_cast<int>(list.size * kScale);
    for (int index = 0; index < HiDpiTheme::kPictureCount; ++index) {
        const QIcon icon = List(list.large).Icon(index);
        ASSERT_FALSE(icon.isNull());
        // As the list view asks: the logical size, at the screen's density.
        for (const QPixmap &pixmap : { icon.pixmap(QSize(list.size, list.size)),
                 icon.pixmap(QSize(list.size, list.size), kScale) }) {
            // The first call leaves the density to the icon and the second gives it. Both must
            // yield a pixmap at ratio 2, twice the logical size in device pixels, holding the
            // devicePixels file unscaled.
            EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), kScale) << index;
            ASSERT_EQ(pixmap.size(), QSize(devicePixels, devicePixels)) << index;
            EXPECT_EQ(pixmap.deviceIndependentSize(), QSizeF(list.size, list.size)) << index;
            EXPECT_TRUE(IsCheckerboard(pixmap.toImage(), HiDpiTheme::Even(index, devicePixels),
                HiDpiTheme::Odd(index, devicePixels)))
                << "picture " << index << " is not the " << devicePixels << " pixel file";
        }
    }
}

// The case name becomes the last part of the test name, so results read as .../Large and
// .../Small.
INSTANTIATE_TEST_SUITE_P(Lists, HiDpiListSizes, ::testing::ValuesIn(kLists),
    [](const ::testing::TestParamInfo<ListCase> &param) { return std::string(param.param.name); });

class HiDpiSavedBitmap : public HiDpiLists, public ::testing::WithParamInterface<SavedBitmapCase>
{
};

TEST_P(HiDpiSavedBitmap, FileHasTheListSize)
{
    const SavedBitmapCase saved = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("picture.bmp"));

    raster::Bitmap bitmap;
    // The depth is set before GetImage so the picture is rendered at that depth; BmpBitCount then
    // checks that the depth reached the file.
    bitmap.SetPixelFormat(saved.format);
    shell::GetImage(List(saved.large), 1, bitmap);
    output::WriteBitmapFile(bitmap, QFile::encodeName(path).toStdString());

    QImageReader reader(path, "bmp");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(saved.size, saved.size));
    // A .bmp read back carries ratio 1: the file has 32 or 16 pixels a side, not the 64 or 32
    // device pixels of the screen.
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), 1.0);
    EXPECT_EQ(BmpBitCount(path), saved.bits);
}

INSTANTIATE_TEST_SUITE_P(Formats, HiDpiSavedBitmap,
    ::testing::Values(SavedBitmapCase { "Large4", true, kLargeSize, raster::PixelFormat::Bits4, 4 },
        SavedBitmapCase { "Large8", true, kLargeSize, raster::PixelFormat::Bits8, 8 },
        SavedBitmapCase { "Large24", true, kLargeSize, raster::PixelFormat::Bits24, 24 },
        SavedBitmapCase { "Small4", false, kSmallSize, raster::PixelFormat::Bits4, 4 },
        SavedBitmapCase { "Small8", false, kSmallSize, raster::PixelFormat::Bits8, 8 },
        SavedBitmapCase { "Small24", false, kSmallSize, raster::PixelFormat::Bits24, 24 }),
    [](const ::testing::TestParamInfo<SavedBitmapCase> &param) {
        return std::string(param.param.name);
    });

class HiDpiIcon : public HiDpiLists, public ::testing::WithParamInterface<int>
{
};

TEST_P(HiDpiIcon, LargeIconIs32PixelsAndSavesAs32)
{
    const int colours = GetParam();
    for (int index = 0; index < HiDpiTheme::kPictureCount; ++index) {
        // The icon comes from the large list whatever colours the save asks for.
        const raster::UniqueIcon icon = List(true).GetIcon(index);
        ASSERT_TRUE(icon) << index;

        raster::IconInfo info;
        ASSERT_TRUE(raster::GetIconInfo(icon.get(), &info)) << index;
        // Both bitmaps from GetIconInfo are put in UniqueBitmap before the assertions below, which
        // can leave the loop early.
        const raster::UniqueBitmap colour(info.hbmColor);
        const raster::UniqueBitmap mask(info.hbmMask);
        ASSERT_TRUE(colour) << "a colour icon";
        const raster::DibSection colourDesc = Describe(colour.get());
        EXPECT_EQ(colourDesc.dsBm.bmWidth, kLargeSize);
        EXPECT_EQ(colourDesc.dsBm.bmHeight, kLargeSize);
        // Bits are multiplied by planes, so 32 is met whichever field states the depth. The 16- or
        // 256-colour request applies only when saving.
        EXPECT_EQ(colourDesc.dsBm.bmBitsPixel * colourDesc.dsBm.bmPlanes, 32);
        const raster::DibSection maskDesc = Describe(mask.get());
        EXPECT_EQ(maskDesc.dsBm.bmWidth, kLargeSize);
        EXPECT_EQ(maskDesc.dsBm.bmHeight, kLargeSize);
        EXPECT_EQ(maskDesc.dsBm.bmBitsPixel, 1);
        // The colour bitmap must come from the 32-pixel file, as its red shows, and not from the
        // 64-pixel file shrunk.
        EXPECT_EQ(raster::GetPixel(colour.get(), 0, 0), Argb(HiDpiTheme::Even(index, kLargeSize)));
        EXPECT_EQ(raster::GetPixel(colour.get(), 1, 0), Argb(HiDpiTheme::Odd(index, kLargeSize)));

        encoding::MemoryStream stream;
        ASSERT_TRUE(encoding::SaveToStream(stream, icon.get(), colours));
        const QByteArray bytes(reinterpret_cast<const char *>(stream.Bytes().data()),
            static_cast<qsizetype>(stream.Bytes().size()));
        const QImage read = QImage::fromData(bytes, "ICO");
        ASSERT_FALSE(read.isNull()) << index;
        // The saved icon keeps the list's size of 32 pixels, even at the screen's double density.
        EXPECT_EQ(read.size(), QSize(kLargeSize, kLargeSize)) << index;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Colours, HiDpiIcon, ::testing::Values(16, 256), [](const ::testing::TestParamInfo<int> &param) {
        return std::to_string(param.param) + "colours";
    });

// The main window at scale 2: laid out in the same logical pixels as at scale 1.
class HiDpiMainWindow : public ::testing::Test
{
protected:
    void SetUp() override { m_form = std::make_unique<TForm1>(m_images); }
    void TearDown() override
    {
        // Clears the dialog answer so that no later test gets one that writes into this test's
        // temporary folder.
        SaveDialog::SetAnswerForTesting({});
        // The form is destroyed before the fixture's members, among them m_dir and m_images.
        m_form.reset();
    }

    static int Scaled(const QWidget &window, int designValue)
    {
        // Design values are scaled by the window's font only, so at scale 2 the layout keeps its
        // logical sizes.
        return ui::DesignScale(window.font()).Scaled(designValue);
    }

    // Selects picture `index` with a left press, as the user does.
    void Pick(int index)
    {
        ListView &list = *m_form->ListView1;
        const QModelIndex item = list.model()->index(index, 0);
        list.scrollTo(item);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualRect(item).center());
        // A failed ASSERT here ends only Pick; the calling test carries on.
        ASSERT_EQ(list.Selected(), index);
    }

    QString SaveWith(void (TForm1::*command)(), const QString &name)
    {
        const QString path = m_dir.filePath(name);
        // The answer sets the dialog's file name to a path in m_dir and returns true, as if the
        // user had chosen that path.
        SaveDialog::SetAnswerForTesting([path](SaveDialog &dialog) {
            dialog.FileName = path;
            return true;
        });
        (m_form.get()->*command)();
        // The path is returned whether or not the command wrote it; the caller checks that the
        // file exists.
        return path;
    }

    shell::PreparedCatalogue m_images { TestCatalogue() };
    std::unique_ptr<TForm1> m_form;
    QTemporaryDir m_dir;
};

TEST_F(HiDpiMainWindow, KeepsItsLogicalLayout)
{
    TForm1 &form = *m_form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ASSERT_NE(form.windowHandle(), nullptr);
    EXPECT_DOUBLE_EQ(form.windowHandle()->devicePixelRatio(), kScale);

    EXPECT_EQ(form.size(), QSize(Scaled(form, 551), Scaled(form, 385)));
    EXPECT_EQ(form.IconWidth(), kLargeSize);
    EXPECT_EQ(form.IconHeight(), kLargeSize);
    EXPECT_EQ(form.Panel1->height(), Scaled(form, 85));
    // Panel2 keeps 36 x 36 logical pixels, scaled by neither the font nor the density.
    EXPECT_EQ(form.Panel2->size(), QSize(36, 36));
    // Centred in Panel1: a height of 85 gives (85 - 36) / 2 = 24.
    EXPECT_EQ(form.Panel2->pos(), QPoint(56, (form.Panel1->height() - 36) / 2));
    EXPECT_EQ(form.ListView1->iconSize(), QSize(kLargeSize, kLargeSize));
    EXPECT_EQ(form.ListView1->LargeImages()->Width(), kLargeSize);
    EXPECT_EQ(form.ListView1->SmallImages()->Width(), kSmallSize);
    EXPECT_EQ(form.ListView1->Items().Count(), HiDpiTheme::kPictureCount);

    // The window is drawn at the screen's density: twice as many device pixels.
    const QPixmap shot = form.grab();
    EXPECT_DOUBLE_EQ(shot.devicePixelRatio(), kScale);
    EXPECT_EQ(shot.size(), form.size() * 2);
}

TEST_F(HiDpiMainWindow, ListViewShowsTheDoubleSizeFileUnblurred)
{
    TForm1 &form = *m_form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage shot = form.ListView1->viewport()->grab().toImage();
    ASSERT_DOUBLE_EQ(shot.devicePixelRatio(), kScale);

    // Each picture's 64-pixel checkerboard shows pixel for pixel somewhere in the list.
    for (int index = 0; index < HiDpiTheme::kPictureCount; ++index) {
        // These are the colours of the 64-pixel file, shown as 32 logical pixels at ratio 2. The
        // 32-pixel file has a different red and never matches.
        const QRgb even = HiDpiTheme::Even(index, 64).rgb() | 0xFF000000u;
        const QRgb odd = HiDpiTheme::Odd(index, 64).rgb() | 0xFF000000u;
        int alternations = 0;
        for (int y = 0; y + 1 < shot.height(); ++y)
            for (int x = 0; x + 1 < shot.width(); ++x) {
                const QRgb here = shot.pixel(x, y) | 0xFF000000u;
                // Counts each pixel of the even colour whose right and lower neighbours are odd.
                // Smoothing, or a picture grown from a smaller file, breaks these runs.
                alternations += here == even && (shot.pixel(x + 1, y) | 0xFF000000u) == odd
                    && (shot.pixel(x, y + 1) | 0xFF000000u) == odd;
            }
        // A 64 x 64 checkerboard has about 64 * 64 / 2 such pixels.
        EXPECT_GT(alternations, 1500) << "picture " << index;
    }
}

TEST_F(HiDpiMainWindow, PictureRenderedForTheWindowKeepsTheListSize)
{
    TForm1 &form = *m_form;
    raster::Bitmap large;
    // The window starts in the large view, so picture 0 renders at 32 pixels, not 64.
    form.GetImage(0, large);
    EXPECT_EQ(large.Width(), kLargeSize);
    EXPECT_EQ(large.Height(), kLargeSize);

    // Checking the small-icon button is enough to switch GetImage to 16 pixels.
    form.RBtnSmallIcon->setChecked(true);
    raster::Bitmap small;
    form.GetImage(0, small);
    EXPECT_EQ(small.Width(), kSmallSize);
    EXPECT_EQ(small.Height(), kSmallSize);

    // A preview of the large picture leaves the panel at the icon size.
    form.RBtnLargeIcon->setChecked(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Pick(1);
    // The preview panel stays 36 x 36 logical pixels; the picture's 64-pixel file does not make it
    // grow.
    EXPECT_EQ(form.Panel2->size(), QSize(36, 36));
}

class HiDpiSaveCommand : public HiDpiMainWindow, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(HiDpiSaveCommand, SavedFileHasTheSizeOfTheList)
{
    const SaveCase save = GetParam();
    TForm1 &form = *m_form;
    // The button is checked before the window is shown, so the list is in the small view when
    // picture 2, the drive, is picked.
    if (save.small)
        form.RBtnSmallIcon->setChecked(true);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    Pick(2);

    // SaveWith answers the command's dialog with picture.ico or picture.bmp in m_dir.
    const QString path = save.icon
        ? SaveWith(&TForm1::SBtnSaveIconClick, QStringLiteral("picture.ico"))
        : SaveWith(&TForm1::SBtnSaveBmpClick, QStringLiteral("picture.bmp"));
    ASSERT_TRUE(QFile::exists(path)) << "the command wrote no file";
    QImageReader reader(path, save.icon ? "ico" : "bmp");
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), QSize(save.size, save.size));
}

// An icon is always made from the large picture.
INSTANTIATE_TEST_SUITE_P(Commands, HiDpiSaveCommand,
    ::testing::Values(SaveCase { "BmpLarge", false, false, kLargeSize },
        SaveCase { "BmpSmall", true, false, kSmallSize },
        SaveCase { "IcoLarge", false, true, kLargeSize },
        SaveCase { "IcoSmall", true, true, kLargeSize }),
    [](const ::testing::TestParamInfo<SaveCase> &param) { return std::string(param.param.name); });
