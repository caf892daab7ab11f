// A theme's icon-theme.cache as the program meets it: damaged where no cache can be, or cut
// short while the program reads the theme. Either way the theme's folders give the listing.
#include "CommandRun.h"
#include "FixtureTheme.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <unistd.h>

namespace {

using testsupport::CommandResult;
using testsupport::CommandRun;
using testsupport::FixtureTheme;

const QString kProgram = QStringLiteral(GLIMMERDECK_EXECUTABLE);

class ThemeCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_tool = QStandardPaths::findExecutable(QStringLiteral("gtk-update-icon-cache"));
        if (m_tool.isEmpty())
            GTEST_SKIP() << "gtk-update-icon-cache is not installed";
    }

    // Writes the theme's cache as its package would, and returns its bytes.
    QByteArray BuildCache(const FixtureTheme &theme) const
    {
        const QString folder = QDir(theme.SearchPaths().first()).filePath(theme.Name());
        QProcess tool;
        tool.start(m_tool, { QStringLiteral("--force"), QStringLiteral("--quiet"), folder });
        EXPECT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        QFile cache(CachePath(theme));
        EXPECT_TRUE(cache.open(QIODevice::ReadOnly));
        return cache.readAll();
    }

    static QString CachePath(const FixtureTheme &theme)
    {
        return QDir(theme.SearchPaths().first())
            .filePath(theme.Name() + QLatin1String("/icon-theme.cache"));
    }

    // Puts `bytes` in the cache's place, in the same file, written after the theme's folders.
    static void Rewrite(const FixtureTheme &theme, const QByteArray &bytes)
    {
        QFile cache(CachePath(theme));
        ASSERT_TRUE(cache.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(cache.write(bytes), bytes.size());
    }

    QString m_tool;
};

// The hash table's offset at 2, inside the header and off the 4-byte grid, reads a table of no
// buckets: a cache of no icons, had it been trusted, and the theme would hold no pictures.
TEST_F(ThemeCacheTest, AnImpossibleHashOffsetIsListedAsWithoutACache)
{
    const auto theme = FixtureTheme::Numbered(QStringLiteral("GdCliOffset"), 12, 32);
    const CommandRun run(kProgram, theme->SearchPaths().first());
    const CommandResult listed = run.RunBytes({ "list", "--theme", "GdCliOffset" });
    ASSERT_TRUE(listed.finished);
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    ASSERT_EQ(listed.out.count('\n'), 12);

    QByteArray bytes = BuildCache(*theme);
    ASSERT_GE(bytes.size(), 12);
    bytes.replace(4, 4, QByteArray("\0\0\0\x02", 4));
    Rewrite(*theme, bytes);
    const CommandResult damaged = run.RunBytes({ "list", "--theme", "GdCliOffset" });
    ASSERT_TRUE(damaged.finished);
    EXPECT_EQ(damaged.exitCode, 0) << damaged.err.toStdString();
    EXPECT_EQ(damaged.out, listed.out);
}

// The cache cut short in place at moments spread over the program's run: it has either read
// the cache whole before, or finds it damaged and lists the folders; it never faults.
TEST_F(ThemeCacheTest, ACacheCutShortWhileTheProgramRunsIsHarmless)
{
    const auto theme = FixtureTheme::Numbered(QStringLiteral("GdCliCut"), 3000, 16);
    const QByteArray whole = BuildCache(*theme);
    const CommandRun run(kProgram, theme->SearchPaths().first());
    const CommandResult reference = run.RunBytes({ "list", "--theme", "GdCliCut" });
    ASSERT_TRUE(reference.finished);
    ASSERT_EQ(reference.exitCode, 0) << reference.err.toStdString();
    ASSERT_EQ(reference.out.count('\n'), 3000);
    const QByteArray cachePath = QFile::encodeName(CachePath(*theme));
    for (int delayMs = 0; delayMs <= 150; delayMs += 10) {
        Rewrite(*theme, whole);
        QProcess process;
        run.Start(process,
            { QStringLiteral("list"), QStringLiteral("--theme"), QStringLiteral("GdCliCut") });
        ASSERT_TRUE(process.waitForStarted());
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ASSERT_EQ(::truncate(cachePath.constData(), 4096), 0);
        ASSERT_TRUE(process.waitForFinished(60000)) << delayMs;
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "cut after " << delayMs << " ms";
        EXPECT_EQ(process.exitCode(), 0) << delayMs;
        EXPECT_EQ(process.readAllStandardOutput(), reference.out) << delayMs;
    }
}

} // namespace
