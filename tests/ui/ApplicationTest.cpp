/*
 * Checks Application's helpers: the window title taken from an executable path, the full stop
 * added to messages, and the text chosen for an exception. It also checks how errors and messages
 * reach the user as message boxes. ModalCloser records every box shown while it lives, so each
 * test reads the caption, icon, text and buttons from SeenWindows.
 */
#include "Application.h"
#include "ModalCloser.h"
#include "TestNames.h"

#include "encoding/Messages.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QProxyStyle>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

struct TitleCase
{
    const char *path;
    const char *title;
};

class TitleTest : public ::testing::TestWithParam<TitleCase>
{
};

TEST_P(TitleTest, ComesFromTheExecutableName)
{
    EXPECT_EQ(Application::TitleFromExecutable(QString::fromUtf8(GetParam().path)),
        QString::fromUtf8(GetParam().title));
}

// The name stops at its first dot and dots in folders do not count, so "/a.b/My.App.v2" gives "My"
// and "/bin/.hidden" gives an empty title. Identifier makes the test names, so
// "/usr/bin/glimmerdeck" becomes usr_bin_glimmerdeck.
INSTANTIATE_TEST_SUITE_P(Names, TitleTest,
    ::testing::Values(TitleCase { "/usr/bin/glimmerdeck", "glimmerdeck" },
        TitleCase { "/opt/x/GlimmerDeck.exe", "Glimmerdeck" },
        TitleCase { "GLIMMERDECK", "Glimmerdeck" }, TitleCase { "/a.b/My.App.v2", "My" },
        TitleCase { "/bin/.hidden", "" }, TitleCase { "/bin/x", "x" }),
    [](const auto &test) { return testsupport::Identifier(test.param.path); });

TEST(ApplicationTitle, IsThatOfThisExecutable)
{
    // The title comes from the executable running this test, ui_tests.
    EXPECT_EQ(Application::Title(), QStringLiteral("ui_tests"));
}

struct FullStopCase
{
    const char *message;
    const char *shown;
    // Used as the test name, so it must be a valid identifier.
    const char *label; // how the message ends
};

class FullStopTest : public ::testing::TestWithParam<FullStopCase>
{
};

// The comparison is on the last character: '!', '-' and ')' sort before '.' and stay as they are,
// while '/', '0', letters and "ä" sort after it and get a full stop. Empty text stays empty.
TEST_P(FullStopTest, AppendedWhenTheLastCharacterSortsAfterAFullStop)
{
    EXPECT_EQ(Application::WithFullStop(QString::fromUtf8(GetParam().message)),
        QString::fromUtf8(GetParam().shown));
}

INSTANTIATE_TEST_SUITE_P(Messages, FullStopTest,
    ::testing::Values(FullStopCase { "Stream write error", "Stream write error.", "Letter" },
        FullStopCase {
            "Cannot create file /tmp/a.bmp", "Cannot create file /tmp/a.bmp.", "PathLetter" },
        FullStopCase { "Out of system resources.", "Out of system resources.", "FullStop" },
        FullStopCase { "Disk full!", "Disk full!", "ExclamationMark" }, // '!' < '.'
        FullStopCase { "value -", "value -", "Hyphen" }, // '-' < '.'
        FullStopCase { "(see log)", "(see log)", "Parenthesis" }, // ')' < '.'
        FullStopCase { "folder/", "folder/.", "Slash" }, // '/' > '.'
        FullStopCase { "code 100", "code 100.", "Digit" }, // '0' > '.'
        FullStopCase { "Fehler: Datei \xc3\xa4", "Fehler: Datei \xc3\xa4.", "NonAsciiLetter" },
        FullStopCase { "", "", "Empty" }),
    [](const auto &test) { return std::string(test.param.label); });

TEST(ErrorMessage, OutOfMemoryHasItsOwnText)
{
    // bad_alloc is mapped to its own fixed text, not the exception's what().
    EXPECT_EQ(Application::ErrorMessage(std::make_exception_ptr(std::bad_alloc())),
        QStringLiteral("Out of memory."));
}

