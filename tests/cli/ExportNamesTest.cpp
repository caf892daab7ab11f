// An export's names are its own, through the real executable: whatever is found at one (a
// symbolic link, a hard link to a file elsewhere, a named pipe) is replaced by the picture,
// never written through, and every file goes into the folder as it was when the export began,
// whatever is put in its place meanwhile.
#include "CommandRun.h"
#include "FixtureTheme.h"
#include "SaveFolder.h"
#include "ThemeSuite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::CommandResult;
using testsupport::CommandRun;
using testsupport::Contents;
using testsupport::FixtureTheme;
using testsupport::ReadFile;
using testsupport::RunningCommand;

// Theme name given with --theme to both the reference save and the export, so both draw entry 0
// from the same fixture and their files can be compared byte for byte.
const QString kThemeName = QStringLiteral("GdCliExportNames");

// Turns captured output into a std::string so gtest can compare it with literals and print it in
// failure messages.
std::string Text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

// Paths go to RunBytes and to POSIX calls as bytes in the local file-name encoding from
// QFile::encodeName, so that a name outside ASCII reaches the program and the system calls
// unchanged.
std::string Bytes(const QString &text)
{
    return QFile::encodeName(text).toStdString();
}

class ExportNamesTest : public clitest::ThemeSuite<ExportNamesTest>
{
public:
    // The fixture theme for this suite; both tests address its pictures by index, as entry 0.
    static std::unique_ptr<FixtureTheme> MakeTheme()
    {
        return std::make_unique<FixtureTheme>(kThemeName,
            std::vector<FixtureTheme::Icon> {
                { QStringLiteral("mimetypes"), QStringLiteral("text-x-generic"), Qt::blue },
                { QStringLiteral("places"), QStringLiteral("folder"), Qt::red },
            });
    }
};

// --- something planted at an export name --------------------------------------------------

enum class Planted { SymbolicLink, HardLink, NamedPipe };

// One thing to plant at the export name; name becomes the suffix of the instantiated test's name.
struct PlantedCase
{
    const char *name;
    Planted planted;
};

class PlantedNameTest : public ExportNamesTest, public ::testing::WithParamInterface<PlantedCase>
{
};

