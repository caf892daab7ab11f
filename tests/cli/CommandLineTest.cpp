// The command line through the real executable, started as a script on a machine without a
// display would start it. Written files are read back by Pillow and by Qt's readers.
#include "CommandRun.h"
#include "FixtureTheme.h"
#include "SaveFolder.h"
#include "ThemeSuite.h"

#include "shell/ImageCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <pty.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::CommandResult;
using testsupport::CommandRun;
using testsupport::FixtureTheme;

// The executable under test, for runners other than the suite's m_run.
const QString kProgram = QStringLiteral(GLIMMERDECK_EXECUTABLE);
// Given as --theme so the command reads the fixture theme.
const QString kThemeName = QStringLiteral("GdCliTest");

// Four pictures in catalogue order; the export test expects these colours, in this order, near the
// right edge of each written picture.
std::vector<FixtureTheme::Icon> FixtureIcons()
{
    return {
        { QStringLiteral("mimetypes"), QStringLiteral("text-x-generic"), QColor(0, 0, 255), true },
        { QStringLiteral("places"), QStringLiteral("folder"), QColor(255, 0, 0) },
        { QStringLiteral("places"), QStringLiteral("user-home"), QColor(0, 255, 0) },
        { QStringLiteral("mimetypes"), QStringLiteral("image-png"), QColor(255, 255, 0) },
    };
}

// Copies the bytes unchanged into a std::string, so whole outputs compare and print readably in
// failures.
std::string Text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

class CommandLineTest : public clitest::ThemeSuite<CommandLineTest>
{
public:
    // Gives the suite its theme, built from FixtureIcons.
    static std::unique_ptr<FixtureTheme> MakeTheme()
    {
        return std::make_unique<FixtureTheme>(kThemeName, FixtureIcons());
    }

protected:
    // Runs the executable through the suite's runner with QString arguments.
    CommandResult Run(const QStringList &arguments) const { return m_run.Run(arguments); }

    // The lines `list` prints for the fixture theme, from the catalogue itself.
    static QByteArray ExpectedList()
    {
        // Each line is index, type name, icon name and file, separated by tabs and ending in a
        // newline, so an output equals this only if list ends with a newline too.
        QByteArray lines;
        for (int i = 0; i < s_catalogue->Count(); ++i) {
            const shell::ImageCatalogue::Entry &entry = s_catalogue->At(i);
            lines += QByteArray::number(i) + '\t' + entry.typeName.toUtf8() + '\t'
                + entry.iconName.toUtf8() + '\t' + s_catalogue->File(i).toUtf8() + '\n';
        }
        return lines;
    }
};

// --- list ------------------------------------------------------------------------------------

TEST_F(CommandLineTest, ListPrintsTheCatalogueInOrderWithTabs)
{
    // Four fixture icons give four pictures, indexes 0 to 3.
    ASSERT_EQ(s_catalogue->Count(), 4);
    const CommandResult result
        = Run({ QStringLiteral("list"), QStringLiteral("--theme"), kThemeName });
    ASSERT_TRUE(result.finished) << Text(result.err);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Text(result.err), "");
    // The whole output must match the catalogue byte for byte; the checks below then tie its first
    // two lines to the fixture's names.
    EXPECT_EQ(Text(result.out), Text(ExpectedList()));
    // The standard pictures first, in the window's order, each with its file.
    const QList<QByteArray> lines = result.out.split('\n');
    // Four lines split into five pieces, the last empty; three is enough for the two lines read
    // below.
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("0\t")) << Text(lines[0]);
    EXPECT_TRUE(lines[0].contains("\ttext-x-generic\t"));
    EXPECT_TRUE(lines[1].startsWith("1\t"));
    EXPECT_TRUE(lines[1].contains("\tfolder\t"));
    // The file column ends in the context folder and the icon name with .png.
    EXPECT_TRUE(lines[1].endsWith("/places/folder.png"));
}

