// Reading a theme's index.theme: the directories it declares, with their sizes and contexts,
// and the themes it inherits.
#include "IconTheme.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace shell {

namespace {

// Beyond any real icon, and small enough that sizes times scales cannot overflow.
constexpr int kMaxSize = 1 << 16;
constexpr int kMaxScale = 64;

// Index files are read as bytes: a theme's index (hicolor's has thousands of lines) is parsed at
// every start, and only the directories' names and contexts are ever needed as text.
constexpr std::string_view kBlanks = " \t\n\v\f\r";

// A directory an index may name: relative, and inside the theme folder.
bool IsThemeSubdirectory(std::string_view path)
{
    if (path.starts_with('/'))
        return false;
    for (;;) {
        const std::size_t slash = path.find('/');
        if (path.substr(0, slash) == "..")
            return false;
        if (slash == std::string_view::npos)
            return true;
        path.remove_prefix(slash + 1);
    }
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

QString TextOf(std::string_view bytes)
{
    // Trimmed again as text, for the blanks beyond ASCII.
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).trimmed();
}

int ToInt(std::string_view text, int fallback)
{
    text = Trimmed(text);
    if (text.starts_with('+') && text.size() > 1 && text[1] != '-')
        text.remove_prefix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value
                                                                                     : fallback;
}

// The items of a comma-separated list, trimmed, without empty ones.
template <typename Visit> void ForEachItem(std::string_view list, Visit &&visit)
{
    while (!list.empty()) {
        const std::size_t comma = list.find(',');
        const std::string_view item = Trimmed(list.substr(0, comma));
        if (!item.empty())
            visit(item);
        if (comma == std::string_view::npos)
            break;
        list.remove_prefix(comma + 1);
    }
}

} // namespace

bool IconTheme::ReadIndex(const QString &indexPath, Theme &theme)
{
    // Only a plain file: opening a pipe of that name would wait for a writer.
    QFile file(indexPath);
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));

    struct Section
    {
        std::string_view size, scale, minSize, maxSize, threshold, type, context;
    };
    static constexpr std::array<std::pair<std::string_view, std::string_view Section::*>, 7>
        kSectionKeys { {
            { "Size", &Section::size },
            { "Scale", &Section::scale },
            { "MinSize", &Section::minSize },
            { "MaxSize", &Section::maxSize },
            { "Threshold", &Section::threshold },
            { "Type", &Section::type },
            { "Context", &Section::context },
        } };
    std::vector<std::string_view> directories;
    std::unordered_map<std::string_view, Section> sections;
    bool inThemeSection = false;
    Section *current = nullptr;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = Trimmed(text.substr(0, newline));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (line.empty() || line.starts_with('#'))
            continue;
        if (line.starts_with('[') && line.ends_with(']')) {
            const std::string_view group = line.substr(1, line.size() - 2);
            inThemeSection = group == "Icon Theme";
            current = inThemeSection ? nullptr : &sections[group]; // stable: a node of the map
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == 0 || equals == std::string_view::npos)
            continue;
        const std::string_view key = Trimmed(line.substr(0, equals));
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (inThemeSection) {
            if (key == "Directories" || key == "ScaledDirectories") {
                ForEachItem(value, [&](std::string_view item) { directories.push_back(item); });
            } else if (key == "Inherits") {
                theme.inherits.clear();
                ForEachItem(value, [&](std::string_view item) {
                    if (const QString name = TextOf(item); !name.isEmpty())
                        theme.inherits.append(name);
                });
            }
        } else if (current) {
            for (const auto &[name, field] : kSectionKeys) {
                if (key == name)
                    current->*field = value;
            }
        }
    }

    std::unordered_set<std::string_view> seen;
    theme.dirs.reserve(theme.dirs.size() + directories.size());
    for (const std::string_view path : directories) {
        if (!seen.insert(path).second)
            continue; // named twice
        const auto found = sections.find(path);
        if (found == sections.end())
            continue;
        const Section &section = found->second;
        if (!IsThemeSubdirectory(path))
            continue;
        SubDir dir;
        dir.path = TextOf(path);
        dir.context = TextOf(section.context);
        dir.size = ToInt(section.size, 0);
        if (dir.size <= 0 || dir.size > kMaxSize)
            continue; // a directory without a usable size cannot be matched
        dir.scale = std::clamp(ToInt(section.scale, 1), 1, kMaxScale);
        dir.minSize = std::clamp(ToInt(section.minSize, dir.size), 1, kMaxSize);
        dir.maxSize = std::clamp(ToInt(section.maxSize, dir.size), 1, kMaxSize);
        dir.threshold = std::clamp(ToInt(section.threshold, 2), 0, kMaxSize);
        if (section.type == "Fixed")
            dir.type = SizeType::Fixed;
        else if (section.type == "Scalable")
            dir.type = SizeType::Scalable;
        else
            dir.type = SizeType::Threshold;
        theme.dirs.push_back(std::move(dir));
    }
    return true;
}

} // namespace shell
