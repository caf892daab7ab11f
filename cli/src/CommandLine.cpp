/*
 * Runs GlimmerDeck without a window. IsCommandLine looks past Qt's own window options to find a
 * command, and Run then forces the offscreen platform, drops any -platform, builds a
 * QGuiApplication, parses with Parse and dispatches to List, Which, Save or Export. Run turns each
 * kind of failure into a message on standard error and an exit status. The message handler is
 * installed before the application is built so that Qt's start-up warnings are filtered too, and
 * Parse runs after it because it reads QCoreApplication::arguments().
 */
#include "cli/CommandLine.h"

#include "Arguments.h"
#include "Commands.h"

#include "formats/Formats.h"
#include "output/FileOutput.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

namespace {

constexpr char kProgram[] = "glimmerdeck";

// "@FORMATS@" is replaced in Run by FormatHelp's lines.
constexpr std::string_view kHelp = R"(Usage: glimmerdeck
       glimmerdeck list   [--json] [--theme NAME]
       glimmerdeck which  PATH... [--json] [--theme NAME]
       glimmerdeck save   INDEX FILE --format FORMAT [--small | --size N | --sizes LIST] [--theme NAME]
       glimmerdeck export FOLDER --format FORMAT [--small | --size N | --sizes LIST] [--theme NAME]
                          [--from INDEX] [--to INDEX]
       glimmerdeck --help | --version

Without a command GlimmerDeck opens its window. With one it lists or saves the pictures of the
desktop's system icons, without a window and without a display.

Commands:
  list               one line per picture, in the window's order:
                     index, type name, icon name, picture file (separated by tabs;
                     a tab, line break, backslash or control character in a column
                     written \t, \n, \\ or \xHH, a direction control \uHHHH)
  which PATH...      the line of list for the picture the desktop shows for each file or folder
  save INDEX FILE    writes picture INDEX to FILE, as the window's save buttons do
                     (FILE "-": standard output, which must not be a terminal)
  export FOLDER      writes every picture into FOLDER (made if missing), one file per
                     picture named by its index: 000.bmp, 001.bmp, ...

Options:
  --format FORMAT    @FORMATS@
  --small            a single picture at the small size instead of the large one (not icons)
  --size N           a single picture at N pixels, 1 to 256
  --sizes LIST       the sizes of an ico, ascending, e.g. 16,32,48 (default 16,24,32,48,256)
  --theme NAME       an installed icon theme instead of the desktop's
  --json             list and which as one JSON array of objects: index, typeName, iconName,
                     file (and path, for which)
  --from INDEX       the first picture to export (default: 0)
  --to INDEX         the last picture to export (default: the last one)
  -h, --help         shows this help
  --version          shows the version

Exit status: 0 done, 1 failed, 2 a wrong command line.
)";

// Qt's own options, which the window takes too; the first group takes a value.
constexpr std::array<std::string_view, 14> kQtOptionsWithValue { "platform", "platformpluginpath",
    "platformtheme", "plugin", "qwindowgeometry", "geometry", "qwindowtitle", "title",
    "qwindowicon", "icon", "display", "style", "stylesheet", "session" };
// These take no value, so only the word itself is skipped.
constexpr std::array<std::string_view, 5> kQtFlags { "reverse", "widgetcount", "sync", "nograb",
    "dograb" };

// Qt's debug output and warnings (a missing runtime folder, an unreachable session bus) are
// not the command's messages; standard error carries only those.
void QuietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Warnings, debug and info messages are dropped; critical and fatal ones are printed in the
    // local 8-bit encoding.
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

// The format's help lines: "bmp4: a bitmap of 16 colours", ...
std::string FormatHelp()
{
    std::string lines;
    for (const formats::Format &format : formats::All()) {
        if (!lines.empty())
            lines += "\n                     ";
        lines += std::string(format.name) + ": " + std::string(format.help);
    }
    return lines;
}