TEST_F(CommandLineTest, ListAsJsonIsOneArrayOfEntries)
{
    // --theme=NAME is accepted as well as --theme NAME.
    const CommandResult result = Run({ QStringLiteral("list"), QStringLiteral("--json"),
        QStringLiteral("--theme=") + kThemeName });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(Text(result.err), "");
    QJsonParseError error {};
    const QJsonDocument document = QJsonDocument::fromJson(result.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << Text(result.out);
    ASSERT_TRUE(document.isArray());
    const QJsonArray entries = document.array();
    ASSERT_EQ(entries.size(), s_catalogue->Count());
    for (int i = 0; i < s_catalogue->Count(); ++i) {
        const QJsonObject entry = entries.at(i).toObject();
        // QJsonObject keeps its keys sorted, so this demands exactly these four keys and no other.
        EXPECT_EQ(entry.keys(),
            (QStringList { QStringLiteral("file"), QStringLiteral("iconName"),
                QStringLiteral("index"), QStringLiteral("typeName") }));
        // toInt(-1) makes a missing or non-number index fail instead of passing as 0 for the first
        // entry.
        EXPECT_EQ(entry.value(QStringLiteral("index")).toInt(-1), i);
        EXPECT_EQ(entry.value(QStringLiteral("iconName")).toString(), s_catalogue->At(i).iconName);
        EXPECT_EQ(entry.value(QStringLiteral("typeName")).toString(), s_catalogue->At(i).typeName);
        EXPECT_EQ(entry.value(QStringLiteral("file")).toString(), s_catalogue->File(i));
    }
}

// Without --theme: the desktop's theme as Qt's desktop platforms read it, or the fallback.
TEST_F(CommandLineTest, ListFindsTheDesktopsThemeAsTheWindowDoes)
{
    // A KDE settings file naming the fixture theme goes into the runner's configuration folder;
    // the first run shows it is ignored while no desktop is named, the loop that it is read once
    // KDE is named.
    QFile kdeglobals(QDir(m_run.ConfigFolder()).filePath(QStringLiteral("kdeglobals")));
    ASSERT_TRUE(kdeglobals.open(QIODevice::WriteOnly));
    ASSERT_TRUE(kdeglobals.write("[Icons]\nTheme=" + kThemeName.toUtf8() + "\n") > 0);
    kdeglobals.close();

    // No desktop: Qt names no theme, and none of the fallbacks is installed here.
    const CommandResult plain = Run({ QStringLiteral("list") });
    ASSERT_TRUE(plain.finished);
    EXPECT_EQ(plain.exitCode, 0);
    // Any other listing passes, so this only shows the fixture theme was not chosen.
    EXPECT_NE(Text(plain.out), Text(ExpectedList()));

    // XDG_CURRENT_DESKTOP may name several desktops, most specific first.
    m_run.Set(QStringLiteral("KDE_SESSION_VERSION"), QStringLiteral("5"));
    // In Neon:KDE, KDE is the second name, so the program must search the whole list, not just
    // read its first name.
    for (const QString &desktop : { QStringLiteral("KDE"), QStringLiteral("Neon:KDE") }) {
        m_run.Set(QStringLiteral("XDG_CURRENT_DESKTOP"), desktop);
        const CommandResult kde = Run({ QStringLiteral("list") });
        ASSERT_TRUE(kde.finished) << desktop.toStdString();
        EXPECT_EQ(kde.exitCode, 0) << desktop.toStdString();
        EXPECT_EQ(Text(kde.err), "") << desktop.toStdString();
        EXPECT_EQ(Text(kde.out), Text(ExpectedList())) << desktop.toStdString();
    }
}

// --- save, read back by Pillow ---------------------------------------------------------------

struct SaveCase
{
    // The value given to --format.
    const char *format;
    // Whether --small is passed; side then drops from 32 to 16 in the cases below.
    bool small;
    // The format name the read-back script prints first.
    const char *pillowFormat;
    // Width and height the written picture must have.
    int side;
    // Exact size of the written file in bytes.
    qint64 fileSize;
};

// Names the case as the test-name lambda does, for example bmp4_small.
void PrintTo(const SaveCase &c, std::ostream *out)
{
    *out << c.format << (c.small ? "_small" : "");
}

class SaveFormatTest : public CommandLineTest, public ::testing::WithParamInterface<SaveCase>
{
};

TEST_P(SaveFormatTest, WritesAFilePillowReads)
{
    const SaveCase &c = GetParam();
    // The file has no extension, so the format comes from --format alone.
    const QString path = PathOf("picture");
    QStringList arguments { QStringLiteral("save"), QStringLiteral("0"), path,
        QStringLiteral("--format"), QString::fromLatin1(c.format), QStringLiteral("--theme"),
        kThemeName };
    if (c.small)
        arguments << QStringLiteral("--small");
    const CommandResult result = Run(arguments);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << Text(result.err);
    EXPECT_EQ(Text(result.out), "");
    EXPECT_EQ(Text(result.err), "");
    EXPECT_EQ(QFileInfo(path).size(), c.fileSize);

    // Picture 0 is blue, its left half transparent: white in a bitmap, clear in an icon.
    QProcess pillow;
    // The script gets the file and two points at mid height, for side 32 the numbers 1, 16 and 30,
    // 16; the expected output is the format and size, then one RGBA line per point, left before
    // right.
    pillow.start(QStringLiteral("/usr/bin/python3"),
        { QStringLiteral(READ_BACK_SCRIPT), path, QStringLiteral("1"), QString::number(c.side / 2),
            QString::number(c.side - 2), QString::number(c.side / 2) });
    // Thirty seconds at most, so a hung Python fails the test instead of blocking it.
    ASSERT_TRUE(pillow.waitForFinished(30000));
    ASSERT_EQ(pillow.exitCode(), 0) << Text(pillow.readAllStandardError());
    // Icon formats keep the left half's alpha, so its point reads 0,0,0,0; bitmaps have no alpha
    // and read opaque white.
    const bool icon = QByteArray(c.format).startsWith("ico");
    const std::string expected = std::string(c.pillowFormat) + " " + std::to_string(c.side) + "x"
        + std::to_string(c.side) + "\n" + (icon ? "0,0,0,0\n" : "255,255,255,255\n")
        + "0,0,255,255\n";
    EXPECT_EQ(Text(pillow.readAllStandardOutput()), expected);
    // The save must leave exactly this one file in the folder.
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("picture") });
}

