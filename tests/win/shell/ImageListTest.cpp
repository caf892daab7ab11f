// The image list object on lists of known pictures: what it reads at attachment, how it draws
// and hands out icons, and what it leaves alone without a handle or outside the list.
#include "KnownImageList.h"
#include "LeakGuard.h"

#include "raster/Bitmap.h"
#include "raster/Gdi.h"
#include "raster/Win32Handles.h"
#include "winshell/ImageList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testsupport::Argb;
using testsupport::KnownColour;
using testsupport::KnownImageList;
using testsupport::SharedKnownList;

// Opaque colours in the 0xFFRRGGBB form that raster::Bitmap::Pixel answers. White is what the
// drawing tests expect on masked pixels and where nothing was drawn. Green is a fill that none of
// the known colours matches, so a green pixel shows the bitmap was left alone.
constexpr std::uint32_t kWhite = 0xFFFFFFFF;
constexpr std::uint32_t kGreen = 0xFF00FF00;

// Every pixel of the bitmap, rows from the top.
std::vector<std::uint32_t> Pixels(const raster::Bitmap &bitmap)
{
    // Row by row, so one comparison with a vector of N copies of a colour checks that every pixel
    // holds it.
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < bitmap.Height(); ++y)
        for (std::int32_t x = 0; x < bitmap.Width(); ++x)
            pixels.push_back(bitmap.Pixel(x, y));
    return pixels;
}

// A bitmap of `width` x `height` in the screen's format, all of it `argb`.
void FillBitmap(raster::Bitmap &bitmap, std::int32_t width, std::int32_t height, std::uint32_t argb)
{
    // The size is set before DrawArgb so the bitmap already matches the picture. The stride is
    // width * 4 bytes because each ARGB pixel is 32 bits: 5 x 3 gives 15 pixels with a 20-byte
    // stride.
    bitmap.SetHeight(height);
    bitmap.SetWidth(width);
    const std::vector<std::uint32_t> picture(
        static_cast<std::size_t>(width) * static_cast<std::size_t>(height), argb);
    bitmap.DrawArgb(picture.data(), width, height, width * 4);
}

// The width and height of an icon's colour bitmap, and whether its mask masks pixel (x, y).
struct IconShape
{
    std::int32_t width = 0, height = 0;
    bool masked = false;
};
// A failed lookup answers the default shape (0 x 0, unmasked), so the caller's checks fail instead
// of reading bad handles.
IconShape Shape(raster::HIcon icon, std::int32_t x, std::int32_t y)
{
    raster::IconInfo info;
    if (!raster::GetIconInfo(icon, &info))
        return {};
    // GetIconInfo hands back the icon's colour and mask bitmaps. Both are wrapped at once so every
    // return path releases them.
    const raster::UniqueBitmap colour(info.hbmColor);
    const raster::UniqueBitmap mask(info.hbmMask);
    raster::DibSection described;
    if (raster::GetObject(colour.get(), raster::kDibSectionSize, &described) == 0)
        return {};
    // A white pixel in the mask bitmap is a set bit, which masks that pixel out, as in the lists
    // of known pictures.
    return { described.dsBm.bmWidth, described.dsBm.bmHeight,
        raster::GetPixel(mask.get(), x, y) == kWhite };
}

class ImageListObject : public testsupport::LeakCheckedTest
{
};

