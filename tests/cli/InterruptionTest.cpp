// Ctrl+C, SIGTERM and SIGHUP through the real executable: a command stops between two files,
// finishing the one being written, leaves no temporary file (also where the file system has no
// unnamed files), gives up a write that a stream nobody reads holds, and dies of the signal
// as a shell expects.
#include "CommandRun.h"
#include "FixtureTheme.h"
#include "SaveFolder.h"
#include "ThemeSuite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::CommandResult;
using testsupport::CommandRun;
using testsupport::Contents;
using testsupport::FixtureTheme;
using testsupport::RunningCommand;

const QString kThemeName = QStringLiteral("GdCliSignals");
// Preloaded: the program's files are made as on a file system without unnamed files.
const QString kNoUnnamedFiles = QStringLiteral(NO_UNNAMED_FILES);

std::string Text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

std::string Bytes(const QString &text)
{
    return QFile::encodeName(text).toStdString();
}

const char *SignalName(int signal)
{
    return signal == SIGINT ? "INT" : signal == SIGTERM ? "TERM" : "HUP";
}

class InterruptionTest : public clitest::ThemeSuite<InterruptionTest>
{
public:
    static std::unique_ptr<FixtureTheme> MakeTheme()
    {
        return std::make_unique<FixtureTheme>(kThemeName,
            std::vector<FixtureTheme::Icon> {
                { QStringLiteral("mimetypes"), QStringLiteral("text-x-generic"), Qt::blue },
                { QStringLiteral("places"), QStringLiteral("folder"), Qt::red },
                { QStringLiteral("places"), QStringLiteral("user-home"), Qt::green },
            });
    }

protected:
    // Picture `index` as bmp8, saved without a signal, for comparison.
    QByteArray Reference(int index) const
    {
        const QString path = PathOf(QStringLiteral("reference-%1.bmp").arg(index));
        const CommandResult saved = m_run.RunBytes({ "save", std::to_string(index), Bytes(path),
            "--format", "bmp8", "--theme", Bytes(kThemeName) });
        EXPECT_EQ(saved.exitCode, 0) << Text(saved.err);
        return testsupport::ReadFile(path);
    }
};

// --- a signal while a file is written ----------------------------------------------------------

enum class Command { Save, SaveOverAFile, Export };

struct WrittenCase
{
    int signal;
    Command command;
};

std::string Name(const WrittenCase &c)
{
    static const char *const kCommands[] = { "Save", "SaveOverAFile", "Export" };
    return std::string(SignalName(c.signal)) + "_" + kCommands[static_cast<int>(c.command)];
}

class SignalWhileWritingAFileTest : public InterruptionTest,
                                    public ::testing::WithParamInterface<WrittenCase>
{
};

// The signal comes while a temporary file has a hidden name: the file is finished and takes
// its name, then the program dies of the signal; nothing incomplete is left.
TEST_P(SignalWhileWritingAFileTest, FileIsFinishedAndNothingHiddenIsLeft)
{
    const WrittenCase &c = GetParam();
    const QByteArray first = Reference(0);
    const QByteArray second = Reference(1);
    const QString folder = PathOf("out");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("1.bmp"));
    if (c.command == Command::SaveOverAFile)
        testsupport::WriteFile(file, "the old picture");
    m_run.Set(QStringLiteral("LD_PRELOAD"), kNoUnnamedFiles);
    m_run.Set(QStringLiteral("GLIMMERDECK_TEST_SIGNAL"), QString::number(c.signal));
    // An export is stopped while it writes its second file.
    m_run.Set(QStringLiteral("GLIMMERDECK_TEST_SIGNAL_AT"),
        c.command == Command::Export ? QStringLiteral("2") : QStringLiteral("1"));

    const CommandResult result = c.command == Command::Export
        ? m_run.RunBytes(
            { "export", Bytes(folder), "--format", "bmp8", "--theme", Bytes(kThemeName) })
        : m_run.RunBytes(
            { "save", "1", Bytes(file), "--format", "bmp8", "--theme", Bytes(kThemeName) });
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(Text(result.err), "");
    if (c.command == Command::Export) {
        EXPECT_EQ(
            Contents(folder), (QStringList { QStringLiteral("0.bmp"), QStringLiteral("1.bmp") }));
        EXPECT_EQ(testsupport::ReadFile(QDir(folder).filePath(QStringLiteral("0.bmp"))), first);
    } else {
        EXPECT_EQ(Contents(folder), QStringList { QStringLiteral("1.bmp") });
    }
    EXPECT_EQ(testsupport::ReadFile(file), second);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileWritingAFileTest,
    ::testing::Values(WrittenCase { SIGINT, Command::Save }, WrittenCase { SIGTERM, Command::Save },
        WrittenCase { SIGHUP, Command::Save }, WrittenCase { SIGTERM, Command::SaveOverAFile },
        WrittenCase { SIGINT, Command::Export }, WrittenCase { SIGTERM, Command::Export },
        WrittenCase { SIGHUP, Command::Export }),
    [](const auto &test) { return Name(test.param); });