TEST(ErrorMessage, TakesTheErrorsOwnText)
{
    EXPECT_EQ(Application::ErrorMessage(
                  std::make_exception_ptr(std::runtime_error("Cannot create file /x/y.ico"))),
        QStringLiteral("Cannot create file /x/y.ico."));
}

// An object whose event handler fails.
class FailingObject final : public QObject
{
public:
    // Only QEvent::User throws; every other event goes to QObject as usual.
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Stream write error");
        return QObject::event(event);
    }
};

TEST(ErrorHandler, ShowsAnErrorEscapingAnEventHandlerAndCarriesOn)
{
    ModalCloser closer;
    FailingObject target;
    QEvent event(QEvent::User);
    // The exception does not come out of sendEvent; the application's handler catches it and shows
    // one critical box with the full-stopped text.
    EXPECT_NO_THROW(QCoreApplication::sendEvent(&target, &event));

    ASSERT_EQ(closer.SeenWindows().size(), 1U);
    const ModalCloser::Seen &box = closer.SeenWindows().front();
    EXPECT_EQ(box.caption, Application::Title());
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.text, QStringLiteral("Stream write error."));
    EXPECT_EQ(box.buttons.size(), 1);

    // The loop goes on handling events after the box.
    bool ran = false;
    // A zero-delay timer fires only if the event loop still runs; qWaitFor processes events for up
    // to 1000 ms while waiting for it.
    QTimer::singleShot(0, &target, [&ran] { ran = true; });
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran; }, 1000));
}

TEST(ErrorHandler, ShowsOutOfMemoryFromAHandler)
{
    ModalCloser closer;
    // bad_alloc thrown in a handler run through RunEventHandler is shown as "Out of memory." with
    // a critical icon.
    RunEventHandler([] { throw std::bad_alloc(); });
    ASSERT_EQ(closer.SeenWindows().size(), 1U);
    EXPECT_EQ(closer.SeenWindows().front().text, QStringLiteral("Out of memory."));
    EXPECT_EQ(closer.SeenWindows().front().icon, QMessageBox::Critical);
}

TEST(PlainMessage, WritersMessagesShowInABoxWithoutIcon)
{
    ModalCloser closer;
    // Messages from the encoding layer get the application title but no icon, and their text is
    // kept with no full stop added.
    encoding::ShowMessage("Invalid Bitmap");
    ASSERT_EQ(closer.SeenWindows().size(), 1U);
    const ModalCloser::Seen &box = closer.SeenWindows().front();
    EXPECT_EQ(box.caption, Application::Title());
    EXPECT_EQ(box.icon, QMessageBox::NoIcon);
    EXPECT_EQ(box.text, QStringLiteral("Invalid Bitmap"));
    EXPECT_EQ(box.buttons.size(), 1);
}

TEST(StartupError, IsCaptionedApplicationError)
{
    ModalCloser closer;
    // Startup errors get the fixed caption "Application Error" rather than the title, and their
    // text still gets a full stop.
    Application::ShowStartupError(std::make_exception_ptr(std::runtime_error("no display")));
    ASSERT_EQ(closer.SeenWindows().size(), 1U);
    EXPECT_EQ(closer.SeenWindows().front().caption, QStringLiteral("Application Error"));
    EXPECT_EQ(closer.SeenWindows().front().icon, QMessageBox::Critical);
    EXPECT_EQ(closer.SeenWindows().front().text, QStringLiteral("no display."));
}

// The hint pause is checked where the user meets it, in the main window's tests.
TEST(ApplicationSetup, HasTheProgramIcon)
{
    const QIcon icon = QApplication::windowIcon();
    ASSERT_FALSE(icon.isNull());
    // The first available size of the program icon must be 32x32.
    EXPECT_EQ(icon.availableSizes().value(0), QSize(32, 32));
}

} // namespace
