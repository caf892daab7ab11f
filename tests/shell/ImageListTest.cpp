/*
 * Tests ImageList over a shared fixture catalogue. They cover attaching a catalogue at a size,
 * CreateImages making a large and a small list under one owner, GetImage drawing an entry onto a
 * raster Bitmap, GetIcon building colour-and-mask icons, Icon giving QIcons, and ToQImage turning
 * icons and bitmaps into QImages. Every query takes an index from the catalogue, and a list
 * answers only after Attach has given it one; before that each query returns an empty result. A
 * second group builds a theme holding separate 16, 32 and 64 pixel folder files. It checks which
 * file is drawn at each device pixel ratio, and that saved pictures stay at one device pixel per
 * pixel.
 */
#include "shell/ImageList.h"
#include "CatalogueFixture.h"
#include "shell/ImageCatalogue.h"

#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include "LeakGuard.h"
#include "ResourceLimits.h"
#include "TestNames.h"

#include <QGuiApplication>
#include <QObject>
#include <QPainter>
#include <QPixmap>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <unistd.h>

namespace shell {
namespace {

using testing::FixtureColours;
using testing::SharedCatalogue;

// Pixels are compared as 0xAARRGGBB; kWhite is what GetImage leaves wherever the picture does not
// cover the bitmap, as the outside-the-picture cases below expect.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kBlack = 0xFF000000u;

// A missing name is reported as a non-fatal failure and the negative index is still returned, so
// the test runs on through the bad-index path instead of stopping.
int IndexOf(const char *name)
{
    const int index = testing::IndexOf(*SharedCatalogue(), name);
    EXPECT_GE(index, 0) << name << " is not in the fixture catalogue";
    return index;
}

// Keeps the colour's RGB and forces full alpha, so QColor(200, 0, 0) becomes 0xFFC80000, the form
// in which Bitmap::Pixel reports an opaque pixel.
std::uint32_t Opaque(const QColor &colour)
{
    return kBlack | (colour.rgb() & 0x00FFFFFFu);
}

// "folder_32px_at_10_10": the picture, the list's size and the pixel looked at.
template <typename Case> std::string PixelCaseName(const Case &c)
{
    return testsupport::Identifier(c.name) + "_" + std::to_string(c.size) + "px_at_"
        + std::to_string(c.x) + "_" + std::to_string(c.y);
}

// Counts every live raster object, so that each test can prove it released what it made.
using ImageListTest = testsupport::LeakCheckedTest;

// Attach with no catalogue does not take the size: the list stays at its default 16 and every
// query by index comes back empty.
TEST_F(ImageListTest, WithoutACatalogueThereIsNothing)
{
    ImageList list;
    list.Attach(nullptr, 32);
    EXPECT_FALSE(list.HasHandle());
    EXPECT_EQ(list.Width(), 16);
    EXPECT_EQ(list.Height(), 16);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.TypeName(0).isEmpty());
    EXPECT_TRUE(list.Icon(0).isNull());
    EXPECT_FALSE(list.GetIcon(0));

