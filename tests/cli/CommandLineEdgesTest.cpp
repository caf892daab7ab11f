// The command line at the edges, through the real executable: names that are not UTF-8,
// standard output as the file, hostile icon names, themes that give nothing, pictures that
// cannot be read, a standard output that takes nothing, and no display at all, or one that never
// answers.
#include "CommandRun.h"
#include "FixtureTheme.h"
#include "SaveFolder.h"
#include "ThemeSuite.h"

#include "shell/ImageCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstddef>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <netinet/in.h>
#include <optional>
#include <pty.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using testsupport::CommandResult;
using testsupport::CommandRun;
using testsupport::FixtureTheme;

const QString kProgram = QStringLiteral(GLIMMERDECK_EXECUTABLE);
const QString kThemeName = QStringLiteral("GdCliEdges");
// An icon name with a tab, an escape sequence, a DEL and a C1 character in it.
const QString kOddName = QStringLiteral("odd\tname\x1b[31m\x7f") + QChar(0x85);
// The icon whose picture files are cut short.
const QString kBrokenName = QStringLiteral("user-home");

std::string Text(const QByteArray &bytes)
{
    return bytes.toStdString();
}

std::string Bytes(const QString &text)
{
    return QFile::encodeName(text).toStdString();
}

// The bytes of the file at `path` (any bytes, not only UTF-8).
QByteArray ReadPath(const std::string &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<unreadable>";
    const std::string bytes(
        (std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return QByteArray::fromStdString(bytes);
}

// The rule `list` follows, written out once more: \t, \n, \\, \xHH for other controls.
QByteArray Escaped(const QString &text)
{
    QByteArray escaped;
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code == u'\t')
            escaped += "\\t";
        else if (code == u'\n')
            escaped += "\\n";
        else if (code == u'\\')
            escaped += "\\\\";
        else if (code < 0x20 || (code >= 0x7F && code <= 0x9F))
            escaped += QByteArray("\\x") + QByteArray::number(code, 16).rightJustified(2, '0');
        else
            escaped += QString(c).toUtf8();
    }
    return escaped;
}

class CommandLineEdgesTest : public clitest::ThemeSuite<CommandLineEdgesTest>
{
public:
    static std::unique_ptr<FixtureTheme> MakeTheme()
    {
        auto theme = std::make_unique<FixtureTheme>(kThemeName,
            std::vector<FixtureTheme::Icon> {
                { QStringLiteral("mimetypes"), QStringLiteral("text-x-generic"), Qt::blue },
                { QStringLiteral("places"), QStringLiteral("folder"), Qt::red },
                { QStringLiteral("places"), kBrokenName, Qt::green },
                { QStringLiteral("places"), kOddName, Qt::yellow },
            });
        // An installed theme that gives no picture.
        const QDir icons(theme->SearchPaths().first());
        icons.mkpath(QStringLiteral("GdCliEmpty"));
        QFile index(icons.filePath(QStringLiteral("GdCliEmpty/index.theme")));
        if (index.open(QIODevice::WriteOnly))
            index.write("[Icon Theme]\nName=GdCliEmpty\nComment=nothing\nDirectories=\n");
        return theme;
    }

protected:
    static void SetUpTestSuite()
    {
        ThemeSuite::SetUpTestSuite();
        // Cut every file of the broken picture short, after the catalogue has told the files
        // apart.
        const QDir icons(s_theme->SearchPaths().first());
        for (const int size : { 16, 32 }) {
            const QString path = icons.filePath(QStringLiteral("%1/%2x%2/places/%3.png")
                                                    .arg(kThemeName)
                                                    .arg(size)
                                                    .arg(kBrokenName));
            QFile::resize(path, 40);
        }
    }

    std::vector<std::string> Save(const std::string &index, const std::string &file) const
    {
        return { "save", index, file, "--format", "bmp8", "--theme", Bytes(kThemeName) };
    }

