#include "shell/PreparedCatalogue.h"

#include "FixtureTheme.h"
#include "shell/ImageCatalogue.h"
#include "shell/ImageList.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace shell {
namespace {

using testsupport::FixtureTheme;

constexpr int kPictures = 12;
constexpr int kFirstView = 8;

PreparedCatalogue::Plan FirstView(int largeSize = 32)
{
    return PreparedCatalogue::Plan { largeSize, 32, 1.0, kFirstView };
}

// A starter that cannot start a thread, as when the system has none left to give.
std::thread NoThread(std::function<void()>)
{
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
}

struct StartCase
{
    const char *name;
    bool threadStarts;
};

void PrintTo(const StartCase &c, std::ostream *out)
{
    *out << c.name;
}

class PreparedCatalogueStart : public ::testing::TestWithParam<StartCase>
{
};

// Whether or not its thread starts, the catalogue handed over is the one built here, and the
// pictures decoded ahead are the ones the catalogue renders.
TEST_P(PreparedCatalogueStart, HandsOverWhatIsBuiltHere)
{
    const StartCase &c = GetParam();
    const auto theme = FixtureTheme::Numbered(
        QStringLiteral("GdPrepared%1").arg(QLatin1String(c.name)), kPictures, 32);
    const auto reference = theme->Catalogue(32);
    std::vector<QImage> expected;
    for (int i = 0; i < kPictures; ++i)
        expected.push_back(reference->Render(i, 32));

    std::thread::id builtOn;
    PreparedCatalogue::Steps steps;
    steps.build = [&](int largeSize) {
        builtOn = std::this_thread::get_id();
        return theme->Catalogue(largeSize);
    };
    if (!c.threadStarts)
        steps.start = NoThread;
    PreparedCatalogue prepared(FirstView(), steps);
    const auto catalogue = prepared.Catalogue(32);
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(builtOn == std::this_thread::get_id(), !c.threadStarts);
    ASSERT_EQ(catalogue->Count(), kPictures);
    for (int i = 0; i < kPictures; ++i) {
        EXPECT_EQ(catalogue->At(i).iconName, reference->At(i).iconName) << i;
        EXPECT_EQ(catalogue->File(i), reference->File(i)) << i;
    }
    EXPECT_EQ(prepared.Catalogue(32), catalogue);

    // Those the thread did not decode are drawn here meanwhile.
    const std::vector<QImage> pictures = prepared.Pictures(32, 1.0);
    ASSERT_LE(static_cast<int>(pictures.size()), c.threadStarts ? kFirstView : 0);
    for (std::size_t i = 0; i < pictures.size(); ++i)
        EXPECT_EQ(pictures[i], expected[i]) << i;
    EXPECT_TRUE(prepared.Pictures(32, 1.0).empty()); // handed over once

    // Every file now holds another picture: only the first view's are still the old ones.
    ImageList list;
    list.Attach(catalogue, 32);
    list.Keep(pictures, 1.0);
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    for (int i = 0; i < kPictures; ++i)
        ASSERT_TRUE(red.save(catalogue->File(i), "PNG"));
    for (int i = 0; i < kPictures; ++i) {
        const QImage picture = catalogue->Render(i, 32);
        if (c.threadStarts && i < kFirstView)
            EXPECT_EQ(picture, expected[static_cast<std::size_t>(i)]) << i;
        else
            EXPECT_EQ(picture.pixelColor(16, 16), QColor(Qt::red)) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Starts, PreparedCatalogueStart,
    ::testing::Values(StartCase { "Thread", true }, StartCase { "NoThread", false }),
    [](const auto &test) { return std::string(test.param.name); });

struct ShownCase
{
    const char *name;
    int size;
    qreal ratio;
};

void PrintTo(const ShownCase &c, std::ostream *out)
{
    *out << c.name;
}

class PreparedCatalogueShown : public ::testing::TestWithParam<ShownCase>
{
};

// A list of another size, or on a screen of another density, takes none of the pictures.
TEST_P(PreparedCatalogueShown, AnotherSizeOrRatioTakesNoPicture)
{
    const ShownCase &c = GetParam();
    const auto theme = FixtureTheme::Numbered(QStringLiteral("GdShown"), 3, 32);
    PreparedCatalogue prepared(
        FirstView(), { [&](int largeSize) { return theme->Catalogue(largeSize); }, {}, {} });
    ASSERT_EQ(prepared.Catalogue(32)->Count(), 3);
    EXPECT_TRUE(prepared.Pictures(c.size, c.ratio).empty());
    EXPECT_TRUE(prepared.Pictures(32, 1.0).empty()); // let go, not kept for later
}

INSTANTIATE_TEST_SUITE_P(Lists, PreparedCatalogueShown,
    ::testing::Values(ShownCase { "Small", 16, 1.0 }, ShownCase { "TwiceTheDensity", 32, 2.0 }),
    [](const auto &test) { return std::string(test.param.name); });

TEST(PreparedCatalogue, TheBuildsErrorIsThrownWhereTheCatalogueIsAskedFor)
{
    PreparedCatalogue prepared(FirstView(),
        { [](int) -> std::shared_ptr<const ImageCatalogue> {
             throw std::runtime_error("no theme");
         },
            {}, {} });
    EXPECT_THROW(prepared.Catalogue(32), std::runtime_error);
    EXPECT_TRUE(prepared.Pictures(32, 1.0).empty());
}

TEST(PreparedCatalogue, AnotherSizeIsMadeAnewWithoutThePictures)
{
    const auto theme = FixtureTheme::Numbered(QStringLiteral("GdPreparedSize"), 3, 32);
    std::vector<int> sizes; // asked for on the preparing thread, then on this one
    PreparedCatalogue prepared(FirstView(),
        { [&](int largeSize) {
             sizes.push_back(largeSize);
             return theme->Catalogue(largeSize);
         },
            {}, {} });
    const auto catalogue = prepared.Catalogue(48);
    ASSERT_NE(catalogue, nullptr);
    EXPECT_EQ(sizes, (std::vector<int> { 32, 48 }));
    EXPECT_EQ(prepared.Catalogue(32), catalogue);
    EXPECT_TRUE(prepared.Pictures(32, 1.0).empty());
}

TEST(PreparedCatalogue, AMadeCatalogueIsHandedOverAsItIs)
{
    const auto theme = FixtureTheme::Numbered(QStringLiteral("GdPreparedMade"), 2, 32);
    const auto made = theme->Catalogue();
    PreparedCatalogue prepared(made);
    EXPECT_EQ(prepared.Catalogue(48), made);
    EXPECT_TRUE(prepared.Pictures(32, 1.0).empty());
}

// The catalogue is handed over before any picture is decoded, and a stop waits for the one
// picture being decoded only: the decoder is held on its first picture while this thread uses
// the catalogue, then the prepared catalogue is let go.
TEST(PreparedCatalogue, StopsAfterThePictureBeingDecoded)
{
    const auto theme = FixtureTheme::Numbered(QStringLiteral("GdPreparedStop"), kPictures, 32);
    std::promise<void> decoding;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<int> decoded = 0;
    PreparedCatalogue::Steps steps;
    steps.build = [&](int largeSize) { return theme->Catalogue(largeSize); };
    steps.decode = [&](const QString &, int size) {
        if (decoded.fetch_add(1) == 0) {
            decoding.set_value();
            released.wait();
        }
        return QImage(size, size, QImage::Format_ARGB32);
    };
    {
        PreparedCatalogue prepared(FirstView(), steps);
        const auto catalogue = prepared.Catalogue(32);
        decoding.get_future().wait();
        // Held: the catalogue is this thread's alone, names, files and pictures alike.
        for (int i = 0; i < catalogue->Count(); ++i) {
            EXPECT_FALSE(catalogue->At(i).iconName.isEmpty());
            EXPECT_FALSE(catalogue->File(i).isEmpty());
            EXPECT_EQ(catalogue->Render(i, 16).size(), QSize(16, 16));
        }
        prepared.Stop();
        release.set_value();
    }
    EXPECT_EQ(decoded.load(), 1);
}

// While the thread decodes the first picture, the thread taking them draws the others, from the
// last one back, through its catalogue (which tells its listener of each damaged file); the
// thread then finds none left.
TEST(PreparedCatalogue, TheFirstViewIsSharedOutWithoutDecodingAPictureTwice)
{
    const auto theme = FixtureTheme::Numbered(QStringLiteral("GdPreparedSplit"), kPictures, 32);
    QStringList damaged;
    {
        const auto files = theme->Catalogue();
        for (int i = 1; i < kFirstView; ++i) {
            damaged.prepend(files->File(i));
            QFile file(damaged.front());
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_GT(file.write(QStringLiteral("not picture %1").arg(i).toUtf8()), 0);
        }
    }
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QStringList heard; // on the thread that takes the pictures
    std::atomic<int> decoded = 0;
    PreparedCatalogue::Steps steps;
    steps.build = [&](int largeSize) {
        auto catalogue
            = std::make_shared<ImageCatalogue>(theme->Name(), theme->SearchPaths(), largeSize);
        catalogue->SetUnreadableListener([&](const QString &file, const QString &) {
            heard.append(file);
            if (heard.size() == kFirstView - 1)
                release.set_value();
        });
        return catalogue;
    };
    std::promise<void> decoding;
    steps.decode = [&](const QString &, int size) {
        if (decoded.fetch_add(1) == 0)
            decoding.set_value();
        released.wait();
        return QImage(size, size, QImage::Format_ARGB32);
    };
    PreparedCatalogue prepared(FirstView(), steps);
    ASSERT_EQ(prepared.Catalogue(32)->Count(), kPictures);
    decoding.get_future().wait();
    EXPECT_EQ(prepared.Pictures(32, 1.0).size(), 1u);
    EXPECT_EQ(decoded.load(), 1);
    EXPECT_EQ(heard, damaged);
}

// Each catalogue tells its own listener of a file it cannot read, on the thread that renders.
TEST(PreparedCatalogue, AnUnreadableFileIsToldToTheCatalogueThatRendersIt)
{
    const auto theme = FixtureTheme::Numbered(QStringLiteral("GdUnreadable"), 1, 32);
    const auto file = theme->Catalogue()->File(0);
    {
        QFile damaged(file);
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(damaged.write("\x89PNG not a picture"), 18);
    }
    const auto listening = [&](QStringList &heard) {
        auto catalogue = std::make_shared<ImageCatalogue>(theme->Name(), theme->SearchPaths());
        catalogue->SetUnreadableListener(
            [&heard](const QString &path, const QString &) { heard.append(path); });
        return catalogue;
    };
    QStringList heardHere;
    QStringList heardThere;
    const auto here = listening(heardHere);
    const auto there = listening(heardThere);
    std::thread other([&] { there->Render(0, 16); });
    here->Render(0, 32);
    other.join();
    EXPECT_EQ(heardHere, QStringList { file });
    EXPECT_EQ(heardThere, QStringList { file });
    // Drawing without keeping tells it again; the kept blank picture does not.
    here->Render(0, 32);
    here->Draw(0, 32);
    EXPECT_EQ(heardHere.size(), 2);
}

} // namespace
} // namespace shell