    // GetImage leaves the bitmap as it was, empty or not.
    raster::Bitmap empty;
    // GetImage hands back the very bitmap it was given, which lets calls be chained.
    EXPECT_EQ(&GetImage(list, 0, empty), &empty);
    EXPECT_FALSE(empty.HasStore());
    EXPECT_EQ(empty.Width(), 0);
    raster::Bitmap sized;
    sized.SetHeight(5);
    sized.SetWidth(7);
    GetImage(list, 0, sized);
    EXPECT_EQ(sized.Width(), 7);
    EXPECT_EQ(sized.Height(), 5);
}

TEST_F(ImageListTest, AttachingTakesTheSizeAndSharesTheCatalogue)
{
    ImageList list;
    // 16 is the size a list has before any Attach.
    EXPECT_EQ(list.Width(), 16);
    list.Attach(SharedCatalogue(), 32);
    EXPECT_TRUE(list.HasHandle());
    EXPECT_EQ(list.Width(), 32);
    EXPECT_EQ(list.Height(), 32);
    EXPECT_EQ(list.Count(), SharedCatalogue()->Count());
    EXPECT_EQ(list.TypeName(IndexOf("folder")), SharedCatalogue()->At(IndexOf("folder")).typeName);
}

TEST_F(ImageListTest, CreateImagesMakesBothListsOverOneCatalogue)
{
    {
        QObject owner;
        // The two sizes are the large list's side, then the small list's side.
        const SystemImageLists lists = CreateImages(&owner, SharedCatalogue(), 32, 16);
        ASSERT_TRUE(lists.large && lists.small);
        EXPECT_EQ(lists.large->parent(), &owner);
        EXPECT_EQ(lists.small->parent(), &owner);
        EXPECT_EQ(lists.large->Width(), 32);
        EXPECT_EQ(lists.small->Width(), 16);
        EXPECT_EQ(lists.large->Count(), lists.small->Count());
        EXPECT_EQ(lists.large->Count(), SharedCatalogue()->Count());
    }
    // Freeing the owner and its lists leaves the shared catalogue intact.
    EXPECT_EQ(SharedCatalogue()->Count(), 11);
}

TEST_F(ImageListTest, CreateImagesWithoutAnOwnerMakesNothing)
{
    // Without an owner, neither list is created.
    const SystemImageLists lists = CreateImages(nullptr, SharedCatalogue(), 32, 16);
    EXPECT_EQ(lists.large, nullptr);
    EXPECT_EQ(lists.small, nullptr);
}

struct DrawCase
{
    int size;
    const char *name;
    int x, y;
    std::uint32_t expected; // the pixel after drawing onto the white fill
};

void PrintTo(const DrawCase &c, std::ostream *out)
{
    *out << c.name << " at " << c.size << " (" << c.x << ", " << c.y << ")";
}

class ImageListDraw : public ImageListTest, public ::testing::WithParamInterface<DrawCase>
{
};

// GetImage sizes the bitmap to the list's size, not to the size of the source file, then draws the
// entry.
TEST_P(ImageListDraw, DrawsThroughAlphaAtTheListsSize)
{
    const DrawCase &c = GetParam();
    ImageList list;
    list.Attach(SharedCatalogue(), c.size);
    raster::Bitmap bitmap;
    GetImage(list, IndexOf(c.name), bitmap);
    ASSERT_EQ(bitmap.Width(), c.size);
    ASSERT_EQ(bitmap.Height(), c.size);
    EXPECT_EQ(bitmap.Pixel(c.x, c.y), c.expected)
        << std::hex << bitmap.Pixel(c.x, c.y) << " vs " << c.expected;
}

// 255 + (200 - 255) * 127 / 255 and so on: the document is drawn at alpha 127 onto white.
std::uint32_t BlendedDocument()
{
    // Dividing by 255.0 keeps the blend in floating point before rounding: blend(200) = 255 −
    // 55·127/255 ≈ 227.6 → 228, blend(60) ≈ 157.9 → 158, blend(20) ≈ 138.0 → 138.
    const auto blend = [](int colour) {
        return static_cast<std::uint32_t>(std::lround(255 + (colour - 255) * 127 / 255.0));
    };
    // The shifts bind tighter than |, so each channel lands in its own byte, giving 0xFFE49E8A.
    return kBlack | blend(200) << 16 | blend(60) << 8 | blend(20);
}

// Printer rows 7/8 at 32 pixels and 3/4 at 16 pixels bracket the top edge of the picture, which
// sits at half the height in the smaller list. The generator names each case like
// "printer_32px_at_16_7".
INSTANTIATE_TEST_SUITE_P(Pictures, ImageListDraw,
    ::testing::Values(DrawCase { 32, "folder", 10, 10, Opaque(FixtureColours::folder32) },
        DrawCase { 16, "folder", 10, 10, Opaque(FixtureColours::folder16) },
        DrawCase { 32, "printer", 16, 7, kWhite }, // outside the picture
        DrawCase { 32, "printer", 16, 8, Opaque(FixtureColours::printer) },
        DrawCase { 16, "printer", 8, 3, kWhite },
        DrawCase { 16, "printer", 8, 4, Opaque(FixtureColours::printer) },
        DrawCase { 32, "text-x-generic", 0, 0, BlendedDocument() },
        DrawCase { 16, "text-x-generic", 15, 15, BlendedDocument() }),
    [](const auto &test) { return PixelCaseName(test.param); });

TEST_F(ImageListTest, AnIndexOutsideSizesTheBitmapAndDrawsNothing)
{
    ImageList list;
    list.Attach(SharedCatalogue(), 32);
    // Covers a negative index, the first index past the end and one far past it. Each still gets a
    // 32×32 bitmap that is left all white.
    for (int index : { -1, list.Count(), list.Count() + 100 }) {
        raster::Bitmap bitmap;
        GetImage(list, index, bitmap);
        ASSERT_EQ(bitmap.Width(), 32);
        ASSERT_EQ(bitmap.Height(), 32);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ASSERT_EQ(bitmap.Pixel(x, y), kWhite) << index << " at " << x << "," << y;
    }
}

TEST_F(ImageListTest, GetImageKeepsTheDepthChosenBefore)
{
    ImageList list;
    list.Attach(SharedCatalogue(), 16);
    raster::Bitmap bitmap;
    // A depth set before GetImage is kept, so the drawn colours are mapped onto the 4-bit palette.
    bitmap.SetPixelFormat(raster::PixelFormat::Bits4);
    GetImage(list, IndexOf("printer"), bitmap);
    EXPECT_EQ(bitmap.Format(), raster::PixelFormat::Bits4);
    EXPECT_EQ(bitmap.Width(), 16);
    EXPECT_EQ(bitmap.Pixel(8, 0), kWhite);
    // The printer's colour comes out as a palette entry, not as its exact RGB.
    EXPECT_EQ(bitmap.Pixel(8, 8), 0xFFFFFF00u); // the yellow entry of the 16 colours
}

struct IconCase
{
    int size;
    const char *name;
    int x, y;
    bool transparent;
    std::uint32_t colour; // of the colour bitmap
};

void PrintTo(const IconCase &c, std::ostream *out)
{
    *out << c.name << " at " << c.size << " (" << c.x << ", " << c.y << ")";
}

class ImageListGetIcon : public ImageListTest, public ::testing::WithParamInterface<IconCase>
{
};

// The cases at 5,5 straddle the threshold: the document's alpha of 127 gives a set mask bit with
// black colour, and the hard disk's alpha of 128 gives an opaque pixel.
TEST_P(ImageListGetIcon, MaskIsSetBelowHalfAlphaAndColourIsBlackThere)
{
    const IconCase &c = GetParam();
    ImageList list;
    list.Attach(SharedCatalogue(), c.size);
    const raster::UniqueIcon icon = list.GetIcon(IndexOf(c.name));
    ASSERT_TRUE(icon);
    raster::IconInfo info;
    ASSERT_TRUE(raster::GetIconInfo(icon.get(), &info));
    // The bitmaps GetIconInfo hands out are wrapped so that they are released before the leak
    // check runs.
    const raster::UniqueBitmap colour(info.hbmColor);
    const raster::UniqueBitmap mask(info.hbmMask);

    raster::DibSection description;
    // GetObject returns the number of bytes it filled, so equality confirms a complete
    // description.
    ASSERT_EQ(raster::GetObject(colour.get(), raster::kBitmapDescSize, &description),
        raster::kBitmapDescSize);
    EXPECT_EQ(description.dsBm.bmWidth, c.size);
    EXPECT_EQ(description.dsBm.bmHeight, c.size);
    EXPECT_EQ(description.dsBm.bmBitsPixel, 32);
    ASSERT_EQ(raster::GetObject(mask.get(), raster::kBitmapDescSize, &description),
        raster::kBitmapDescSize);
    EXPECT_EQ(description.dsBm.bmWidth, c.size);
    EXPECT_EQ(description.dsBm.bmHeight, c.size);
    EXPECT_EQ(description.dsBm.bmBitsPixel, 1);

    // In the 1-bit mask, white marks a transparent pixel and black an opaque one.
    EXPECT_EQ(raster::GetPixel(mask.get(), c.x, c.y), c.transparent ? kWhite : kBlack);
    EXPECT_EQ(raster::GetPixel(colour.get(), c.x, c.y), c.colour);

    // Shown on screen through its mask.
    const QImage shown = ToQImage(icon.get());
    ASSERT_EQ(shown.size(), QSize(c.size, c.size));
    EXPECT_EQ(qAlpha(shown.pixel(c.x, c.y)), c.transparent ? 0 : 255);
}

INSTANTIATE_TEST_SUITE_P(Pictures, ImageListGetIcon,
    ::testing::Values(IconCase { 32, "folder", 3, 3, false, Opaque(FixtureColours::folder32) },
        IconCase { 16, "folder", 3, 3, false, Opaque(FixtureColours::folder16) },
        IconCase { 32, "printer", 0, 0, true, kBlack },
        IconCase { 32, "printer", 0, 8, false, Opaque(FixtureColours::printer) },
        IconCase { 16, "printer", 0, 12, true, kBlack },
        IconCase { 32, "text-x-generic", 5, 5, true, kBlack }, // alpha 127
        IconCase { 32, "drive-harddisk", 5, 5, false, // alpha 128
            Opaque(FixtureColours::harddisk) }),
    [](const auto &test) { return PixelCaseName(test.param); });

TEST_F(ImageListTest, NoIconForABadIndex)
{
    ImageList list;
    list.Attach(SharedCatalogue(), 32);
    // -1 and Count() both give no icon, and a null icon converts to a null image.
    EXPECT_FALSE(list.GetIcon(-1));
    EXPECT_FALSE(list.GetIcon(list.Count()));
    EXPECT_TRUE(ToQImage(raster::HIcon::Null).isNull());
}

TEST_F(ImageListTest, ListViewIconsShowThePictureAtTheListsSize)
{
    ImageList list;
    list.Attach(SharedCatalogue(), 32);
    const QIcon icon = list.Icon(IndexOf("folder"));
    ASSERT_FALSE(icon.isNull());
    // Equal cache keys show that repeated calls for one index share the same icon data.
    EXPECT_EQ(icon.cacheKey(), list.Icon(IndexOf("folder")).cacheKey());
    const QImage image = icon.pixmap(QSize(32, 32), 1.0).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(image.pixel(16, 16), FixtureColours::folder32.rgba());
    // Another size is drawn from the theme's file for it, not scaled from the list's picture.
    const QImage sharp = icon.pixmap(QSize(16, 16), 1.0).toImage();
    ASSERT_EQ(sharp.size(), QSize(16, 16));
    EXPECT_EQ(sharp.pixel(8, 8), FixtureColours::folder16.rgba());
    // One past the last index gives a null QIcon.
    EXPECT_TRUE(list.Icon(list.Count()).isNull());
}

TEST_F(ImageListTest, BitmapsAreShownAsTheyAre)
{
    ImageList list;
    list.Attach(SharedCatalogue(), 32);
    raster::Bitmap bitmap;
    // A bitmap with no store converts to a null image.
    EXPECT_TRUE(ToQImage(bitmap).isNull());
    GetImage(list, IndexOf("printer"), bitmap);
    const QImage shown = ToQImage(bitmap);
    ASSERT_EQ(shown.size(), QSize(32, 32));
    // Rows 0, 8 and 31 take in white above the printer, the printer itself and its lower part;
    // each must match the bitmap exactly.
    for (int y : { 0, 8, 31 })
        EXPECT_EQ(shown.pixel(5, y), bitmap.Pixel(5, y)) << y;
}

// The address space the process has mapped now, in bytes; 0 if it cannot be read.
rlim_t MappedBytes()
{
    // The first field of /proc/self/statm is the total mapped size in pages; multiplying by the
    // page size gives bytes.
    std::ifstream statm("/proc/self/statm");
    rlim_t pages = 0;
    if (!(statm >> pages))
        return 0;
    return pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// The mask is 2·kSide tall because a monochrome icon's mask stacks two kSide-square halves:
// 8192·16384 bits is 16 MB. Shown as 32-bit pixels the icon needs 8192²·4 bytes = 256 MB, and the
// 4096² 24-bit bitmap takes 48 MB as stored and 64 MB as a picture.
TEST_F(ImageListTest, NoMemoryForThePictureGivesANullImage)
{
    // A monochrome icon 8192 pixels square: 16 MB of mask, 256 MB as a picture to show.
    constexpr int kSide = 8192;
    const raster::UniqueBitmap mask(raster::CreateBitmap(kSide, 2 * kSide, 1, 1));
    ASSERT_TRUE(mask);
    raster::IconInfo info;
    info.hbmMask = mask.get();
    const raster::UniqueIcon icon(raster::CreateIconIndirect(info));
    ASSERT_TRUE(icon);
    // A bitmap of 48 MB, 64 MB as a picture.
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(raster::PixelFormat::Bits24);
    bitmap.SetHeight(kSide / 2);
    bitmap.SetWidth(kSide / 2);
    ASSERT_TRUE(bitmap.HasStore());

    const rlim_t mapped = MappedBytes();
    ASSERT_GT(mapped, 0U);
    // Room for the icon's copies of its bitmaps, none for either picture.
    const testsupport::ResourceLimit limit(RLIMIT_AS, mapped + (48U << 20));
    ASSERT_TRUE(limit.Active());
    EXPECT_TRUE(ToQImage(icon.get()).isNull());
    EXPECT_TRUE(ToQImage(bitmap).isNull());
}

// --- high-density screens ------------------------------------------------------------------

// A folder drawn differently at 16, 32 and 64 pixels, to tell which file a picture came from.
struct DenseColours
{
    static inline const QColor at16 { 0, 150, 0 };
    static inline const QColor at32 { 200, 0, 0 };
    static inline const QColor at64 { 0, 0, 200 };
};

// Writes a theme index with three fixed-size places directories and one solid PNG per size, then
// builds a catalogue over that search path. The files must exist before the catalogue is
// constructed.
class DenseTheme
{
public:
    DenseTheme()
    {
        const QString fixed = QStringLiteral("Fixed");
        const QString places = QStringLiteral("Places");
        path.WriteIndex(QStringLiteral("Dense"),
            { { QStringLiteral("16x16/places"), 16, fixed, places },
                { QStringLiteral("32x32/places"), 32, fixed, places },
                { QStringLiteral("64x64/places"), 64, fixed, places } });
        using C = DenseColours;
        path.WritePng(QStringLiteral("Dense/16x16/places/folder.png"), QSize(16, 16), C::at16);
        path.WritePng(QStringLiteral("Dense/32x32/places/folder.png"), QSize(32, 32), C::at32);
        path.WritePng(QStringLiteral("Dense/64x64/places/folder.png"), QSize(64, 64), C::at64);
        catalogue = std::make_shared<const ImageCatalogue>(
            QStringLiteral("Dense"), QStringList { path.Path() });
    }

    testsupport::SearchPath path;
    std::shared_ptr<const ImageCatalogue> catalogue;
};

const DenseTheme &Dense()
{
    // Built once on first use and shared by every dense test, so the theme is written only once
    // per run.
    static const DenseTheme theme;
    return theme;
}

int DenseFolder()
{
    const int index = testing::IndexOf(*Dense().catalogue, "folder");
    EXPECT_GE(index, 0) << "no folder in the dense theme";
    return index;
}

struct DensityCase
{
    int logical; // the list's size
    qreal ratio; // device pixels per logical pixel
    int device; // the pixels drawn
    QColor colour; // of the file drawn
};

void PrintTo(const DensityCase &c, std::ostream *out)
{
    *out << c.logical << " at ratio " << c.ratio;
}

class ImageListDensity : public ImageListTest, public ::testing::WithParamInterface<DensityCase>
{
};

// A pixmap asked for at logical size with a ratio is device size and carries that ratio. A single
// colour at the centre and the top-right corner shows which file filled it.
TEST_P(ImageListDensity, PixmapsAreDrawnFromTheFileForTheDevicePixels)
{
    const DensityCase &c = GetParam();
    ImageList list;
    list.Attach(Dense().catalogue, c.logical);
    const QPixmap pixmap = list.Icon(DenseFolder()).pixmap(QSize(c.logical, c.logical), c.ratio);
    EXPECT_EQ(pixmap.size(), QSize(c.device, c.device));
    EXPECT_EQ(pixmap.devicePixelRatio(), c.ratio);
    const QImage image = pixmap.toImage();
    EXPECT_EQ(image.pixel(c.device / 2, c.device / 2), c.colour.rgba());
    EXPECT_EQ(image.pixel(c.device - 1, 0), c.colour.rgba());
}

// Every device pixel must be the file's colour: a white pixel would mean a gap in the cover, and
// another colour would mean the wrong file was used.
TEST_P(ImageListDensity, PaintingFillsEveryDevicePixelFromThatFile)
{
    // What a list view does: paint the icon into its item's rectangle on the screen's surface.
    const DensityCase &c = GetParam();
    ImageList list;
    list.Attach(Dense().catalogue, c.logical);
    QImage surface(c.device, c.device, QImage::Format_ARGB32);
    surface.setDevicePixelRatio(c.ratio);
    surface.fill(Qt::white);
    {
        QPainter painter(&surface);
        list.Icon(DenseFolder()).paint(&painter, QRect(0, 0, c.logical, c.logical));
    }
    for (int y = 0; y < c.device; ++y)
        for (int x = 0; x < c.device; ++x)
            ASSERT_EQ(surface.pixel(x, y), c.colour.rgba()) << x << "," << y;
}

// 16 at ratio 2.0 uses the 32 file. 32 at 3.0 needs 96 device pixels and takes the 64 file, the
// largest in the theme, scaled up.
INSTANTIATE_TEST_SUITE_P(Ratios, ImageListDensity,
    ::testing::Values(DensityCase { 32, 1.0, 32, DenseColours::at32 },
        DensityCase { 32, 2.0, 64, DenseColours::at64 },
        DensityCase { 16, 2.0, 32, DenseColours::at32 },
        DensityCase { 16, 1.0, 16, DenseColours::at16 },
        DensityCase { 32, 3.0, 96, DenseColours::at64 }),
    [](const auto &test) {
        return "size" + std::to_string(test.param.logical) + "_ratio"
            + testsupport::Identifier(QString::number(test.param.ratio).toStdString());
    });

TEST_F(ImageListTest, SavedPicturesStayAtOneDevicePixelPerPixel)
{
    ImageList list;
    list.Attach(Dense().catalogue, 32);
    const int folder = DenseFolder();
    // The screen has asked for its dense picture first.
    ASSERT_EQ(list.Icon(folder).pixmap(QSize(32, 32), 2.0).width(), 64);

    // Render at 32 gives a 32×32 image at ratio 1, drawn from the 32 file.
    const QImage rendered = Dense().catalogue->Render(folder, 32);
    EXPECT_EQ(rendered.size(), QSize(32, 32));
    EXPECT_EQ(rendered.devicePixelRatio(), 1.0);
    EXPECT_EQ(rendered.pixel(16, 16), DenseColours::at32.rgba());

    raster::Bitmap bitmap;
    GetImage(list, folder, bitmap);
    EXPECT_EQ(bitmap.Width(), 32);
    EXPECT_EQ(bitmap.Height(), 32);
    EXPECT_EQ(bitmap.Pixel(31, 31), Opaque(DenseColours::at32));

    const raster::UniqueIcon icon = list.GetIcon(folder);
    const QImage shown = ToQImage(icon.get());
    EXPECT_EQ(shown.size(), QSize(32, 32));
    EXPECT_EQ(shown.pixel(31, 31), DenseColours::at32.rgba());
}

// Run once more with QT_SCALE_FACTOR=2, where the application itself is dense and a pixmap
// asked for without a ratio takes the application's.
TEST_F(ImageListTest, PixmapsFollowTheApplicationsRatio)
{
    // Under QT_SCALE_FACTOR=2 the application's own ratio must be 2; otherwise the test runs at
    // whatever ratio it finds.
    const qreal ratio = qApp->devicePixelRatio();
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2")) {
        ASSERT_EQ(ratio, 2.0);
    }
    ImageList list;
    list.Attach(Dense().catalogue, 32);
    const QPixmap pixmap = list.Icon(DenseFolder()).pixmap(QSize(32, 32));
    // At ratio 2 this is 64 device pixels, drawn from the 64 file; at ratio 1 it is 32, drawn from
    // the 32 file.
    const int device = static_cast<int>(32 * ratio);
    EXPECT_EQ(pixmap.size(), QSize(device, device));
    EXPECT_EQ(pixmap.toImage().pixel(device / 2, device / 2),
        (ratio >= 2.0 ? DenseColours::at64 : DenseColours::at32).rgba());
    // Saving is unchanged.
    raster::Bitmap bitmap;
    GetImage(list, DenseFolder(), bitmap);
    EXPECT_EQ(bitmap.Width(), 32);
    EXPECT_EQ(bitmap.Pixel(16, 16), Opaque(DenseColours::at32));
}

} // namespace
} // namespace shell