    // Index `index` saved to a plain file, for comparison.
    QByteArray Reference(const std::string &index) const
    {
        const std::string path
            = Bytes(PathOf(QStringLiteral("reference-") + QString::fromStdString(index)));
        const CommandResult saved = m_run.RunBytes(Save(index, path));
        EXPECT_EQ(saved.exitCode, 0) << Text(saved.err);
        return ReadPath(path);
    }
};

TEST_F(CommandLineEdgesTest, NamesThatAreNotUtf8AreUsedByteForByte)
{
    const std::string file = Bytes(FolderPath()) + "/caf\xe9.bmp";
    const CommandResult saved = m_run.RunBytes(Save("1", file));
    ASSERT_TRUE(saved.finished);
    EXPECT_EQ(saved.exitCode, 0) << Text(saved.err);
    struct stat info = {};
    EXPECT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(ReadPath(file), Reference("1"));

    const std::string folder = Bytes(FolderPath()) + "/d\xff";
    const CommandResult exported = m_run.RunBytes({ "export", folder, "--format", "bmp8", "--from",
        "1", "--to", "1", "--theme", Bytes(kThemeName) });
    EXPECT_EQ(exported.exitCode, 0) << Text(exported.err);
    EXPECT_EQ(ReadPath(folder + "/1.bmp"), Reference("1"));
    // Nothing went to the names the bytes would have become as text.
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("caf\uFFFD.bmp"))));
    EXPECT_FALSE(QFileInfo::exists(PathOf(QStringLiteral("d\uFFFD"))));
    // Qt cannot name them to remove them with the folder.
    std::filesystem::remove(file);
    std::filesystem::remove_all(folder);
}

// "-", /dev/stdout and other names that lead to standard output, into a pipe, into a file the
// shell opened (at its offset) and one it opened to append, byte for byte what a save into a
// file writes.
struct StandardOutputCase
{
    const char *label;
    const char *file; // "@link": a link to /dev/stdout; "@out": the file standard output is
    enum class Into { Pipe, FileAfterLine, AppendedFile } into;
};

class StandardOutputTest : public CommandLineEdgesTest,
                           public ::testing::WithParamInterface<StandardOutputCase>
{
};

TEST_P(StandardOutputTest, PictureGoesThroughTheDescriptorWhereItStands)
{
    const StandardOutputCase &c = GetParam();
    const QByteArray expected = Reference("0");
    ASSERT_FALSE(expected.isEmpty());
    std::string file = c.file;
    if (file == "@link") {
        file = Bytes(PathOf("link"));
        ASSERT_EQ(symlink("/dev/stdout", file.c_str()), 0);
    } else if (file == "@out") {
        file = Bytes(PathOf("out"));
    }
    if (c.into == StandardOutputCase::Into::Pipe) {
        const CommandResult result = m_run.RunBytes(Save("0", file));
        EXPECT_EQ(result.exitCode, 0) << Text(result.err);
        EXPECT_EQ(result.out, expected);
        return;
    }
    // { echo x; glimmerdeck save 0 FILE ...; } > out, or >> out
    const std::string out = Bytes(PathOf("out"));
    const bool appending = c.into == StandardOutputCase::Into::AppendedFile;
    if (appending) {
        QFile existing(PathOf("out"));
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("old\n");
    }
    const int fd = open(
        out.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (appending ? O_APPEND : O_TRUNC), 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "x\n", 2), 2);
    struct stat before = {};
    fstat(fd, &before);
    const CommandResult result = m_run.RunBytes(Save("0", file), fd);
    close(fd);
    EXPECT_EQ(result.exitCode, 0) << Text(result.err);
    EXPECT_EQ(ReadPath(out), (appending ? "old\nx\n" : "x\n") + expected);
    struct stat after = {};
    stat(out.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino); // the same file, not a replacement
}

