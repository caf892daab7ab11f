/*
 * Tests raster::Bitmap, which keeps a pixel format and a size and creates its pixel store only
 * once width and height are both nonzero, with every bit set. The store is then read back through
 * the raster handle functions (GetObject, PixelBytes, ColourTable, GetPixelIndex). Order matters:
 * the format can change only while there is no store, a new size replaces the store and fills it
 * again, and a failed resize keeps the old size, handle and picture. The last test checks that
 * Icon destroys the handle given to it when the Icon goes away.
 */
#include "LeakGuard.h"

#include "raster/Bitmap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

using namespace raster;
using testsupport::LeakCheckedParamTest;
using testsupport::LeakCheckedTest;

namespace {

// The expected answers for one format: bits per pixel, colour table entries (0 for direct formats)
// and the table index an all-ones pixel reads back as.
struct FormatCase
{
    PixelFormat format;
    int bits;
    std::size_t tableEntries;
    int fillIndex; // -1: a direct format
};

std::string Name(const FormatCase &c)
{
    // Gives test names such as "device" or "bpp24".
    return c.format == PixelFormat::Device ? "device" : "bpp" + std::to_string(c.bits);
}
void PrintTo(const FormatCase &c, std::ostream *out)
{
    *out << Name(c);
}

class BitmapFormats : public LeakCheckedParamTest<FormatCase>
{
};

// Sized as a save command sizes it: the format while empty, then the height, then the width.
Bitmap Sized(PixelFormat format, std::int32_t width, std::int32_t height)
{
    Bitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetHeight(height);
    bitmap.SetWidth(width);
    return bitmap;
}

} // namespace

TEST_P(BitmapFormats, StoreIsCreatedOnceBothSizesAreSetAndEveryBitIsOn)
{
    const auto c = GetParam();
    Bitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    EXPECT_EQ(bitmap.BitsPerPixel(), c.bits);
    EXPECT_EQ(bitmap.ColourTable().size(), c.tableEntries);

    bitmap.SetHeight(16);
    // Height 16 with width still 0 must not create a store.
    EXPECT_FALSE(bitmap.HasStore()) << "only the number while the width is 0";
    bitmap.SetWidth(20);
    ASSERT_TRUE(bitmap.HasStore());
    const auto handle = bitmap.Handle();
    // Setting the width it already has must keep the same handle rather than make a new store.
    bitmap.SetWidth(20);
    EXPECT_EQ(bitmap.Handle(), handle) << "an equal value changes nothing";

    DibSection answer;
    // The size GetObject reports tells the kinds apart: a device bitmap fills in only the bitmap
    // part, and a section fills in the section header too.
    const int described = GetObject(handle, kDibSectionSize, &answer);
    if (c.format == PixelFormat::Device) {
        EXPECT_EQ(described, kBitmapDescSize);
        EXPECT_EQ(answer.dsBm.bmBitsPixel, 32);
        EXPECT_TRUE(std::all_of(PixelBytes(handle).begin(), PixelBytes(handle).end(),
            [](std::uint8_t b) { return b == 0xFF; }))
            << "32-bit white 0xFFFFFFFF";
    } else {
        ASSERT_EQ(described, kDibSectionSize);
        EXPECT_EQ(answer.dsBmih.biBitCount, c.bits);
        // A positive biHeight means the rows are stored bottom-up.
        EXPECT_EQ(answer.dsBmih.biHeight, 16) << "bottom row first";
        EXPECT_EQ(answer.dsBmih.biCompression, kBiRgb);
        EXPECT_EQ(answer.dsBmih.biSizeImage, PixelBytes(handle).size());
        const auto table = ColourTable(handle);
        ASSERT_EQ(table.size(), c.tableEntries);
        EXPECT_TRUE(std::equal(table.begin(), table.end(), bitmap.ColourTable().begin()));
    }
    // Samples rows 0, 5, 10 and 15 at columns 0, 3 and so on up to 18.
    for (std::int32_t y = 0; y < 16; y += 5)
        for (std::int32_t x = 0; x < 20; x += 3) {
            EXPECT_EQ(bitmap.Pixel(x, y), 0xFFFFFFFFu);
            // With every bit set, a paletted pixel indexes the last entry (15 at 4 bits, 255 at 8
            // bits), and Pixel reads white in every format.
            EXPECT_EQ(GetPixelIndex(handle, x, y), c.fillIndex);
        }
}

INSTANTIATE_TEST_SUITE_P(Formats, BitmapFormats,
    ::testing::Values(FormatCase { PixelFormat::Device, 32, 0, -1 },
        FormatCase { PixelFormat::Bits4, 4, 16, 15 },
        FormatCase { PixelFormat::Bits8, 8, 256, 255 },
        FormatCase { PixelFormat::Bits24, 24, 0, -1 }),
    [](const auto &test) { return Name(test.param); });

using BitmapTest = LeakCheckedTest;

TEST_F(BitmapTest, FormatIsFixedOnceTheStoreExists)
{
    Bitmap bitmap;
    bitmap.SetPixelFormat(PixelFormat::Bits8);
    // Both calls come before any size, so the second one simply replaces the first.
    bitmap.SetPixelFormat(PixelFormat::Bits4); // still empty: allowed
    bitmap.SetWidth(2);
    bitmap.SetHeight(2);
    // Once 2 by 2 has created the store, changing the format throws logic_error and Bits4 stays.
    EXPECT_THROW(bitmap.SetPixelFormat(PixelFormat::Bits24), std::logic_error);
    EXPECT_EQ(bitmap.Format(), PixelFormat::Bits4);
}