TEST_F(ImageListObject, WithoutHandleCountsNothingAndLeavesBitmapAndIconAlone)
{
    winshell::ImageList images;
    // A null list leaves the object with no handle and with its defaults: 16 x 16, nothing shared,
    // a count of 0.
    images.AttachShared(nullptr);
    EXPECT_EQ(images.Handle(), nullptr);
    EXPECT_FALSE(images.ShareImages());
    EXPECT_EQ(images.Width(), 16);
    EXPECT_EQ(images.Height(), 16);
    EXPECT_EQ(images.Count(), 0);

    raster::Bitmap bitmap;
    FillBitmap(bitmap, 5, 3, kGreen);
    // The store's handle is kept so the check below can show Draw did not replace it, as well as
    // leaving its size and pixels.
    const auto store = bitmap.Handle();
    EXPECT_EQ(&images.Draw(0, bitmap), &bitmap);
    EXPECT_EQ(bitmap.Width(), 5);
    EXPECT_EQ(bitmap.Height(), 3);
    EXPECT_EQ(bitmap.Handle(), store);
    EXPECT_EQ(Pixels(bitmap), std::vector<std::uint32_t>(15, kGreen));

    const std::vector<std::uint32_t> picture(4, 0xFF123456);
    // A 2 x 2 icon. Its stride of 8 bytes is two 32-bit pixels.
    raster::Icon icon(raster::UniqueIcon(raster::CreateIconFromArgb(picture.data(), 2, 2, 8)));
    const auto held = icon.Handle();
    ASSERT_NE(held, raster::HIcon::Null);
    // With no list, an icon that already held a handle keeps it, and an empty one stays empty.
    images.GetIcon(0, icon);
    EXPECT_EQ(icon.Handle(), held);
    raster::Icon empty;
    images.GetIcon(0, empty);
    EXPECT_TRUE(empty.Empty());
}

TEST_F(ImageListObject, AttachingSharesTheListAndReadsItsSize)
{
    const KnownImageList list(24, 20, 3);
    ASSERT_NE(list.Get(), nullptr);
    winshell::ImageList images;
    // Attaching reads the width and height from the list, 24 x 20 here, rather than using the 16 x
    // 16 defaults.
    images.AttachShared(list.Get());
    EXPECT_EQ(images.Handle(), list.Get());
    EXPECT_TRUE(images.ShareImages());
    EXPECT_EQ(images.Width(), 24);
    EXPECT_EQ(images.Height(), 20);
    EXPECT_EQ(images.Count(), 3);
}

TEST_F(ImageListObject, CountIsReadAnewEachTime)
{
    const SharedKnownList shared(16, 16);
    const auto &images = shared.images;
    ASSERT_EQ(images.Count(), 3);
    // Grows the list to 5 without attaching it again. Count follows, so it asks the list on each
    // call.
    ASSERT_EQ(::ImageList_SetImageCount(shared.list.Get(), 5), TRUE);
    EXPECT_EQ(images.Count(), 5);
}

TEST_F(ImageListObject, ASizeChangeAfterAttachmentIsNotPickedUp)
{
    const SharedKnownList shared(32, 32);
    const auto &images = shared.images;
    // ImageList_SetIconSize also removes every image. Draw(0) therefore draws nothing, yet the
    // bitmap still takes the 32 x 32 read at attachment.
    ASSERT_EQ(::ImageList_SetIconSize(shared.list.Get(), 24, 24), TRUE);
    EXPECT_EQ(images.Width(), 32);
    EXPECT_EQ(images.Height(), 32);
    raster::Bitmap bitmap;
    images.Draw(0, bitmap);
    EXPECT_EQ(bitmap.Width(), 32);
    EXPECT_EQ(bitmap.Height(), 32);
}

TEST_F(ImageListObject, FreeingTheObjectLeavesTheListAlive)
{
    const KnownImageList list(16, 16, 3);
    {
        winshell::ImageList images;
        images.AttachShared(list.Get());
    }
    // The list still holds its three images after the object that shared it is gone.
    EXPECT_EQ(::ImageList_GetImageCount(list.Get()), 3);
}

// Drawing into a fresh bitmap of a given format: the list's size, the format kept; the picture
// where the index is inside the list, the bitmap's white fill elsewhere.
struct DrawCase
{
    std::string name;
    int width, height;
    raster::PixelFormat format;
    int index;
    bool drawn;
};
// Gives the parameterised test the case's name in its messages instead of a byte dump.
void PrintTo(const DrawCase &c, std::ostream *out)
{
    *out << c.name;
}

class Drawing : public testsupport::LeakCheckedParamTest<DrawCase>
{
};