INSTANTIATE_TEST_SUITE_P(Targets, StandardOutputTest,
    ::testing::Values(StandardOutputCase { "DashIntoAPipe", "-", StandardOutputCase::Into::Pipe },
        StandardOutputCase { "DevStdoutIntoAPipe", "/dev/stdout", StandardOutputCase::Into::Pipe },
        StandardOutputCase { "DashAfterALine", "-", StandardOutputCase::Into::FileAfterLine },
        StandardOutputCase {
            "DevStdoutAfterALine", "/dev/stdout", StandardOutputCase::Into::FileAfterLine },
        StandardOutputCase {
            "DevStdoutAppended", "/dev/stdout", StandardOutputCase::Into::AppendedFile },
        StandardOutputCase {
            "ProcSelfFdIntoAPipe", "/proc/self/fd/1", StandardOutputCase::Into::Pipe },
        StandardOutputCase {
            "ProcSelfFdAppended", "/proc/self/fd/1", StandardOutputCase::Into::AppendedFile },
        StandardOutputCase {
            "DotInTheFolderAfterALine", "/dev/./stdout", StandardOutputCase::Into::FileAfterLine },
        StandardOutputCase {
            "DoubleSlashAppended", "//dev/stdout", StandardOutputCase::Into::AppendedFile },
        StandardOutputCase {
            "DotDotAppended", "/dev/../dev/stdout", StandardOutputCase::Into::AppendedFile },
        StandardOutputCase {
            "DevFdSpeltOtherwiseAppended", "/dev/./fd/1", StandardOutputCase::Into::AppendedFile },
        StandardOutputCase { "LinkIntoAPipe", "@link", StandardOutputCase::Into::Pipe },
        StandardOutputCase { "LinkAppended", "@link", StandardOutputCase::Into::AppendedFile },
        StandardOutputCase {
            "TheFileItselfAppended", "@out", StandardOutputCase::Into::AppendedFile }),
    [](const auto &test) { return std::string(test.param.label); });

// A descriptor beyond the standard ones, named by another spelling than /dev/fd/N.
TEST_F(CommandLineEdgesTest, AnyDescriptorIsWrittenWhereItStandsHoweverSpelt)
{
    const QByteArray expected = Reference("0");
    ASSERT_FALSE(expected.isEmpty());
    const std::string out = Bytes(PathOf("out"));
    const std::string link = Bytes(PathOf("link"));
    for (const char *spelling : { "/proc/self/fd/", "/dev/./fd/", "//proc/self/../self/fd/" }) {
        QFile::remove(PathOf("out"));
        QFile::remove(PathOf("link"));
        // Inherited by the program under the same number.
        const int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        ASSERT_GE(fd, 3);
        ASSERT_EQ(write(fd, "x\n", 2), 2);
        const std::string name = spelling + std::to_string(fd);
        ASSERT_EQ(symlink(name.c_str(), link.c_str()), 0);
        for (const std::string &file : { name, link }) {
            const CommandResult result = m_run.RunBytes(Save("0", file));
            EXPECT_EQ(result.exitCode, 0) << file << ": " << Text(result.err);
            EXPECT_EQ(result.out, "") << file;
        }
        close(fd);
        EXPECT_EQ(ReadPath(out), "x\n" + expected + expected) << spelling;
    }
}

// Standard output on a terminal, however it is named ("@tty": the terminal's own name).
class TerminalTest : public CommandLineEdgesTest, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(TerminalTest, TerminalAsStandardOutputIsRefused)
{
    int master = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&master, &terminal, nullptr, nullptr, nullptr), 0);
    std::string file = GetParam();
    if (file == "@tty") {
        const char *name = ttyname(terminal);
        ASSERT_NE(name, nullptr);
        file = name;
    }
    const CommandResult result = m_run.RunBytes(Save("0", file), terminal);
    close(terminal);
    close(master);
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Text(result.err),
        "glimmerdeck: Standard output is a terminal, which cannot take a picture: redirect it to "
        "a file or a pipe.\n");
}

INSTANTIATE_TEST_SUITE_P(Names, TerminalTest,
    ::testing::Values("-", "/dev/stdout", "/proc/self/fd/1", "/dev/./stdout", "@tty"));