TEST_F(BitmapTest, SizingAgainGivesANewFilledStore)
{
    auto bitmap = Sized(PixelFormat::Bits24, 2, 2);
    const auto first = bitmap.Handle();
    const std::uint32_t black = 0xFF000000;
    // Draws one opaque black pixel at (0, 0): width 1, height 1, a 4-byte stride.
    bitmap.DrawArgb(&black, 1, 1, 4);
    // A new width makes a new store: the old handle is freed and the black pixel gives way to the
    // white fill.
    bitmap.SetWidth(3);
    EXPECT_NE(bitmap.Handle(), first);
    EXPECT_FALSE(IsValid(first)) << "the old store is released";
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(bitmap.Pixel(2, 1), 0xFFFFFFFFu);
    // A zero size drops the store.
    bitmap.SetHeight(0);
    EXPECT_FALSE(bitmap.HasStore());
}

TEST_F(BitmapTest, EmptyBitmapHasNoStoreAndDrawsNothing)
{
    Bitmap bitmap;
    EXPECT_FALSE(bitmap.HasStore());
    EXPECT_EQ(bitmap.Handle(), HBitmap::Null);
    const std::uint32_t red = 0xFFFF0000;
    // With no store, drawing does nothing and Pixel reads 0.
    bitmap.DrawArgb(&red, 1, 1, 4);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0u);
    EXPECT_THROW(bitmap.SetWidth(-1), std::invalid_argument);
}

TEST_F(BitmapTest, DrawingStoresTheNearestTableEntry)
{
    auto bitmap = Sized(PixelFormat::Bits4, 2, 2);
    const std::vector<std::uint32_t> picture { 0xFF000080, 0x00000000, 0xFF101010, 0xC0FF0000 };
    // The 2 by 2 picture has an 8-byte stride, that is two pixels a row, with no padding.
    bitmap.DrawArgb(picture.data(), 2, 2, 8);
    EXPECT_EQ(GetPixelIndex(bitmap.Handle(), 0, 0), 4);
    EXPECT_EQ(GetPixelIndex(bitmap.Handle(), 1, 0), 15) << "transparent keeps the fill";
    // 0xFF101010 is nearest to black, at index 0.
    EXPECT_EQ(GetPixelIndex(bitmap.Handle(), 0, 1), 0);
    // Three quarters red over white: (255, 63, 63) is nearest to pure red.
    EXPECT_EQ(GetPixelIndex(bitmap.Handle(), 1, 1), 9);
}

TEST_F(BitmapTest, TooLargeAStoreIsOutOfSystemResources)
{
    Bitmap bitmap;
    bitmap.SetPixelFormat(PixelFormat::Bits24);
    // At 24 bits, 1000000 by 1000000 would need about 3e12 bytes, so creating the store fails with
    // the Error shown and no store is left.
    bitmap.SetHeight(1000000);
    try {
        bitmap.SetWidth(1000000);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_STREQ(e.what(), "Out of system resources");
    }
    EXPECT_FALSE(bitmap.HasStore());
}

TEST_F(BitmapTest, FailedSizingLeavesSizeAndStoreAsTheyWere)
{
    auto bitmap = Sized(PixelFormat::Bits24, 3, 2);
    const auto handle = bitmap.Handle();
    const std::uint32_t black = 0xFF000000;
    bitmap.DrawArgb(&black, 1, 1, 4);

    // Each failure must come before the old store is released, so width 3, height 2, the handle
    // and the black pixel all stay.
    EXPECT_THROW(bitmap.SetWidth(1000000), Error);
    EXPECT_THROW(bitmap.SetHeight(1000000), Error);
    EXPECT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.Height(), 2);
    EXPECT_EQ(bitmap.Handle(), handle);
    EXPECT_EQ(bitmap.Pixel(0, 0), 0xFF000000u) << "the picture is kept";
}

TEST_F(BitmapTest, MovedBitmapKeepsItsStore)
{
    Bitmap bitmap;
    bitmap.SetPixelFormat(PixelFormat::Bits8);
    bitmap.SetWidth(4);
    bitmap.SetHeight(4);
    const auto handle = bitmap.Handle();
    // Moving hands over the handle and the 256-entry table, and the handle stays valid.
    Bitmap moved(std::move(bitmap));
    EXPECT_EQ(moved.Handle(), handle);
    EXPECT_EQ(moved.ColourTable().size(), 256u);
    EXPECT_TRUE(IsValid(handle));
}

TEST_F(BitmapTest, IconOwnsItsHandle)
{
    HIcon handle;
    {
        UniqueBitmap mask(CreateBitmap(2, 2, 1, 1));
        UniqueBitmap colour(CreateCompatibleBitmap(2, 2));
        IconInfo info;
        info.hbmMask = mask.get();
        info.hbmColor = colour.get();
        Icon icon;
        icon.SetWidth(32);
        // A requested width alone does not make the icon non-empty; only a handle does.
        EXPECT_TRUE(icon.Empty());
        // The Icon takes ownership of the created icon, so when it leaves the block the handle
        // must be destroyed and GetIconInfo must fail.
        icon.SetHandle(UniqueIcon(CreateIconIndirect(info)));
        handle = icon.Handle();
        EXPECT_FALSE(icon.Empty());
        EXPECT_EQ(icon.RequestedWidth(), 32);
    }
    IconInfo info;
    EXPECT_FALSE(GetIconInfo(handle, &info)) << "destroyed with its object";
}
