// Odd command lines and odd names through the real executable: an option whose value is missing
// or said twice otherwise, an unknown option that looks like a file, a path that cannot be
// looked at, and icon names with controls of writing direction.
#include "CommandRun.h"
#include "FixtureTheme.h"
#include "SaveFolder.h"
#include "ThemeSuite.h"

#include "shell/ImageCatalogue.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::CommandResult;
using testsupport::CommandRun;
using testsupport::FixtureTheme;

// Name of the fixture theme, given as --theme in the tests that need its pictures; the
// SaidTwiceOtherwise case spells it out as plain text.
const QString kThemeName = QStringLiteral("GdCliOdds");
// Every mark and embedding, isolate and override control that turns text around.
const QString kDirectionName = QStringLiteral("left") + QChar(0x202E) + QStringLiteral("thgir")
    + QChar(0x202C) + QChar(0x2066) + QChar(0x2069) + QChar(0x200F) + QChar(0x061C);

// Copies the bytes unchanged into a std::string, so EXPECT_EQ compares whole outputs and prints
// them readably when they differ.
std::string Text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

// Suite whose theme comes from MakeTheme below; its tests start the executable through m_run, the
// runner the base gives them.
class CommandLineOddsTest : public clitest::ThemeSuite<CommandLineOddsTest>
{
public:
    // Three icons, the last named with kDirectionName, so that list and which meet a name full of
    // direction controls; their colours are not checked in this file.
    static std::unique_ptr<FixtureTheme> MakeTheme()
    {
        return std::make_unique<FixtureTheme>(kThemeName,
            std::vector<FixtureTheme::Icon> {
                { QStringLiteral("mimetypes"), QStringLiteral("text-x-generic"), Qt::blue },
                { QStringLiteral("places"), QStringLiteral("folder"), Qt::red },
                { QStringLiteral("places"), kDirectionName, Qt::green },
            });
    }
};

// --- usage errors ------------------------------------------------------------------------------

struct UsageCase
{
    // Used as the test's name by the name generators below, so labels must be unique within one
    // instantiation and hold only letters, digits and underscores.
    const char *label;
    std::vector<std::string> arguments; // "@" stands for the save folder
    // The message expected after "glimmerdeck: ", without the usage hint, which the test adds.
    std::string err;
};

// Lets gtest show a failing case by its label instead of dumping the struct's bytes.
void PrintTo(const UsageCase &c, std::ostream *out)
{
    *out << c.label;
}

class UsageTest : public CommandLineOddsTest, public ::testing::WithParamInterface<UsageCase>
{
};

// Every usage error must end with status 2, print nothing on standard output, print one message
// and the hint on standard error, and leave the save folder empty.
TEST_P(UsageTest, IsAUsageErrorThatNamesTheOption)
{
    const UsageCase &c = GetParam();
    std::vector<std::string> arguments;
    // Only a leading @ is replaced, so "@/f.bmp" becomes a path in the save folder while an @
    // anywhere else stays as it is.
    for (std::string argument : c.arguments) {
        if (argument.starts_with('@'))
            argument.replace(0, 1, FolderPath().toStdString());
        arguments.push_back(argument);
    }
    const CommandResult result = m_run.RunBytes(arguments);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(Text(result.out), "");
    EXPECT_EQ(Text(result.err),
        "glimmerdeck: " + c.err + "\nTry 'glimmerdeck --help' for more information.\n");
    // A command refused for its options must not create its output file or folder first.
    EXPECT_TRUE(FolderContents().isEmpty());
}

// The option stands last with nothing after it; the message names the option and the word for its
// value, as in "--size needs its N". In SingleDash, "-format" with one dash is read as --format.
INSTANTIATE_TEST_SUITE_P(MissingValues, UsageTest,
    ::testing::Values(UsageCase { "Theme", { "list", "--theme" }, "--theme needs its NAME" },
        UsageCase {
            "ThemeOfWhich", { "which", "@", "--json", "--theme" }, "--theme needs its NAME" },
        UsageCase { "Format", { "save", "4", "@/f.bmp", "--format" }, "--format needs its FORMAT" },
        UsageCase { "Size", { "save", "0", "@/f.bmp", "--format", "bmp4", "--size" },
            "--size needs its N" },
        UsageCase { "Sizes", { "save", "0", "@/f.ico", "--format", "ico", "--sizes" },
            "--sizes needs its LIST" },
        UsageCase {
            "From", { "export", "@/out", "--format", "bmp4", "--from" }, "--from needs its INDEX" },
        UsageCase {
            "To", { "export", "@/out", "--format", "bmp4", "--to" }, "--to needs its INDEX" },
        UsageCase {
            "SingleDash", { "save", "0", "@/f.bmp", "-format" }, "--format needs its FORMAT" }),
    [](const auto &test) { return std::string(test.param.label); });