TEST_F(CommandLineEdgesTest, ListEscapesEveryColumnAndJsonStaysAsItIs)
{
    const CommandResult result = m_run.RunBytes({ "list", "--theme", Bytes(kThemeName) });
    EXPECT_EQ(result.exitCode, 0) << Text(result.err);
    QByteArray expected;
    for (int i = 0; i < s_catalogue->Count(); ++i) {
        const shell::ImageCatalogue::Entry &entry = s_catalogue->At(i);
        expected += QByteArray::number(i) + '\t' + Escaped(entry.typeName) + '\t'
            + Escaped(entry.iconName) + '\t' + Escaped(s_catalogue->File(i)) + '\n';
    }
    EXPECT_EQ(Text(result.out), Text(expected));
    EXPECT_TRUE(result.out.contains("\todd\\tname\\x1b[31m\\x7f\\x85\t")) << Text(result.out);
    EXPECT_FALSE(result.out.contains('\x1b'));
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    EXPECT_EQ(lines.size(), s_catalogue->Count());
    for (const QByteArray &line : lines)
        EXPECT_EQ(line.count('\t'), 3) << Text(line);

    const CommandResult json = m_run.RunBytes({ "list", "--json", "--theme", Bytes(kThemeName) });
    EXPECT_EQ(json.exitCode, 0);
    EXPECT_TRUE(json.out.contains("odd\\tname\\u001b[31m")) << Text(json.out);
}

struct ThemeErrorCase
{
    const char *label;
    const char *theme;
    const char *err;
};

class ThemeErrorTest : public CommandLineEdgesTest,
                       public ::testing::WithParamInterface<ThemeErrorCase>
{
};

TEST_P(ThemeErrorTest, ThemeThatGivesNothingIsAnError)
{
    const ThemeErrorCase &c = GetParam();
    const CommandResult result = m_run.RunBytes({ "list", "--theme", c.theme });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Text(result.out), "");
    EXPECT_EQ(Text(result.err), std::string("glimmerdeck: ") + c.err + "\n");
}

INSTANTIATE_TEST_SUITE_P(Themes, ThemeErrorTest,
    ::testing::Values(ThemeErrorCase { "ThemeAsAPath", "../icons/GdCliEdges",
                          "The icon theme \"../icons/GdCliEdges\" is not installed." },
        ThemeErrorCase { "ThemeAsAnAbsolutePath", "/usr/share/icons/Adwaita",
            "The icon theme \"/usr/share/icons/Adwaita\" is not installed." },
        ThemeErrorCase { "ThemeWithoutPictures", "GdCliEmpty",
            "The icon theme \"GdCliEmpty\" holds no pictures." }),
    [](const auto &test) { return std::string(test.param.label); });

// A theme whose index is no icon theme index gives only what hicolor has: no picture of its own.
TEST_F(CommandLineEdgesTest, ThemeThatGivesOnlyHicolorsPicturesHoldsNone)
{
    const FixtureTheme hicolor(QStringLiteral("hicolor"),
        { { QStringLiteral("places"), QStringLiteral("folder"), Qt::red },
            { QStringLiteral("mimetypes"), QStringLiteral("text-x-generic"), Qt::blue } });
    const QDir icons(hicolor.SearchPaths().first());
    ASSERT_TRUE(icons.mkpath(QStringLiteral("GdCliGarbage")));
    QFile index(icons.filePath(QStringLiteral("GdCliGarbage/index.theme")));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write("\x01\x02 not an index at all\n[[[\n");
    index.close();
    const CommandRun run(kProgram, hicolor.SearchPaths().first());
    const CommandResult result = run.RunBytes({ "list", "--theme", "GdCliGarbage" });
    ASSERT_TRUE(result.finished);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(Text(result.out), "");
    EXPECT_EQ(
        Text(result.err), "glimmerdeck: The icon theme \"GdCliGarbage\" holds no pictures.\n");
    // Nor does hicolor itself, the theme every other one falls back to, although it has
    // pictures here.
    const CommandResult fallback = run.RunBytes({ "list", "--theme", "hicolor" });
    EXPECT_EQ(fallback.exitCode, 1);
    EXPECT_EQ(Text(fallback.out), "");
    EXPECT_EQ(Text(fallback.err), "glimmerdeck: The icon theme \"hicolor\" holds no pictures.\n");
}

