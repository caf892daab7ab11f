/*
 * Reads the command line into a Parsed value in two passes. Roles sorts the raw argv words into
 * options with their values, operands and the "--" end mark, and it rejects unknown options and
 * missing values itself. Parse then rebuilds the list with every option first and every operand
 * after one "--", hands that list to a QCommandLineParser built from kOptions, and checks the
 * command, its operand count and the options that go with it. Operands are kept as positions in
 * argv so that paths pass on as bytes, and every fault is thrown as a UsageError.
 */
#include "Arguments.h"

#include "formats/Formats.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace cli {

namespace {

int Index(const QString &text, const char *what)
{
    bool ok = false;
    // Both a word that is not a number ("abc") and a negative one ("-1", which Roles keeps as an
    // operand) end in the same error, naming `what`.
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
    // An empty item fails in Size, so "16,,32" and a trailing comma as in "16," are refused, and
    // "16,16" fails on its second item; "48,16" is returned as {16, 48}.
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

// Every option of the commands: its name, a short name where it has one, and its value's name
// (none for a flag).
struct OptionName
{
    std::string_view name;
    std::string_view value = {};
    std::string_view shortName = {};
};
// Parse builds its QCommandLineOption list in this order and indexes it with the same positions,
// so an entry's place here is its place there; a non-empty value marks an option that takes one.
constexpr std::array<OptionName, 10> kOptions { { { "help", {}, "h" }, { "version" }, { "json" },
    { "small" }, { "theme", "NAME" }, { "format", "FORMAT" }, { "from", "INDEX" },
    { "to", "INDEX" }, { "size", "N" }, { "sizes", "LIST" } } };

// The option that `name` names; nothing for an unknown name.
const OptionName *FindOption(std::string_view name)
{
    const auto found = std::ranges::find_if(kOptions, [name](const OptionName &option) {
        // An empty short name must not match: "--=x" gives the empty name, which would otherwise
        // find "version", whose short name is empty.
        return option.name == name || (!option.shortName.empty() && option.shortName == name);
    });
    return found == kOptions.end() ? nullptr : &*found;
}

QString Latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// A number with a minus sign is an operand (a bad index), not an option.
bool IsNegativeNumber(std::string_view argument)
{
    // "-5" counts as an operand, so Index reports it as a bad index rather than the parser as an
    // unknown option; "-" alone and "-5a" do not count.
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
    // Entry 0, the program's name, stays Option so that it leads the rebuilt list, where
    // QCommandLineParser takes the first word as the program.
    std::vector<Role> roles(static_cast<std::size_t>(argc), Role::Option);
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        // Every word after "--", a lone "-" and every word not starting with a dash is an operand.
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
        const OptionName *option = FindOption(name);
        if (!option)
            throw UsageError { QStringLiteral("Unknown option '%1'.")
                                   .arg(QString::fromLocal8Bit(
                                       argument.starts_with("--") ? name : argument)) };
        // "--theme=dark" carries its value, while "--theme dark" takes the next word, whatever it
        // is, even "-x", and keeps it as Option so that it stays next to its option.
        if (!option->value.empty() && argument.find('=') == std::string_view::npos) {
            // A value option as the last word, as in "save 0 f --format", has nothing left to
            // take.
            if (i + 1 == argc)
                throw UsageError {
                    QStringLiteral("--%1 needs its %2").arg(Latin1(name), Latin1(option->value))
                };
            ++i; // its value
        }
    }
    return roles;
}

} // namespace

// Qt's option names without their dashes and any "=value".
std::string_view QtOptionName(std::string_view argument)
{
    // "--size=32" gives "size", "-h" gives "h", and "-" or "list" give the empty name.
    if (argument.size() < 2 || argument.front() != '-')
        return {};
    argument.remove_prefix(argument.substr(0, 2) == "--" ? 2 : 1);
    return argument.substr(0, argument.find('='));
}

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
    // Only this "--" reaches the parser (any "--" the user gave is dropped as Role::End), so
    // operands such as "-5" reach positionalArguments instead of being read as options.
    arguments.append(QStringLiteral("--"));
    for (const int i : operands)
        arguments.append(all.value(i));

    QCommandLineParser parser;
    // "-json" reads as "--json", not as -j -s -o -n, as QtOptionName strips a single dash too.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    std::vector<QCommandLineOption> options;
    for (const OptionName &option : kOptions) {
        QStringList names;
        if (!option.shortName.empty())
            names.append(Latin1(option.shortName));
        names.append(Latin1(option.name));
        options.emplace_back(names, Latin1(option.name), Latin1(option.value));
    }
    const auto named = [&options](std::string_view name) -> const QCommandLineOption & {
        // The references into `options` are taken only after the loop above is done, because
        // emplace_back could have moved its elements.
        const auto at = std::ranges::find(kOptions, name, &OptionName::name) - kOptions.begin();
        return options[static_cast<std::size_t>(at)];
    };
    const QCommandLineOption &help = named("help");
    const QCommandLineOption &version = named("version");
    const QCommandLineOption &json = named("json");
    const QCommandLineOption &small = named("small");
    const QCommandLineOption &theme = named("theme");
    const QCommandLineOption &format = named("format");
    const QCommandLineOption &from = named("from");
    const QCommandLineOption &to = named("to");
    const QCommandLineOption &size = named("size");
    const QCommandLineOption &sizes = named("sizes");
    parser.addOptions(QList<QCommandLineOption>(options.begin(), options.end()));
    if (!parser.parse(arguments))
        throw UsageError { parser.errorText() };
    // The same option twice must say the same.
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        if (kOptions[i].value.empty())
            continue;
        const QCommandLineOption &option = options[i];
        const QStringList values = parser.values(option);
        for (const QString &value : values) {
            if (value != values.first())
                throw UsageError { QStringLiteral("--%1 %2 and --%1 %3 do not go together")
                                       .arg(option.names().first(), values.first(), value) };
        }
    }

    Parsed parsed;
    // Help wins over everything else on the line, even an unknown command, because it returns
    // before any command is checked; Parsed's command is Help by default.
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
    // --theme goes with every command; each branch adds the options of its own.
    QList<const QCommandLineOption *> allowed { &theme };
    qsizetype operandCount = 0;
    if (command == u"list") {
        parsed.command = Parsed::Command::List;
        allowed << &json;
    } else if (command == u"which") {
        parsed.command = Parsed::Command::Which;
        allowed << &json;
        // -1 means one operand or more; positional still holds the command word, which is why the
        // checks below compare size() - 1.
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
    // optionNames gives each name as it was written, so an option's short and long names both
    // count as allowed.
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
    // Only save and export have operandCount > 0, and only they write pictures, so only they need
    // a format.
    if (operandCount > 0) {
        if (!parser.isSet(format))
            throw UsageError { QStringLiteral("%1 needs --format FORMAT").arg(command) };
        parsed.format = parser.value(format);
    }
    if (parsed.command == Parsed::Command::Save) {
        request.index = Index(positional.at(1), "INDEX");
        // Operand 0 is the command and 1 is INDEX, so 2 is FILE.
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
    // "--theme=" sets the option with an empty value, which would otherwise mean the desktop's
    // theme.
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
    // --sizes alongside --size or --small is not refused here; only the format checks below look
    // at it.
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

} // namespace cli
