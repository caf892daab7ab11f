// The catalogue's rendered pictures: kept within a budget, the least recently used let go
// first, and never decoded again while kept.
#include "PictureCache.h"
#include "CatalogueFixture.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

using testing::CatalogueFixture;
using testing::FixtureColours;
using testing::IndexOf;

QImage Filled(int size, QColor colour)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

TEST(PictureCache, LetsTheLeastRecentlyUsedGoFirst)
{
    const std::size_t picture = 16 * 16 * 4;
    PictureCache cache(3 * picture);
    for (int i = 0; i < 3; ++i)
        cache.Insert(i, 16, Filled(16, QColor(i, 0, 0)));
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(cache.Bytes(), 3 * picture);
    // Using 0 makes 1 the oldest.
    EXPECT_EQ(cache.Find(0, 16).pixelColor(0, 0), QColor(0, 0, 0));
    cache.Insert(3, 16, Filled(16, Qt::white));
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_TRUE(cache.Find(1, 16).isNull());
    EXPECT_FALSE(cache.Find(0, 16).isNull());
    EXPECT_FALSE(cache.Find(2, 16).isNull());
    EXPECT_FALSE(cache.Find(3, 16).isNull());
    // Sizes are pictures of their own.
    EXPECT_TRUE(cache.Find(0, 32).isNull());
    // A picture larger than the whole budget is kept alone, until the next.
    cache.Insert(9, 64, Filled(64, Qt::black));
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_FALSE(cache.Find(9, 64).isNull());
    cache.Insert(9, 64, Filled(64, Qt::red));
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Find(9, 64).pixelColor(0, 0), QColor(Qt::red));
}

// A maximised window on a 3840 x 2160 screen shows at most 49 x 27 items of the icon view at
// 32 pixels and 60 x 109 of the list view at 16: every one of them stays.
TEST(PictureCache, HoldsWhatAMaximised4KWindowShowsAtBothSizes)
{
    PictureCache cache;
    const int large = 49 * 27;
    const int small = 60 * 109;
    for (int i = 0; i < large; ++i)
        cache.Insert(i, 32, Filled(32, Qt::red));
    for (int i = 0; i < small; ++i)
        cache.Insert(i, 16, Filled(16, Qt::blue));
    EXPECT_EQ(cache.Count(), static_cast<std::size_t>(large + small));
    EXPECT_FALSE(cache.Find(0, 32).isNull());
    EXPECT_FALSE(cache.Find(small - 1, 16).isNull());
    EXPECT_LE(cache.Bytes(), PictureCache::kDefaultBudget);
}

// Once a window says what it shows, the pictures kept follow it: each size's room, summed,
// replaces the 4K budget; taking the rooms back restores it.
TEST(PictureCache, KeepsWhatTheWindowsShow)
{
    PictureCache cache;
    for (int i = 0; i < 10; ++i) {
        cache.Insert(i, 32, Filled(32, Qt::red));
        cache.Insert(i, 16, Filled(16, Qt::blue));
    }
    cache.SetRoom(32, 4);
    // Past the new budget at once: the least recently used go, whatever their size.
    EXPECT_LE(cache.Bytes(), std::size_t { 4 * 32 * 32 * 4 });
    EXPECT_FALSE(cache.Find(9, 16).isNull());
    EXPECT_TRUE(cache.Find(0, 32).isNull());
    cache.SetRoom(16, 8);
    for (int i = 0; i < 8; ++i)
        cache.Insert(i, 16, Filled(16, Qt::blue));
    for (int i = 0; i < 4; ++i)
        cache.Insert(i, 32, Filled(32, Qt::red));
    // Both windows' pictures stay: repainting either decodes nothing.
    EXPECT_EQ(cache.Count(), 12u);
    EXPECT_EQ(cache.Bytes(), std::size_t { 4 * 32 * 32 * 4 + 8 * 16 * 16 * 4 });
    // One more large picture: the four small ones used longest ago make room for it.
    cache.Insert(20, 32, Filled(32, Qt::red));
    EXPECT_EQ(cache.Count(), 9u);
    EXPECT_TRUE(cache.Find(3, 16).isNull());
    EXPECT_FALSE(cache.Find(4, 16).isNull());
    // The small room taken back leaves the large one: what fits in it, used last first.
    cache.SetRoom(16, 0);
    EXPECT_EQ(cache.Count(), 4u);
    EXPECT_FALSE(cache.Find(20, 32).isNull());
    // Every room taken back: the budget given at construction again.
    cache.SetRoom(32, 0);
    for (int i = 0; i < 100; ++i)
        cache.Insert(100 + i, 32, Filled(32, Qt::green));
    EXPECT_EQ(cache.Count(), 104u);
    PictureCache small(2 * 16 * 16 * 4);
    small.SetRoom(16, 3);
    small.SetRoom(16, 0);
    for (int i = 0; i < 3; ++i)
        small.Insert(i, 16, Filled(16, Qt::blue));
    EXPECT_EQ(small.Count(), 2u);
}

// Observed from outside: once drawn, a picture is drawn again from memory even after its file
// changed; once let go for others, it is read again.
TEST(ImageCatalogueRenderCache, RepaintingDecodesNothingUntilThePictureIsLetGo)
{
    CatalogueFixture fixture;
    const auto catalogue = fixture.Build();
    const int folder = IndexOf(*catalogue, "folder");
    ASSERT_GE(folder, 0);
    EXPECT_EQ(catalogue->Render(folder, 32).pixelColor(5, 5), FixtureColours::folder32);
    fixture.path.WritePng(
        QStringLiteral("Fixture/32x32/places/folder.png"), QSize(32, 32), QColor(1, 2, 3));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(catalogue->Render(folder, 32).pixelColor(5, 5), FixtureColours::folder32);
    // Enough other pictures to pass the budget: the folder, used longest ago, goes.
    // Each of them at least 200 x 200 pixels.
    const int others = static_cast<int>(PictureCache::kDefaultBudget / (200 * 200 * 4)) + 1;
    for (int i = 0; i < others; ++i)
        catalogue->Render(i % catalogue->Count(), 256 - i / catalogue->Count());
    EXPECT_EQ(catalogue->Render(folder, 32).pixelColor(5, 5), QColor(1, 2, 3));
}

} // namespace
} // namespace shell