TEST_F(CommandLineEdgesTest, EmptyCatalogueWithoutAThemeIsAnAnswerWithANote)
{
    const SaveFolder empty;
    CommandRun nothing(kProgram, empty.FolderPath());
    for (const std::vector<std::string> &arguments : { std::vector<std::string> { "list" },
             std::vector<std::string> { "export", Bytes(PathOf("out")), "--format", "bmp8" } }) {
        const CommandResult result = nothing.RunBytes(arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 0) << arguments.front();
        EXPECT_EQ(Text(result.out), "");
        EXPECT_EQ(Text(result.err),
            "glimmerdeck: The catalogue is empty: no installed icon theme gives a picture.\n");
    }
}

TEST_F(CommandLineEdgesTest, PictureThatCannotBeReadIsNamedOncePerFile)
{
    const int broken = EntryOf(kBrokenName);
    ASSERT_GE(broken, 0);
    // The program finds the theme through its own data folder: the same file under another
    // path.
    const std::string file
        = Bytes(QStringLiteral("/%1/32x32/places/%2.png").arg(kThemeName, kBrokenName));
    const CommandResult result = m_run.RunBytes(
        { "export", Bytes(PathOf("out")), "--format", "bmp8", "--theme", Bytes(kThemeName) });
    EXPECT_EQ(result.exitCode, 0);
    std::vector<std::string> ours;
    for (const QByteArray &line : result.err.split('\n')) {
        if (line.startsWith("glimmerdeck:"))
            ours.push_back(Text(line));
    }
    ASSERT_EQ(ours.size(), 1U) << Text(result.err);
    EXPECT_TRUE(ours.front().starts_with("glimmerdeck: cannot read /")) << ours.front();
    const std::size_t named = ours.front().find(file + ": ");
    ASSERT_NE(named, std::string::npos) << ours.front();
    EXPECT_GT(ours.front().size(), named + file.size() + 2) << "no reason given";
    // The picture stays blank, as in the window: the file is written all the same.
    EXPECT_TRUE(QFileInfo::exists(PathOf(QStringLiteral("out/%1.bmp").arg(broken))));
}

