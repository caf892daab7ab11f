// What the parts of IconTheme share about the files of a theme: the extensions a picture may
// have, in the order a directory prefers them, and how names are decoded.
#pragma once

#include <QLatin1String>
#include <QString>

#include <array>
#include <cstddef>
#include <string_view>

namespace shell::theme_files {

struct Extension
{
    std::string_view suffix;
    QLatin1String text;
};
// In the order a theme directory prefers them. GTK themes ship the PNG renderings of their
// symbolic icons as "<name>.symbolic.png", which names the icon "<name>".
inline constexpr std::array<Extension, 4> kExtensions { {
    { ".png", QLatin1String(".png") },
    { ".svg", QLatin1String(".svg") },
    { ".xpm", QLatin1String(".xpm") },
    { ".symbolic.png", QLatin1String(".symbolic.png") },
} };
inline constexpr std::size_t kSymbolicPng = 3;

// GTK's symbolic renderings "<name>.symbolic.png" are cached under "<name>.symbolic".
inline constexpr std::string_view kSymbolicRecord = ".symbolic";

inline bool IsSymbolicRecord(std::string_view name)
{
    return name.ends_with(kSymbolicRecord) && name.size() > kSymbolicRecord.size();
}

inline QString DecodeName(std::string_view name)
{
    // File names are UTF-8 to Qt on every system it runs on (what QFile::decodeName assumes).
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

} // namespace shell::theme_files