// Options the program does not know: "-x.bmp" is refused as an option, not taken as FILE, and
// "--colour=red" is named as 'colour', without its dashes or its value.
INSTANTIATE_TEST_SUITE_P(UnknownOptions, UsageTest,
    ::testing::Values(
        UsageCase { "ThatLooksLikeAFile", { "save", "4", "-x.bmp", "--format", "bmp4" },
            "Unknown option '-x.bmp'." },
        UsageCase { "OfOneLetter", { "list", "-q" }, "Unknown option '-q'." },
        UsageCase { "WithAValue", { "list", "--colour=red" }, "Unknown option 'colour'." }),
    [](const auto &test) { return std::string(test.param.label); });

// The same option given two different values; "--format=bmp4" counts the same as "--format bmp4",
// and the message names both values in the order given.
INSTANTIATE_TEST_SUITE_P(SaidTwiceOtherwise, UsageTest,
    ::testing::Values(
        UsageCase { "Format", { "save", "4", "@/f.bmp", "--format", "bmp4", "--format", "png" },
            "--format bmp4 and --format png do not go together" },
        UsageCase { "FormatWithEquals",
            { "save", "4", "@/f.bmp", "--format=bmp4", "--format", "png" },
            "--format bmp4 and --format png do not go together" },
        UsageCase { "Theme", { "list", "--theme", "GdCliOdds", "--theme", "Other" },
            "--theme GdCliOdds and --theme Other do not go together" },
        UsageCase { "Size",
            { "save", "0", "@/f.png", "--format", "png", "--size", "16", "--size", "32" },
            "--size 16 and --size 32 do not go together" },
        UsageCase { "Sizes",
            { "save", "0", "@/f.ico", "--format", "ico", "--sizes", "16", "--sizes", "16,32" },
            "--sizes 16 and --sizes 16,32 do not go together" },
        UsageCase { "From", { "export", "@/out", "--format", "bmp4", "--from", "0", "--from", "1" },
            "--from 0 and --from 1 do not go together" },
        UsageCase { "To", { "export", "@/out", "--format", "bmp4", "--to", "0", "--to", "1" },
            "--to 0 and --to 1 do not go together" }),
    [](const auto &test) { return std::string(test.param.label); });

// Said twice the same way, an option is taken once.
TEST_F(CommandLineOddsTest, OptionSaidTwiceAlikeIsTakenOnce)
{
    // The format given twice alike, once with =, and the theme twice alike must run as if each
    // were given once and write a bitmap, whose file starts with "BM".
    const QString file = PathOf("f.bmp");
    const CommandResult result = m_run.Run({ QStringLiteral("save"), QStringLiteral("0"), file,
        QStringLiteral("--format"), QStringLiteral("bmp4"), QStringLiteral("--format=bmp4"),
        QStringLiteral("--theme"), kThemeName, QStringLiteral("--theme"), kThemeName });
    EXPECT_EQ(result.exitCode, 0) << Text(result.err);
    EXPECT_TRUE(testsupport::ReadFile(file).startsWith("BM"));
}

// --- which -------------------------------------------------------------------------------------