// --help and --version into a full or a closed standard output.
TEST_F(CommandLineEdgesTest, HelpAndVersionThatCannotBeWrittenFail)
{
    const int full = open("/dev/full", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(full, 0);
    for (const char *option : { "--help", "--version" }) {
        for (const int output : { full, CommandRun::kClosed }) {
            const CommandResult result = m_run.RunBytes({ option }, output);
            ASSERT_TRUE(result.finished);
            EXPECT_EQ(result.exitCode, 1) << option << " " << output;
            EXPECT_EQ(Text(result.err), "glimmerdeck: Cannot write to standard output\n")
                << option << " " << output;
        }
    }
    close(full);
}

TEST_F(CommandLineEdgesTest, ErrorsOfTheOperands)
{
    struct Case
    {
        std::vector<std::string> arguments;
        std::string err;
    };
    const std::string theme = Bytes(kThemeName);
    for (const Case &c : {
             Case { { "save", "-1", "x.bmp", "--format", "bmp8", "--theme", theme },
                 "INDEX must be a picture's index (0, 1, 2, ...), not \"-1\"" },
             Case { { "save", "0", "", "--format", "bmp8", "--theme", theme },
                 "FILE must be a file's name, not \"\"" },
             Case { { "export", "", "--format", "bmp8", "--theme", theme },
                 "FOLDER must be a folder's name, not \"\"" },
         }) {
        const CommandResult result = m_run.RunBytes(c.arguments);
        ASSERT_TRUE(result.finished);
        EXPECT_EQ(result.exitCode, 2) << c.err;
        EXPECT_EQ(Text(result.err),
            "glimmerdeck: " + c.err + "\nTry 'glimmerdeck --help' for more information.\n");
    }
    EXPECT_TRUE(FolderContents().isEmpty());
}

// No display, or one that does not answer: the window says so in one sentence; a command runs
// whatever platform is asked for.
TEST_F(CommandLineEdgesTest, WithoutADisplayTheWindowSaysSoAndCommandsRun)
{
    for (const char *display : { "", ":7391" }) {
        CommandRun run(kProgram, s_theme->SearchPaths().first());
        if (*display)
            run.Set(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        const CommandResult window = run.RunBytes({});
        ASSERT_TRUE(window.finished) << display;
        EXPECT_EQ(window.exitCode, 1) << display;
        EXPECT_EQ(window.err.count('\n'), 1) << Text(window.err);
        EXPECT_TRUE(window.err.startsWith("glimmerdeck: there is no display to open the window on"))
            << Text(window.err);

        const CommandResult listed
            = run.RunBytes({ "list", "-platform", "xcb", "--theme", Bytes(kThemeName) });
        ASSERT_TRUE(listed.finished) << display;
        EXPECT_EQ(listed.exitCode, 0) << Text(listed.err);
        EXPECT_EQ(listed.out.count('\n'), s_catalogue->Count());
    }
}

// A socket where an X server would be that takes connections and never answers, as a stopped
// server's does: over TCP on 127.0.0.1:6000+N, or the local socket "@/tmp/.X11-unix/XN" in the
// abstract namespace (which X clients try first), so that nothing is made on disk.
class SilentDisplay
{
public:
    enum Kind { Tcp, Local };

    explicit SilentDisplay(Kind kind)
    {
        for (int number = 151; number < 400 && m_fd < 0; ++number) {
            const int fd = ::socket(kind == Tcp ? AF_INET : AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (fd < 0)
                return;
            bool bound = false;
            if (kind == Tcp) {
                sockaddr_in address = {};
                address.sin_family = AF_INET;
                address.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
                address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
                bound
                    = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
            } else {
                sockaddr_un address = {};
                address.sun_family = AF_UNIX;
                const std::string name = "/tmp/.X11-unix/X" + std::to_string(number);
                std::copy(name.begin(), name.end(), address.sun_path + 1); // abstract: a NUL first
                bound
                    = ::bind(fd, reinterpret_cast<const sockaddr *>(&address),
                          static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size()))
                    == 0;
            }
            if (bound && ::listen(fd, 8) == 0) {
                m_fd = fd;
                m_display = (kind == Tcp ? "127.0.0.1:" : ":") + std::to_string(number);
            } else {
                ::close(fd);
            }
        }
    }
    ~SilentDisplay()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SilentDisplay(const SilentDisplay &) = delete;
    SilentDisplay &operator=(const SilentDisplay &) = delete;

    // DISPLAY naming it; empty when no socket could be made.
    const std::string &Display() const { return m_display; }

private:
    int m_fd = -1;
    std::string m_display;
};

// The window waits a few seconds for a display that takes the connection, then says that it
// does not answer, in one sentence, with exit status 1 (the run gives up on it after a minute).
TEST_F(CommandLineEdgesTest, ADisplayThatNeverAnswersEndsTheWindowWithASentence)
{
    for (const SilentDisplay::Kind kind : { SilentDisplay::Tcp, SilentDisplay::Local }) {
        const SilentDisplay display(kind);
        ASSERT_FALSE(display.Display().empty()) << "no free display number";
        CommandRun run(kProgram, s_theme->SearchPaths().first());
        run.Set(QStringLiteral("DISPLAY"), QString::fromStdString(display.Display()));
        run.Set(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        const CommandResult window = run.RunBytes({});
        ASSERT_TRUE(window.finished) << display.Display();
        EXPECT_EQ(window.exitCode, 1) << display.Display();
        EXPECT_EQ(window.err.count('\n'), 1) << Text(window.err);
        EXPECT_TRUE(window.err.startsWith("glimmerdeck: the display does not answer: start "
                                          "GlimmerDeck in a desktop session"))
            << Text(window.err);
    }
}

} // namespace
