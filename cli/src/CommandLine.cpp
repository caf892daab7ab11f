#include "cli/CommandLine.h"

#include "Commands.h"

#include "formats/Formats.h"
#include "output/FileOutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

namespace {

constexpr char kProgram[] = "glimmerdeck";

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
constexpr std::array<std::string_view, 5> kQtFlags { "reverse", "widgetcount", "sync", "nograb",
    "dograb" };

// A usage error: what is wrong, for the short hint (exit status 2).
struct UsageError
{
    QString text;
};

// Qt's option names without their dashes and any "=value".
std::string_view QtOptionName(std::string_view argument)
{
    if (argument.size() < 2 || argument.front() != '-')
        return {};
    argument.remove_prefix(argument.substr(0, 2) == "--" ? 2 : 1);
    return argument.substr(0, argument.find('='));
}

// Qt's debug output and warnings (a missing runtime folder, an unreachable session bus) are
// not the command's messages; standard error carries only those.
void QuietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

int Index(const QString &text, const char *what)
{
    bool ok = false;
    const int index = text.toInt(&ok, 10);
    if (!ok || index < 0)
        throw UsageError { QStringLiteral("%1 must be a picture's index (0, 1, 2, ...), not \"%2\"")
                               .arg(QLatin1String(what), text) };
    return index;
}

// A size of --size or --sizes, from 1 to 256; nothing for other text.
std::optional<int> Size(QStringView text)
{
    bool ok = false;
    const int size = text.toInt(&ok, 10);
    if (!ok || size < formats::kMinSize || size > formats::kMaxSize)
        return std::nullopt;
    return size;
}

// "16,32,48": each size once, written in ascending order.
std::vector<int> Sizes(const QString &text)
{
    std::vector<int> sizes;
    for (QStringView item : QStringView(text).split(u',')) {
        const std::optional<int> size = Size(item);
        if (!size || std::ranges::find(sizes, *size) != sizes.end())
            throw UsageError { QStringLiteral(
                "--sizes takes sizes from 1 to 256, each once, separated by commas, not \"%1\"")
                                   .arg(text) };
        sizes.push_back(*size);
    }
    std::ranges::sort(sizes);
    return sizes;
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

// The options that take a value, as the parser below knows them, with their value's name.
struct ValueOption
{
    std::string_view name;
    std::string_view value;
};
constexpr std::array<ValueOption, 6> kOptionsWithValue { { { "theme", "NAME" },
    { "format", "FORMAT" }, { "from", "INDEX" }, { "to", "INDEX" }, { "size", "N" },
    { "sizes", "LIST" } } };
constexpr std::array<std::string_view, 5> kFlags { "h", "help", "version", "json", "small" };

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A number with a minus sign is an operand (a bad index), not an option.
bool IsNegativeNumber(std::string_view argument)
{
    return argument.size() > 1 && argument.front() == '-'
        && std::ranges::all_of(argument.substr(1), [](char c) { return c >= '0' && c <= '9'; });
}

// Which arguments are operands: every one that is neither an option nor an option's value, as
// QCommandLineParser tells them apart; "--" ends the options and is neither. An unknown option,
// and one whose value is missing, are usage errors here: the parser would take an unknown one
// apart, and the "--" put after the options for it as the last one's value.
enum class Role { Option, Operand, End };

std::vector<Role> Roles(int argc, char **argv)
{
    std::vector<Role> roles(static_cast<std::size_t>(argc), Role::Option);
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (optionsEnded || argument.size() < 2 || argument.front() != '-'
            || IsNegativeNumber(argument)) {
            roles[static_cast<std::size_t>(i)] = Role::Operand;
            continue;
        }
        if (argument == "--") {
            roles[static_cast<std::size_t>(i)] = Role::End;
            optionsEnded = true;
            continue;
        }
        const std::string_view name = QtOptionName(argument);
        const auto withValue = std::ranges::find(kOptionsWithValue, name, &ValueOption::name);
        if (withValue == kOptionsWithValue.end()) {
            if (std::ranges::find(kFlags, name) == kFlags.end())
                throw UsageError { QStringLiteral("Unknown option '%1'.")
                                       .arg(QString::fromLocal8Bit(
                                           argument.starts_with("--") ? name : argument)) };
        } else if (argument.find('=') == std::string_view::npos) {
            if (i + 1 == argc)
                throw UsageError {
                    QStringLiteral("--%1 needs its %2").arg(Latin1(name), Latin1(withValue->value))
                };
            ++i; // its value
        }
    }
    return roles;
}

struct Parsed
{
    enum class Command { Help, Version, List, Which, Save, Export } command = Command::Help;
    Request request;
    QString format; // checked when the command runs
};

// `argc` and `argv` as Qt left them, without its own options. Operands are taken from `argv`
// as bytes, so that a name that is not UTF-8 reaches the file system as given.
Parsed Parse(int argc, char **argv)
{
    // The options first, then the operands after "--", which the parser takes as they are.
    const QStringList all = QCoreApplication::arguments();
    const std::vector<Role> roles = Roles(argc, argv);
    std::vector<int> operands;
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        if (roles[static_cast<std::size_t>(i)] == Role::Option)
            arguments.append(all.value(i));
        else if (roles[static_cast<std::size_t>(i)] == Role::Operand)
            operands.push_back(i);
    }
    arguments.append(QStringLiteral("--"));
    for (const int i : operands)
        arguments.append(all.value(i));

    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(
        { QStringLiteral("h"), QStringLiteral("help") }, QStringLiteral("help"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("version"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("json"));
    const QCommandLineOption small(QStringLiteral("small"), QStringLiteral("small"));
    const QCommandLineOption theme(
        QStringLiteral("theme"), QStringLiteral("theme"), QStringLiteral("NAME"));
    const QCommandLineOption format(
        QStringLiteral("format"), QStringLiteral("format"), QStringLiteral("FORMAT"));
    const QCommandLineOption from(
        QStringLiteral("from"), QStringLiteral("from"), QStringLiteral("INDEX"));
    const QCommandLineOption to(
        QStringLiteral("to"), QStringLiteral("to"), QStringLiteral("INDEX"));
    const QCommandLineOption size(
        QStringLiteral("size"), QStringLiteral("size"), QStringLiteral("N"));
    const QCommandLineOption sizes(
        QStringLiteral("sizes"), QStringLiteral("sizes"), QStringLiteral("LIST"));
    parser.addOptions({ help, version, json, small, theme, format, from, to, size, sizes });
    if (!parser.parse(arguments))
        throw UsageError { parser.errorText() };
    // The same option twice must say the same.
    for (const QCommandLineOption *option : { &theme, &format, &from, &to, &size, &sizes }) {
        const QStringList values = parser.values(*option);
        for (const QString &value : values) {
            if (value != values.first())
                throw UsageError { QStringLiteral("--%1 %2 and --%1 %3 do not go together")
                                       .arg(option->names().first(), values.first(), value) };
        }
    }

    Parsed parsed;
    if (parser.isSet(help))
        return parsed;
    const QStringList positional = parser.positionalArguments();
    if (parser.isSet(version)) {
        if (!positional.isEmpty() || parser.optionNames().size() > 1)
            throw UsageError { QStringLiteral("--version takes nothing else") };
        parsed.command = Parsed::Command::Version;
        return parsed;
    }
    if (positional.isEmpty())
        throw UsageError { QStringLiteral("no command given") };

    const QString command = positional.first();
    QList<const QCommandLineOption *> allowed { &theme };
    qsizetype operandCount = 0;
    if (command == u"list") {
        parsed.command = Parsed::Command::List;
        allowed << &json;
    } else if (command == u"which") {
        parsed.command = Parsed::Command::Which;
        allowed << &json;
        operandCount = -1;
    } else if (command == u"save") {
        parsed.command = Parsed::Command::Save;
        allowed << &format << &small << &size << &sizes;
        operandCount = 2;
    } else if (command == u"export") {
        parsed.command = Parsed::Command::Export;
        allowed << &format << &small << &size << &sizes << &from << &to;
        operandCount = 1;
    } else {
        throw UsageError { QStringLiteral("unknown command \"%1\"").arg(command) };
    }
    for (const QString &name : parser.optionNames()) {
        bool known = false;
        for (const QCommandLineOption *option : allowed)
            known = known || option->names().contains(name);
        if (!known)
            throw UsageError { QStringLiteral("--%1 does not go with %2").arg(name, command) };
    }
    if (operandCount < 0 && positional.size() < 2)
        throw UsageError { QStringLiteral("%1 takes one PATH or more").arg(command) };
    if (operandCount >= 0 && positional.size() - 1 != operandCount)
        throw UsageError { operandCount == 0
                ? QStringLiteral("%1 takes no operand").arg(command)
                : QStringLiteral("%1 takes %2")
                      .arg(command,
                          operandCount == 2 ? QStringLiteral("INDEX and FILE")
                                            : QStringLiteral("FOLDER")) };

    Request &request = parsed.request;
    request.theme = parser.value(theme);
    request.json = parser.isSet(json);
    request.options.small = parser.isSet(small);
    if (parsed.command == Parsed::Command::Which)
        for (std::size_t k = 1; k < operands.size(); ++k)
            request.paths.emplace_back(argv[operands[k]]);
    if (operandCount > 0) {
        if (!parser.isSet(format))
            throw UsageError { QStringLiteral("%1 needs --format FORMAT").arg(command) };
        parsed.format = parser.value(format);
    }
    if (parsed.command == Parsed::Command::Save) {
        request.index = Index(positional.at(1), "INDEX");
        const std::string_view file = argv[operands.at(2)];
        if (file.empty())
            throw UsageError { QStringLiteral("FILE must be a file's name, not \"\"") };
        // "-" is standard output, as in tar and ImageMagick.
        request.path = file == "-" ? std::string_view("/dev/stdout") : file;
    } else if (parsed.command == Parsed::Command::Export) {
        request.path = argv[operands.at(1)];
        if (request.path.empty())
            throw UsageError { QStringLiteral("FOLDER must be a folder's name, not \"\"") };
        if (parser.isSet(from))
            request.from = Index(parser.value(from), "--from");
        if (parser.isSet(to))
            request.to = Index(parser.value(to), "--to");
    }
    if (request.theme.isEmpty() && parser.isSet(theme))
        throw UsageError { QStringLiteral("--theme needs a theme's name") };
    if (parser.isSet(size)) {
        const std::optional<int> side = Size(parser.value(size));
        if (!side)
            throw UsageError { QStringLiteral("--size takes a size from 1 to 256, not \"%1\"")
                                   .arg(parser.value(size)) };
        request.options.size = side;
    }
    if (parser.isSet(sizes))
        request.options.sizes = Sizes(parser.value(sizes));
    if (request.options.size && request.options.small)
        throw UsageError { QStringLiteral("--size and --small do not go together") };
    // An unknown format is said when the command runs.
    if (const formats::Format *chosen = formats::Find(parsed.format.toStdString())) {
        // An icon is always made from the large picture.
        if (request.options.small && !formats::TakesSmall(*chosen))
            throw UsageError { QStringLiteral("--small goes with bitmap formats only") };
        if (request.options.size && !formats::TakesSize(*chosen))
            throw UsageError { QStringLiteral("--size does not go with --format %1: choose --sizes")
                                   .arg(parsed.format) };
        if (parser.isSet(sizes) && !formats::TakesSizes(*chosen))
            throw UsageError { QStringLiteral("--sizes does not go with --format %1: choose --size")
                                   .arg(parsed.format) };
    }
    return parsed;
}

// The arguments without -platform and its value: a command never needs a display, whatever
// platform is asked for.
std::vector<char *> WithoutPlatform(int argc, char **argv)
{
    std::vector<char *> kept;
    for (int i = 0; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (i > 0 && QtOptionName(argument) == "platform") {
            if (argument.find('=') == std::string_view::npos)
                ++i; // its value
            continue;
        }
        kept.push_back(argv[i]);
    }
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
    std::vector<char *> arguments = WithoutPlatform(givenCount, given);
    int argc = static_cast<int>(arguments.size()) - 1;
    char **argv = arguments.data();
    qInstallMessageHandler(QuietQt);
    const QGuiApplication application(argc, argv);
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
    if (std::fflush(stdout) != 0) {
        Err("Cannot write to standard output");
        return 1;
    }
    return 0;
}

} // namespace cli