// Full-size cases are 32 pixels a side and --small ones 16; the icon formats have no small case,
// as --small goes with bitmap formats only.
INSTANTIATE_TEST_SUITE_P(Formats, SaveFormatTest,
    ::testing::Values(SaveCase { "bmp4", false, "BMP", 32, 630 },
        SaveCase { "bmp8", false, "BMP", 32, 2102 }, SaveCase { "bmp24", false, "BMP", 32, 3126 },
        SaveCase { "bmp4", true, "BMP", 16, 246 }, SaveCase { "bmp8", true, "BMP", 16, 1334 },
        SaveCase { "bmp24", true, "BMP", 16, 822 }, SaveCase { "ico16", false, "ICO", 32, 766 },
        SaveCase { "ico256", false, "ICO", 32, 2238 }),
    [](const auto &test) {
        // Test names must be unique, so the small cases get a suffix.
        return std::string(test.param.format) + (test.param.small ? "_small" : "");
    });

// --- export ----------------------------------------------------------------------------------

TEST_F(CommandLineTest, ExportWritesEveryPictureIntoANewFolder)
{
    // Three nested folders that do not exist yet; export must create all of them.
    const QString folder = PathOf("made/by/export");
    const CommandResult result = Run({ QStringLiteral("export"), folder, QStringLiteral("--format"),
        QStringLiteral("bmp24"), QStringLiteral("--theme"), kThemeName });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << Text(result.err);
    EXPECT_EQ(Text(result.out), "");
    EXPECT_EQ(Text(result.err), ""); // no progress where standard error is no terminal
    // Hidden and system entries are listed too, so any stray file would show.
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    EXPECT_EQ(names,
        (QStringList { QStringLiteral("0.bmp"), QStringLiteral("1.bmp"), QStringLiteral("2.bmp"),
            QStringLiteral("3.bmp") }));
    const std::vector<QRgb> colours { qRgb(0, 0, 255), qRgb(255, 0, 0), qRgb(0, 255, 0),
        qRgb(255, 255, 0) };
    // Files are named by index, so name order is catalogue order and colours[i] is picture i's
    // colour at (30, 16), in the right half.
    for (int i = 0; i < names.size(); ++i) {
        QImageReader reader(QDir(folder).filePath(names[i]), "bmp");
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_EQ(image.pixel(30, 16), colours.at(static_cast<std::size_t>(i))) << i;
    }
}