// A path inside a folder the program may not search is named with the reason, as a missing one
// is, and not answered. Root may search any folder; the program then runs without the powers
// that let it.
TEST_F(CommandLineOddsTest, WhichOfAPathItCannotLookAtSaysWhy)
{
    // A folder in the save folder holding one file; once its mode is 0 only a process with root's
    // powers can look inside it.
    const QString locked = PathOf("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    testsupport::WriteFile(locked + QStringLiteral("/notes.txt"), "notes\n");
    // encodeName gives the path as the bytes the file system uses, the same bytes expected back in
    // the error message.
    const std::string hidden
        = QFile::encodeName(locked + QStringLiteral("/notes.txt")).toStdString();
    const std::string seen = QFile::encodeName(FolderPath()).toStdString();
    std::vector<std::string> arguments { "which", hidden, seen, "--theme",
        Text(kThemeName.toUtf8()) };

    // Root runs the program through setpriv, without the two powers.
    const std::string setpriv = "/usr/bin/setpriv";
    // setpriv removes from the bounding set the powers to override file permissions and to read or
    // search any folder; "--" ends setpriv's own options.
    const std::vector<std::string> withoutPowers { "--bounding-set=-dac_override,-dac_read_search",
        "--" };
    // Starts setpriv itself instead of the program, on the same theme search path, so both the
    // probe and the command can go through it.
    const CommandRun asRoot(QString::fromStdString(setpriv), s_theme->SearchPaths().first());
    const bool root = geteuid() == 0;
    // As root the arguments become setpriv's: its options, then the program, then which and its
    // paths; the two inserts at the front leave them in that order.
    if (root) {
        if (access(setpriv.c_str(), X_OK) != 0)
            GTEST_SKIP() << "run as root, and without " << setpriv
                         << " to take away root's power to search any folder";
        arguments.insert(arguments.begin(), GLIMMERDECK_EXECUTABLE);
        arguments.insert(arguments.begin(), withoutPowers.begin(), withoutPowers.end());
    }

    // The lock goes on only after the skip above, so a skipped test never leaves an unreadable
    // folder behind.
    ASSERT_EQ(chmod(locked.toLocal8Bit().constData(), 0), 0);
    // The probe asks test whether the hidden file is unseen; status 0 shows setpriv did take the
    // powers away.
    std::vector<std::string> probe = withoutPowers;
    probe.insert(probe.end(), { "/usr/bin/test", "!", "-e", hidden });
    // Without root nothing needs taking away, so a finished result with status 0 lets the test go
    // on.
    const CommandResult probed
        = root ? asRoot.RunBytes(probe) : CommandResult { true, 0, 0, {}, {} };
    const CommandResult result = (root ? asRoot : m_run).RunBytes(arguments);
    // The mode is given back before any check or skip, so the folder can still be removed when an
    // assertion below fails.
    chmod(locked.toLocal8Bit().constData(), 0700);
    if (probed.exitCode != 0)
        GTEST_SKIP() << "setpriv could not take away root's power to search any folder: "
                     << Text(probed.err);

    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    // Status 1 marks a failure of the work, not of usage, and the message ends with the system's
    // reason.
    EXPECT_EQ(Text(result.err), "glimmerdeck: Cannot look at " + hidden + ": Permission denied.\n");
    // The folder beside it is still answered.
    const int folder = EntryOf(QStringLiteral("folder"));
    ASSERT_GE(folder, 0);
    // which answers the save folder with the folder icon's index and a tab; a single line shows
    // the locked path got no answer.
    EXPECT_TRUE(result.out.startsWith(QByteArray::number(folder) + '\t')) << Text(result.out);
    EXPECT_EQ(result.out.count('\n'), 1) << Text(result.out);
}

// --- list --------------------------------------------------------------------------------------

// A control of writing direction would turn the columns after it around on a terminal: each is
// written \uHHHH, in list and in which; JSON has its own rules.
TEST_F(CommandLineOddsTest, ListEscapesControlsOfWritingDirection)
{
    // The catalogue's index for the named icon, so the test finds its line wherever the theme puts
    // it.
    const int entry = EntryOf(kDirectionName);
    ASSERT_GE(entry, 0);
    const CommandResult result = m_run.RunBytes({ "list", "--theme", Text(kThemeName.toUtf8()) });
    EXPECT_EQ(result.exitCode, 0) << Text(result.err);
    const QByteArray escaped = "\tleft\\u202ethgir\\u202c\\u2066\\u2069\\u200f\\u061c\t";
    const QList<QByteArray> lines = result.out.split('\n');
    // split keeps an empty piece after the last newline; this only makes sure the line at entry
    // exists before it is read.
    ASSERT_GT(lines.size(), entry);
    EXPECT_TRUE(lines.at(entry).startsWith(QByteArray::number(entry) + '\t'));
    // The icon name's column, and the file's name at the end of its column.
    EXPECT_TRUE(lines.at(entry).contains(escaped)) << Text(lines.at(entry));
    // mid(1, size - 2) drops the two tabs, so the file column must end in the escaped name
    // followed by .png.
    EXPECT_TRUE(lines.at(entry).endsWith(escaped.mid(1, escaped.size() - 2) + ".png"))
        << Text(lines.at(entry));
    // Code points above 0x7F are the controls, and none of their UTF-8 forms may appear anywhere
    // in the output; the ASCII letters are skipped, as the escaped text holds them too.
    for (const char32_t c : kDirectionName.toUcs4()) {
        if (c > 0x7F) {
            EXPECT_FALSE(result.out.contains(QString::fromUcs4(&c, 1).toUtf8()))
                << static_cast<unsigned>(c);
        }
    }
    const CommandResult json
        = m_run.RunBytes({ "list", "--json", "--theme", Text(kThemeName.toUtf8()) });
    EXPECT_EQ(json.exitCode, 0);
    // The JSON list must carry the name as raw UTF-8, controls included.
    EXPECT_TRUE(json.out.contains(kDirectionName.toUtf8())) << Text(json.out);
}

} // namespace