TEST_P(Drawing, GivesTheListsSizeAndKeepsTheFormat)
{
    const auto &c = GetParam();
    const SharedKnownList shared(c.width, c.height);
    const auto &images = shared.images;
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    EXPECT_EQ(&images.Draw(c.index, bitmap), &bitmap);
    EXPECT_EQ(bitmap.Width(), c.width);
    EXPECT_EQ(bitmap.Height(), c.height);
    EXPECT_EQ(bitmap.Format(), c.format);
    // One pixel in the left half, which is painted, and the top-right pixel, which lies in the
    // masked right half.
    const auto left = bitmap.Pixel(0, c.height - 1);
    const auto right = bitmap.Pixel(c.width - 1, 0);
    EXPECT_EQ(right, kWhite) << "a masked pixel";
    if (!c.drawn)
        EXPECT_EQ(left, kWhite);
    else if (c.format == raster::PixelFormat::Device || c.format == raster::PixelFormat::Bits24)
        EXPECT_EQ(left, Argb(KnownColour(c.index)));
    else
        EXPECT_NE(left, kWhite) << "the picture's colour, in the nearest the table has";
}

// The lists hold three images, so index 3 is one past the end. Wide_Bits4 paints columns 0 to 23
// of 48, and Tall_Bits8 paints columns 0 to 9 of 20.
INSTANTIATE_TEST_SUITE_P(Cases, Drawing,
    ::testing::Values(DrawCase { "Large_Device", 32, 32, raster::PixelFormat::Device, 0, true },
        DrawCase { "Small_Bits24", 16, 16, raster::PixelFormat::Bits24, 2, true },
        DrawCase { "Wide_Bits4", 48, 24, raster::PixelFormat::Bits4, 1, true },
        DrawCase { "Tall_Bits8", 20, 36, raster::PixelFormat::Bits8, 0, true },
        DrawCase { "PastTheEnd_Bits24", 32, 32, raster::PixelFormat::Bits24, 3, false },
        DrawCase { "Negative_Bits4", 16, 16, raster::PixelFormat::Bits4, -1, false }),
    [](const auto &test) { return test.param.name; });

// An index outside the list draws nothing: a bitmap already of the list's size keeps every pixel.
class OutsideIndex : public testsupport::LeakCheckedParamTest<int>
{
};

TEST_P(OutsideIndex, LeavesThePixelsAsTheyWere)
{
    const SharedKnownList shared(32, 32);
    const auto &images = shared.images;
    raster::Bitmap bitmap;
    // The bitmap already has the list's size, so Draw has no reason to resize it. Every green
    // pixel must survive.
    FillBitmap(bitmap, 32, 32, kGreen);
    images.Draw(GetParam(), bitmap);
    EXPECT_EQ(bitmap.Width(), 32);
    EXPECT_EQ(bitmap.Height(), 32);
    EXPECT_EQ(Pixels(bitmap), std::vector<std::uint32_t>(32 * 32, kGreen));
}

// Below the list, one past its three images, and far past it.
INSTANTIATE_TEST_SUITE_P(Indexes, OutsideIndex, ::testing::Values(-1, 3, 1000));

// The list's own background colour: none keeps what the bitmap held under the masked pixels, a
// colour paints them.
struct BackgroundCase
{
    std::string name;
    COLORREF background;
    std::uint32_t masked;
};
void PrintTo(const BackgroundCase &c, std::ostream *out)
{
    *out << c.name;
}

class Background : public testsupport::LeakCheckedParamTest<BackgroundCase>
{
};

TEST_P(Background, DecidesTheMaskedPixels)
{
    const auto &c = GetParam();
    const SharedKnownList shared(16, 16);
    const auto &images = shared.images;
    // Read at each draw: set after the list was attached.
    ::ImageList_SetBkColor(shared.list.Get(), c.background);
    raster::Bitmap bitmap;
    FillBitmap(bitmap, 16, 16, kGreen);
    // Image 1 paints columns 0 to 7 in KnownColour(1) and masks columns 8 to 15. Column 3 checks
    // the picture and column 12 checks the masked side on every row.
    images.Draw(1, bitmap);
    for (std::int32_t y = 0; y < 16; ++y) {
        EXPECT_EQ(bitmap.Pixel(3, y), Argb(KnownColour(1))) << "row " << y;
        EXPECT_EQ(bitmap.Pixel(12, y), c.masked) << "row " << y;
    }
}

