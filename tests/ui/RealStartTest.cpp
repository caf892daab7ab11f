// The program's own start: PrepareImages, then the window over what it prepares, with the
// preparing thread held on its first picture so that the window is used while it still runs.
#include "FormFixture.h"

#include "shell/ImageCatalogue.h"
#include "shell/PreparedCatalogue.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <system_error>
#include <thread>

namespace {

using testsupport::FixtureTheme;

class RealStart : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_theme = std::make_unique<FixtureTheme>(QStringLiteral("GdRealStart"), FixtureIcons());
    }
    static void TearDownTestSuite() { s_theme.reset(); }

    void TearDown() override
    {
        // Whatever a test left held goes on, so that the thread can end.
        Release();
        m_form.reset();
        m_images.reset();
    }

    // Starts as main does, the decoder held on the first picture until Release; each picture
    // decoded ahead is black, so that a list showing it can be told from one drawing its own.
    void Start(shell::PreparedCatalogue::Starter start = {})
    {
        shell::PreparedCatalogue::Steps steps;
        steps.build = [](int largeSize) { return s_theme->Catalogue(largeSize); };
        steps.decode = [this](const QString &, int size) {
            if (m_decoded.fetch_add(1) == 0) {
                m_decoding.set_value();
                m_held.wait();
            }
            QImage black(size, size, QImage::Format_ARGB32);
            black.fill(Qt::black);
            return black;
        };
        steps.start = std::move(start);
        m_images = TForm1::PrepareImages(std::move(steps));
        m_form = std::make_unique<TForm1>(*m_images);
    }
    void WaitUntilDecoding() { m_decoding.get_future().wait(); }
    void Release()
    {
        if (!m_released) {
            m_released = true;
            m_release.set_value();
        }
    }
    void Show()
    {
        m_form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_form.get()));
        m_form->ListView1->viewport()->repaint();
    }
    // The captions the list shows of the fixture theme, as a catalogue made here names them.
    static QStringList Expected(bool large)
    {
        const auto catalogue = s_theme->Catalogue();
        QStringList captions;
        for (int i = 0; i < catalogue->Count(); ++i)
            captions.append(large ? QString::number(i) + u'\r' + catalogue->At(i).typeName
                                  : QString::number(i));
        return captions;
    }
    QStringList Captions() const
    {
        QStringList captions;
        const ListItems &items = m_form->ListView1->Items();
        for (int i = 0; i < items.Count(); ++i)
            captions.append(items.At(i).caption);
        return captions;
    }
    // The picture the list's catalogue gives for `index` at the large size.
    QColor Shown(int index) const
    {
        return m_images->Catalogue(32)->Render(index, 32).pixelColor(16, 16);
    }

    static std::unique_ptr<FixtureTheme> s_theme;
    std::promise<void> m_decoding;
    std::promise<void> m_release;
    std::shared_future<void> m_held { m_release.get_future().share() };
    bool m_released = false;
    std::atomic<int> m_decoded = 0;
    std::unique_ptr<shell::PreparedCatalogue> m_images;
    std::unique_ptr<TForm1> m_form;
};

std::unique_ptr<FixtureTheme> RealStart::s_theme;

// Reload and both sizes work while the thread is held on a picture; a small list painted first
// takes none of the large pictures decoded ahead, and the thread stops after that one picture.
TEST_F(RealStart, TheWindowWorksWhileTheThreadDecodes)
{
    Start();
    WaitUntilDecoding();
    EXPECT_EQ(Captions(), Expected(true));
    m_form->SBtnReloadClick();
    EXPECT_EQ(Captions(), Expected(true));
    m_form->RBtnSmallIcon->setChecked(true);
    EXPECT_EQ(Captions(), Expected(false));
    Show(); // the small list's first paint
    m_form->RBtnLargeIcon->setChecked(true);
    m_form->ListView1->viewport()->repaint();
    EXPECT_EQ(Captions(), Expected(true));
    EXPECT_EQ(Shown(1), FixtureIcons()[1].colour); // drawn here, from the theme's file

    m_form->close();
    Release();
    m_images.reset();
    EXPECT_EQ(m_decoded.load(), 1);
}

// A window closed before its first paint waits for no picture of its first view.
TEST_F(RealStart, ClosingBeforeTheFirstPaintStopsTheThread)
{
    Start();
    WaitUntilDecoding();
    m_form->close();
    Release();
    m_form.reset();
    m_images.reset();
    EXPECT_EQ(m_decoded.load(), 1);
}

// The large list's first paint takes the pictures decoded ahead.
TEST_F(RealStart, TheFirstPaintTakesThePicturesDecodedAhead)
{
    Start();
    Release();
    // Once the thread has begun the last, it has taken them all.
    while (m_decoded.load() < kFixturePictures)
        std::this_thread::yield();
    Show();
    EXPECT_EQ(m_decoded.load(), kFixturePictures);
    for (int i = 0; i < kFixturePictures; ++i)
        EXPECT_EQ(Shown(i), QColor(Qt::black)) << i;
}

// Without a thread the window's own thread builds the same catalogue, and draws every picture.
TEST_F(RealStart, WithoutAThreadTheWindowBuildsTheSameCatalogue)
{
    Start([](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    });
    EXPECT_EQ(Captions(), Expected(true));
    Show();
    EXPECT_EQ(m_decoded.load(), 0);
    EXPECT_EQ(Shown(1), FixtureIcons()[1].colour);
    m_form->RBtnSmallIcon->setChecked(true);
    EXPECT_EQ(Captions(), Expected(false));
}

} // namespace