TEST_F(CommandLineTest, ExportOfARangeNamesFilesByTheWidestIndex)
{
    // A theme of its own, with a runner on its search path, so that the range can reach two-digit
    // indexes.
    const auto many = FixtureTheme::Numbered(QStringLiteral("GdCliMany"), 12, 32);
    const CommandRun run(kProgram, many->SearchPaths().first());
    const QString folder = PathOf("range");
    // --from 8 --to 10 picks three pictures, both ends included.
    const CommandResult result = run.Run(
        { QStringLiteral("export"), folder, QStringLiteral("--format"), QStringLiteral("ico16"),
            QStringLiteral("--from"), QStringLiteral("8"), QStringLiteral("--to"),
            QStringLiteral("10"), QStringLiteral("--theme"), QStringLiteral("GdCliMany") });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 0) << Text(result.err);
    // 10 has two digits, so 8 and 9 get a leading zero and the names sort in index order.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name),
        (QStringList {
            QStringLiteral("08.ico"), QStringLiteral("09.ico"), QStringLiteral("10.ico") }));
    // 766 bytes is also what the ico16 save case expects for a 32-pixel picture.
    for (const QString &name : QDir(folder).entryList(QDir::Files))
        EXPECT_EQ(QFileInfo(QDir(folder).filePath(name)).size(), 766) << name.toStdString();
}

TEST_F(CommandLineTest, ExportThatCannotWriteOneFileStopsThereAndSaysWhich)
{
    const QString folder = PathOf("out");
    // A folder named 1.ico takes the place of picture 1's file, so the second write fails.
    ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("1.ico"))));
    const QString blocked = QDir(folder).filePath(QStringLiteral("1.ico"));
    const CommandResult result = Run({ QStringLiteral("export"), folder, QStringLiteral("--format"),
        QStringLiteral("ico256"), QStringLiteral("--theme"), kThemeName });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Text(result.out), "");
    // The cause comes first, then where export stopped and how many files came before it, with
    // status 1.
    EXPECT_EQ(Text(result.err),
        "glimmerdeck: Cannot create file " + blocked.toStdString()
            + "\nglimmerdeck: Export stopped at " + blocked.toStdString()
            + "; 1 files written before it.\n");
    // 0.ico is written, 1.ico is still the folder, and nothing after it is made.
    EXPECT_EQ(
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
        (QStringList { QStringLiteral("0.ico"), QStringLiteral("1.ico") }));
}

// On a terminal the export shows a count and a bar, redrawn in place on standard error.
TEST_F(CommandLineTest, ExportOnATerminalShowsItsProgress)
{
    const QString folder = PathOf("shown");
    // argv and envp are built before forking, so the child only has to call execve.
    const testsupport::ExecStrings argv
        = m_run.Argv({ "export", QFile::encodeName(folder).toStdString(), "--format", "bmp8",
            "--theme", QFile::encodeName(kThemeName).toStdString() });
    const testsupport::ExecStrings envp = m_run.Envp();

    int terminal = -1;
    // forkpty gives the child the pseudo-terminal as standard input, output and error; terminal is
    // the parent's end of it.
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(child, 0);
    if (child == 0) {
        execve(argv.Get()[0], argv.Get(), envp.Get());
        // Reached only when execve fails; _exit leaves without running the copied test process's
        // exit handlers or flushing its buffers.
        _exit(127);
    }
    QByteArray shown;
    char buffer[1024];
    // Reads until the child's end is gone; on Linux read then fails instead of returning 0, which
    // also ends the loop.
    for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
        shown.append(buffer, got);
    close(terminal);
    int status = 0;
    // Waits for the child so its status can be checked and it does not linger as a zombie.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << Text(shown);
    // A full bar is 30 hashes.
    const QByteArray full(30, '#');
    // Each step starts with a carriage return so it redraws the same line: the first shows 1/4,
    // the last 4/4 with the bar full.
    EXPECT_TRUE(shown.contains("\r1/4 [")) << Text(shown);
    EXPECT_TRUE(shown.contains("\r4/4 [" + full + "]")) << Text(shown);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 4);
}

// --- errors ------------------------------------------------------------------------------------

struct ErrorCase
{
    const char *label;
    QStringList arguments; // "@" stands for the save folder
    // 1 for a task that failed, 2 for a usage error.
    int exitCode;
    std::string err; // "@" stands for the save folder; a usage hint follows usage errors
};

void PrintTo(const ErrorCase &c, std::ostream *out)
{
    *out << c.label;
}

class ErrorTest : public CommandLineTest, public ::testing::WithParamInterface<ErrorCase>
{
};