// With CLR_NONE the green under the mask shows through. Blue paints those pixels 0xFF0000FF.
INSTANTIATE_TEST_SUITE_P(Cases, Background,
    ::testing::Values(BackgroundCase { "None", CLR_NONE, kGreen },
        BackgroundCase { "Blue", RGB(0, 0, 255), 0xFF0000FF }),
    [](const auto &test) { return test.param.name; });

// The icon has the list's size whatever the icon object was asked for, and the image's mask.
struct IconCase
{
    std::string name;
    int size;
    int requested;
};
void PrintTo(const IconCase &c, std::ostream *out)
{
    *out << c.name;
}

class Icons : public testsupport::LeakCheckedParamTest<IconCase>
{
};

TEST_P(Icons, HaveTheListsSizeAndMask)
{
    const auto &c = GetParam();
    const SharedKnownList shared(c.size, c.size);
    const auto &images = shared.images;
    // Taken before GetIcon, so the rise of one counts exactly the icon it made.
    const auto before = raster::LiveObjects();
    raster::Icon icon;
    // A size the list ignores: smaller, larger, or 0 in one case.
    icon.SetWidth(c.requested);
    icon.SetHeight(c.requested);
    images.GetIcon(2, icon);
    ASSERT_FALSE(icon.Empty());
    EXPECT_EQ(raster::LiveObjects().icons, before.icons + 1) << "the icon is counted as held";
    // (size - 1, 0) lies in the masked right half and (0, 0) in the painted left half.
    const auto shape = Shape(icon.Handle(), c.size - 1, 0);
    EXPECT_EQ(shape.width, c.size);
    EXPECT_EQ(shape.height, c.size);
    EXPECT_TRUE(shape.masked);
    EXPECT_FALSE(Shape(icon.Handle(), 0, 0).masked);
}

INSTANTIATE_TEST_SUITE_P(Cases, Icons,
    ::testing::Values(IconCase { "LargeAskedSmall", 32, 16 },
        IconCase { "SmallAskedLarge", 16, 48 }, IconCase { "LargeAskedNothing", 32, 0 }),
    [](const auto &test) { return test.param.name; });

TEST_F(ImageListObject, AnIconOutsideTheListLeavesTheObjectWithout)
{
    const SharedKnownList shared(32, 32);
    const auto &images = shared.images;
    raster::Icon icon;
    images.GetIcon(0, icon);
    ASSERT_FALSE(icon.Empty());
    // An index past the three images empties an icon that held one. Without a list, by contrast,
    // the icon was kept.
    images.GetIcon(3, icon);
    EXPECT_TRUE(icon.Empty());
}

struct FieldCase
{
    std::string name;
    std::string field;
    std::string text;
};
void PrintTo(const FieldCase &c, std::ostream *out)
{
    *out << c.name;
}

class TypeNameField : public ::testing::TestWithParam<FieldCase>
{
};

TEST_P(TypeNameField, EndsAtItsFirstZero)
{
    // FieldText cuts the 80-character field at its first zero. With no zero it keeps all 80
    // characters.
    EXPECT_EQ(winshell::FieldText(GetParam().field), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, TypeNameField,
    ::testing::Values(FieldCase { "Zeros", std::string(80, '\0'), "" },
        FieldCase { "Word", "Folder" + std::string(74, '\0'), "Folder" },
        FieldCase {
            "TextAfterTheZero", std::string("File\0Folder", 11) + std::string(69, '\0'), "File" },
        FieldCase { "NoZero", std::string(80, 'x'), std::string(80, 'x') }),
    [](const auto &test) { return test.param.name; });

} // namespace