TEST_P(PlantedNameTest, IsReplacedByThePictureAndWhatItLeadsToIsKept)
{
    const PlantedCase &c = GetParam();
    // The reference picture is written by save with the same format, entry and theme as the
    // export, so the exported 0.bmp must equal it exactly.
    const QString reference = PathOf("reference.bmp");
    const CommandResult saved = m_run.RunBytes(
        { "save", "0", Bytes(reference), "--format", "bmp8", "--theme", Bytes(kThemeName) });
    ASSERT_EQ(saved.exitCode, 0) << Text(saved.err);
    const QString notes = PathOf("notes.txt");
    // The file the planted link leads to; it must come through the export unchanged.
    testsupport::WriteFile(notes, "the user's notes\n");
    const QString folder = PathOf("export");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = QDir(folder).filePath(QStringLiteral("0.bmp"));
    switch (c.planted) {
    case Planted::SymbolicLink:
        // The relative target resolves from inside export/ to notes.txt, so an export that opened
        // 0.bmp and wrote through the link would overwrite the notes.
        ASSERT_TRUE(QFile::link(QStringLiteral("../notes.txt"), name));
        break;
    case Planted::HardLink:
        // A hard link raises notes.txt's link count to 2; the check on st_nlink further down
        // expects 1 again, which holds only if the export replaced the name instead of writing
        // into the shared file.
        ASSERT_EQ(link(Bytes(notes).c_str(), Bytes(name).c_str()), 0);
        break;
    case Planted::NamedPipe:
        // A plain open of a FIFO for writing blocks until a reader appears, so an export that
        // wrote through the pipe would hang instead of finishing.
        ASSERT_EQ(mkfifo(Bytes(name).c_str(), 0600), 0);
        break;
    }

    const CommandResult result = m_run.RunBytes(
        { "export", Bytes(folder), "--format", "bmp8", "--to", "0", "--theme", Bytes(kThemeName) });
    EXPECT_EQ(result.exitCode, 0) << Text(result.err);
    EXPECT_EQ(Text(result.err), "");
    EXPECT_EQ(ReadFile(notes), "the user's notes\n");
    // lstat, not stat, so that a symbolic link left at 0.bmp is seen as a link; S_ISREG then
    // rejects both a link and a pipe.
    struct stat info = {};
    ASSERT_EQ(lstat(Bytes(notes).c_str(), &info), 0);
    EXPECT_EQ(info.st_nlink, 1U);
    ASSERT_EQ(lstat(Bytes(name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(ReadFile(name), ReadFile(reference));
    // Exactly one name in the folder, so nothing else was left behind beside the picture.
    EXPECT_EQ(Contents(folder), QStringList { QStringLiteral("0.bmp") });
}

// The name lambda makes each instance's name its case, e.g.
// Names/PlantedNameTest.IsReplacedByThePictureAndWhatItLeadsToIsKept/HardLink.
INSTANTIATE_TEST_SUITE_P(Names, PlantedNameTest,
    ::testing::Values(PlantedCase { "SymbolicLink", Planted::SymbolicLink },
        PlantedCase { "HardLink", Planted::HardLink },
        PlantedCase { "NamedPipe", Planted::NamedPipe }),
    [](const auto &test) { return std::string(test.param.name); });

// --- the folder swapped for a link in the middle of an export ---------------------------------

TEST_F(ExportNamesTest, FolderSwappedForALinkMeanwhileReceivesEveryFile)
{
    // Enough pictures that the export is still running when the folder is swapped; the ASSERT_LT
    // below reports a run that finished too soon.
    constexpr int kPictures = 3000;
    const auto many = FixtureTheme::Numbered(QStringLiteral("GdCliSwapped"), kPictures, 32);
    // This test uses its own theme, so it needs its own CommandRun pointed at that theme's first
    // search path rather than the suite's m_run.
    const CommandRun run(QStringLiteral(GLIMMERDECK_EXECUTABLE), many->SearchPaths().first());
    const QString folder = PathOf("out");
    const QString moved = PathOf("moved");
    const QString elsewhere = PathOf("elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    // Starts the export in the background, so the test can act on the folder while the export
    // writes into it.
    const std::unique_ptr<RunningCommand> running = run.StartBytes(
        { "export", Bytes(folder), "--format", "ico256", "--theme", "GdCliSwapped" });
    ASSERT_TRUE(running);
    // The number of files present once the export has begun writing is kept in before, for the
    // check that it had not already finished.
    const qsizetype before = testsupport::WaitForFiles(folder, 20);
    // The real folder moves to moved/ and a symbolic link named out, pointing at the empty
    // elsewhere/, takes its place; an export that reopened out by path would now write into
    // elsewhere/.
    ASSERT_EQ(rename(Bytes(folder).c_str(), Bytes(moved).c_str()), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere"), folder));
    // Checked only after the swap, so the swap always happens; if all 3000 files were already
    // written, the test fails here because it proved nothing.
    ASSERT_LT(before, kPictures) << "the export ended before its folder was swapped";

    // Waits up to 120000 ms for the export to end.
    const CommandResult result = running->Finish(120000);
    EXPECT_EQ(result.exitCode, 0) << Text(result.err);
    // Nothing may have followed the new link; every file must be in the folder the export began
    // with, now named moved/, with names running from 0000.ico to 2999.ico.
    EXPECT_EQ(Contents(elsewhere), QStringList());
    const QStringList written = Contents(moved);
    EXPECT_EQ(written.size(), kPictures);
    EXPECT_EQ(written.value(0), QStringLiteral("0000.ico"));
    EXPECT_EQ(written.value(kPictures - 1), QStringLiteral("2999.ico"));
}

} // namespace