// --- a signal while a write to a stream is blocked ------------------------------------------

struct StreamCase
{
    int signal;
    bool namedPipe; // else standard output is a pipe
};

class SignalWhileWritingAStreamTest : public InterruptionTest,
                                      public ::testing::WithParamInterface<StreamCase>
{
};

// A reader that never reads holds the write; the signal ends it at once.
TEST_P(SignalWhileWritingAStreamTest, BlockedWriteGivesUpAndTheProgramDiesOfTheSignal)
{
    const StreamCase &c = GetParam();
    int readEnd = -1;
    int output = CommandRun::kPipe;
    std::string target = "-";
    if (c.namedPipe) {
        const QString pipe = PathOf("pipe");
        ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        readEnd = open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        target = Bytes(pipe);
    } else {
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        readEnd = ends[0];
        output = ends[1];
    }
    ASSERT_GE(readEnd, 0) << std::strerror(errno);
    // 256 x 256 pixels of 32 bits: four times what a pipe holds.
    const std::unique_ptr<RunningCommand> running = m_run.StartBytes(
        { "save", "0", target, "--format", "bmp32", "--size", "256", "--theme", Bytes(kThemeName) },
        output);
    if (output >= 0)
        close(output);
    ASSERT_TRUE(running);

    // Filled and still for a while: the program is blocked writing (the file is four times
    // what a pipe holds).
    const int capacity = fcntl(readEnd, F_GETPIPE_SZ);
    int queued = 0;
    for (int i = 0, still = 0; i < 600 && still < 5; ++i) {
        QThread::msleep(50);
        const int last = queued;
        ASSERT_EQ(ioctl(readEnd, FIONREAD, &queued), 0);
        still = queued > 0 && queued == last ? still + 1 : 0;
    }
    ASSERT_GT(queued, capacity / 2);
    ASSERT_EQ(kill(running->Pid(), c.signal), 0);
    const CommandResult result = running->Finish(30000);
    close(readEnd);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.signal, c.signal);
    EXPECT_EQ(Text(result.err), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWhileWritingAStreamTest,
    ::testing::Values(StreamCase { SIGINT, true }, StreamCase { SIGTERM, true },
        StreamCase { SIGHUP, true }, StreamCase { SIGINT, false }, StreamCase { SIGTERM, false },
        StreamCase { SIGHUP, false }),
    [](const auto &test) {
        return std::string(SignalName(test.param.signal))
            + (test.param.namedPipe ? "_NamedPipe" : "_StandardOutput");
    });

// --- a signal in the middle of a long export -------------------------------------------------

struct LongExportCase
{
    int signal;
    bool unnamedFiles; // the file system has unnamed files
};

class SignalDuringALongExportTest : public InterruptionTest,
                                    public ::testing::WithParamInterface<LongExportCase>
{
};

// The export ends between two files: every file left is whole, no temporary file stays.
TEST_P(SignalDuringALongExportTest, LeavesOnlyWholeFiles)
{
    const LongExportCase &c = GetParam();
    constexpr int kPictures = 3000;
    const auto many = FixtureTheme::Numbered(QStringLiteral("GdCliInterrupt"), kPictures, 32);
    CommandRun run(QStringLiteral(GLIMMERDECK_EXECUTABLE), many->SearchPaths().first());
    if (!c.unnamedFiles)
        run.Set(QStringLiteral("LD_PRELOAD"), kNoUnnamedFiles);
    const QString folder = PathOf("interrupted");
    const std::unique_ptr<RunningCommand> running = run.StartBytes(
        { "export", Bytes(folder), "--format", "ico256", "--theme", "GdCliInterrupt" });
    ASSERT_TRUE(running);
    testsupport::WaitForFiles(folder, 20);
    ASSERT_EQ(kill(running->Pid(), c.signal), 0);
    const CommandResult result = running->Finish(30000);
    EXPECT_FALSE(result.finished);
    EXPECT_EQ(result.signal, c.signal); // ended by the signal, as a shell expects

    const QStringList left = Contents(folder);
    EXPECT_GE(left.size(), 20);
    EXPECT_LT(left.size(), kPictures);
    for (const QString &name : left) {
        EXPECT_FALSE(name.startsWith(u'.')) << name.toStdString();
        EXPECT_EQ(QFileInfo(QDir(folder).filePath(name)).size(), 2238) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalDuringALongExportTest,
    ::testing::Values(LongExportCase { SIGINT, true }, LongExportCase { SIGINT, false },
        LongExportCase { SIGTERM, false }, LongExportCase { SIGHUP, false }),
    [](const auto &test) {
        return std::string(SignalName(test.param.signal))
            + (test.param.unnamedFiles ? "" : "_NoUnnamedFiles");
    });

} // namespace
