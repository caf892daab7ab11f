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