TEST_P(ErrorTest, SaysWhatIsWrongOnStandardErrorWithItsStatus)
{
    const ErrorCase &c = GetParam();
    QStringList arguments;
    // Every @ in every argument is replaced, not only a leading one.
    for (const QString &argument : c.arguments)
        arguments << QString(argument).replace(u'@', FolderPath());
    const CommandResult result = Run(arguments);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, c.exitCode);
    EXPECT_EQ(Text(result.out), "");
    std::string expected = "glimmerdeck: " + c.err + "\n";
    // The expected message may name the folder more than once; each @ is replaced in turn.
    for (std::size_t at; (at = expected.find('@')) != std::string::npos;)
        expected.replace(at, 1, FolderPath().toStdString());
    // Status 2 is a usage error, and only usage errors end with the hint.
    if (c.exitCode == 2)
        expected += "Try 'glimmerdeck --help' for more information.\n";
    EXPECT_EQ(Text(result.err), expected);
    // No case may leave a file or folder behind, not even those that name one.
    EXPECT_TRUE(FolderContents().isEmpty());
}

// Turns UTF-8 literals into a QStringList so the cases can be written as plain C strings.
QStringList Args(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

// Status 1 cases fail while working: a missing picture, a file that cannot be made, an unknown
// theme or format, a backwards range; /dev/full refuses every write, so the stream's error is
// reported. Status 2 cases are wrong command lines.
INSTANTIATE_TEST_SUITE_P(Cases, ErrorTest,
    ::testing::Values(
        ErrorCase { "IndexOutsideTheCatalogue",
            Args({ "save", "4", "@/x.bmp", "--format", "bmp8", "--theme", "GdCliTest" }), 1,
            "There is no picture 4: the catalogue holds pictures 0 to 3." },
        ErrorCase { "MissingFolder",
            Args({ "save", "0", "@/missing/x.ico", "--format", "ico16", "--theme", "GdCliTest" }),
            1, "Cannot create file @/missing/x.ico" },
        ErrorCase { "DeviceThatTakesNoBytes",
            Args({ "save", "0", "/dev/full", "--format", "bmp24", "--theme", "GdCliTest" }), 1,
            "Stream write error" },
        ErrorCase { "UnknownTheme", Args({ "list", "--theme", "NoSuchTheme" }), 1,
            "The icon theme \"NoSuchTheme\" is not installed." },
        ErrorCase { "UnknownFormat",
            Args({ "save", "0", "@/x", "--format", "gif", "--theme", "GdCliTest" }), 1,
            "Unknown format \"gif\": choose bmp4, bmp8, bmp24, ico16, ico256, bmp32, png or ico." },
        ErrorCase { "RangeBackwards",
            Args({ "export", "@/out", "--format", "bmp4", "--from", "3", "--to", "1", "--theme",
                "GdCliTest" }),
            1, "--from 3 comes after --to 1." },
        ErrorCase { "NoCommand", Args({ "--json" }), 2, "no command given" },
        ErrorCase { "UnknownCommand", Args({ "convert" }), 2, "unknown command \"convert\"" },
        ErrorCase { "UnknownOption", Args({ "list", "--colour" }), 2, "Unknown option 'colour'." },
        ErrorCase { "OptionOfAnotherCommand", Args({ "list", "--format", "bmp4" }), 2,
            "--format does not go with list" },
        ErrorCase { "SaveWithoutFile", Args({ "save", "0", "--format", "bmp4" }), 2,
            "save takes INDEX and FILE" },
        ErrorCase { "SaveWithoutFormat", Args({ "save", "0", "@/x.bmp" }), 2,
            "save needs --format FORMAT" },
        ErrorCase { "IndexThatIsNoNumber", Args({ "save", "first", "@/x.bmp", "--format", "bmp4" }),
            2, "INDEX must be a picture's index (0, 1, 2, ...), not \"first\"" },
        ErrorCase { "SmallIcon", Args({ "save", "0", "@/x.ico", "--format", "ico16", "--small" }),
            2, "--small goes with bitmap formats only" },
        ErrorCase { "SmallIconOfSizes", Args({ "export", "@/out", "--format", "ico", "--small" }),
            2, "--small goes with bitmap formats only" },
        ErrorCase { "SizeWithSmall",
            Args({ "save", "0", "@/x.png", "--format", "png", "--size", "48", "--small" }), 2,
            "--size and --small do not go together" },
        ErrorCase { "SizeOfAnIconOfSizes",
            Args({ "save", "0", "@/x.ico", "--format", "ico", "--size", "48" }), 2,
            "--size does not go with --format ico: choose --sizes" },
        ErrorCase { "SizesOfASinglePicture",
            Args({ "export", "@/out", "--format", "bmp32", "--sizes", "16,32" }), 2,
            "--sizes does not go with --format bmp32: choose --size" },
        ErrorCase { "SizesOfAnIcon16",
            Args({ "save", "0", "@/x.ico", "--format", "ico16", "--sizes", "16" }), 2,
            "--sizes does not go with --format ico16: choose --size" },
        ErrorCase { "SizeZero", Args({ "save", "0", "@/x.png", "--format", "png", "--size", "0" }),
            2, "--size takes a size from 1 to 256, not \"0\"" },
        ErrorCase { "SizeAbove256",
            Args({ "save", "0", "@/x.bmp", "--format", "bmp4", "--size", "257" }), 2,
            "--size takes a size from 1 to 256, not \"257\"" },
        ErrorCase { "SizeThatIsNoNumber",
            Args({ "save", "0", "@/x.bmp", "--format", "bmp4", "--size", "big" }), 2,
            "--size takes a size from 1 to 256, not \"big\"" },
        ErrorCase { "SizesTwice",
            Args({ "save", "0", "@/x.ico", "--format", "ico", "--sizes", "16,32,16" }), 2,
            "--sizes takes sizes from 1 to 256, each once, separated by commas, not \"16,32,16\"" },
        ErrorCase { "SizesAbove256",
            Args({ "save", "0", "@/x.ico", "--format", "ico", "--sizes", "16,512" }), 2,
            "--sizes takes sizes from 1 to 256, each once, separated by commas, not \"16,512\"" },
        ErrorCase { "SizesWithAGap",
            Args({ "save", "0", "@/x.ico", "--format", "ico", "--sizes", "16,,32" }), 2,
            "--sizes takes sizes from 1 to 256, each once, separated by commas, not \"16,,32\"" },
        ErrorCase { "WhichWithoutPath", Args({ "which" }), 2, "which takes one PATH or more" },
        ErrorCase { "WhichWithAFormat", Args({ "which", "@", "--format", "png" }), 2,
            "--format does not go with which" },
        ErrorCase {
            "ListWithASize", Args({ "list", "--size", "16" }), 2, "--size does not go with list" }),
    [](const auto &test) { return std::string(test.param.label); });

// Qt's own options are no command: with only them the window opens and runs until closed.
TEST_F(CommandLineTest, QtsOwnOptionsAloneOpenTheWindow)
{
    // -platform, -reverse and -style are taken by Qt, so no command is left and the window opens
    // offscreen.
    QProcess window;
    m_run.Start(window,
        { QStringLiteral("-platform"), QStringLiteral("offscreen"), QStringLiteral("-reverse"),
            QStringLiteral("-style=Fusion") });
    ASSERT_TRUE(window.waitForStarted());
    // Still running after 1.5 seconds means the window stayed open; if it quit, its standard error
    // is printed.
    EXPECT_FALSE(window.waitForFinished(1500)) << Text(window.readAllStandardError());
    EXPECT_EQ(Text(window.readAllStandardOutput()), "");
    // Killed and reaped so the window does not outlive the test.
    window.kill();
    window.waitForFinished();

    // With a command besides them, the command runs.
    const CommandResult listed = Run({ QStringLiteral("-platform"), QStringLiteral("offscreen"),
        QStringLiteral("list"), QStringLiteral("--theme"), kThemeName });
    // Qt's options before list are taken away, leaving a command that prints the usual list.
    ASSERT_TRUE(listed.finished);
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(Text(listed.out), Text(ExpectedList()));
}

TEST_F(CommandLineTest, HelpAndVersionGoToStandardOutput)
{
    const CommandResult help = Run({ QStringLiteral("--help") });
    ASSERT_TRUE(help.finished);
    EXPECT_EQ(help.exitCode, 0);
    // Help starts with its usage line and lists export's form.
    EXPECT_TRUE(help.out.startsWith("Usage: glimmerdeck\n")) << Text(help.out);
    EXPECT_TRUE(help.out.contains("glimmerdeck export FOLDER --format FORMAT"));
    EXPECT_EQ(Text(help.err), "");

    const CommandResult version = Run({ QStringLiteral("--version") });
    ASSERT_TRUE(version.finished);
    EXPECT_EQ(version.exitCode, 0);
    // GLIMMERDECK_VERSION is a string literal joined at compile time, so version prints the name,
    // a space and the version.
    EXPECT_EQ(Text(version.out), "glimmerdeck " GLIMMERDECK_VERSION "\n");
    EXPECT_EQ(Text(version.err), "");
}

} // namespace