// The arguments without -platform and its value: a command never needs a display, whatever
// platform is asked for.
std::vector<char *> WithoutPlatform(int argc, char **argv)
{
    std::vector<char *> kept;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        // "-platform xcb" drops both words, "--platform=xcb" only one; entry 0, the program's
        // name, is always kept.
        if (i > 0 && QtOptionName(argument) == "platform") {
            if (argument.find('=') == std::string_view::npos)
                ++i; // its value
            continue;
        }
        kept.push_back(argv[i]);
    }
    // The trailing null follows the argv convention, which is why Run counts size() - 1 words.
    kept.push_back(nullptr);
    return kept;
}

} // namespace

void Err(const std::string &text)
{
    std::fprintf(stderr, "%s: %s\n", kProgram, text.c_str());
}

bool IsCommandLine(int argc, char **argv)
{
    // "-platform xcb" gives false, "list" gives true, and "-style list" gives false, since "list"
    // is taken as -style's value.
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        const std::string_view name = QtOptionName(argument);
        if (std::ranges::find(kQtFlags, name) != kQtFlags.end())
            continue;
        if (std::ranges::find(kQtOptionsWithValue, name) != kQtOptionsWithValue.end()) {
            if (argument.find('=') == std::string_view::npos)
                ++i; // its value
            continue;
        }
        return true;
    }
    return false;
}

int Run(int givenCount, char **given)
{
    // No window and no display: the program picks Qt's offscreen platform itself.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Dropping -platform keeps an option on the line from overriding the offscreen platform set
    // above.
    std::vector<char *> arguments = WithoutPlatform(givenCount, given);
    int argc = static_cast<int>(arguments.size()) - 1;
    char **argv = arguments.data();
    qInstallMessageHandler(QuietQt);
    // QGuiApplication keeps argc by reference and argv by pointer, so both stay alive in this
    // frame for as long as the application exists.
    const QGuiApplication application(argc, argv);
    // Messages from the output code go to standard error with the program's prefix, like every
    // other message here.
    output::SetMessageHandler([](const std::string &text) { Err(text); });

    Parsed parsed;
    try {
        parsed = Parse(argc, argv);
    } catch (const UsageError &error) {
        Err(error.text.toStdString());
        std::fprintf(stderr, "Try '%s --help' for more information.\n", kProgram);
        return 2;
    }

    try {
        switch (parsed.command) {
        case Parsed::Command::Help: {
            std::string help(kHelp);
            // 9 is the length of "@FORMATS@", which kHelp holds once.
            help.replace(help.find("@FORMATS@"), 9, FormatHelp());
            Print(QByteArray(help.data(), static_cast<qsizetype>(help.size())));
            break;
        }
        case Parsed::Command::Version:
            Print(QByteArray(kProgram) + ' ' + GLIMMERDECK_VERSION + '\n');
            break;
        case Parsed::Command::List:
            List(parsed.request);
            break;
        case Parsed::Command::Which:
            Which(parsed.request);
            break;
        case Parsed::Command::Save:
        case Parsed::Command::Export:
            // A format name Parse could not find is reported only now, as a failure with exit
            // status 1.
            parsed.request.format = formats::Find(parsed.format.toStdString());
            if (!parsed.request.format)
                throw Failure(QStringLiteral("Unknown format \"%1\": choose %2.")
                                  .arg(parsed.format, QString::fromStdString(formats::Names())));
            if (parsed.command == Parsed::Command::Save)
                Save(parsed.request);
            else
                Export(parsed.request);
            break;
        }
    } catch (const Reported &) {
        return 1;
    } catch (const ExportStopped &error) {
        if (!error.cause.empty())
            Err(error.cause);
        Err(error.where);
        return 1;
    } catch (const std::bad_alloc &) {
        Err("Out of memory");
        return 1;
    } catch (const std::exception &error) {
        Err(error.what());
        return 1;
    }
    // Output still in stdout's buffer can fail only when it is flushed, so a command that
    // otherwise succeeded still ends with status 1 here.
    if (std::fflush(stdout) != 0) {
        Err("Cannot write to standard output");
        return 1;
    }
    return 0;
}

} // namespace cli
