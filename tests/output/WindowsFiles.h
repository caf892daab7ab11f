// What the Windows tests of the file layer share: the Windows headers, whole-file reads and writes
// by wide name, a folder's entries as the system names them, a save of a few bytes, and an
// environment variable.
#pragma once

#include "output/SafeFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace windowsfiles {

namespace fs = std::filesystem;

inline std::vector<std::uint8_t> Bytes(const std::string &text)
{
    return { text.begin(), text.end() };
}

inline std::string Content(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), {} };
}

inline void Put(const fs::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline void Save(const output::Destination &destination, const std::string &text)
{
    output::SafeFile file(destination);
    const auto bytes = Bytes(text);
    ASSERT_EQ(file.Write(bytes), bytes.size());
    file.Commit();
}

// Every entry by its wide name: no temporary file or backup may be left beside a file.
inline std::vector<fs::path> Entries(const fs::path &folder)
{
    std::vector<fs::path> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    return names;
}

inline std::wstring Variable(const wchar_t *name)
{
    std::wstring value(32768, L'\0');
    value.resize(::GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size())));
    return value;
}

} // namespace windowsfiles
