// A temporary folder for the files a test writes, and plain reads and writes of whole files,
// with the standard library only, so that the tests of the Qt-free layers use them too.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class TempFolder
{
public:
    // In `base`, or the system's temporary folder. Throws std::runtime_error when no folder can
    // be made.
    explicit TempFolder(const std::filesystem::path &base = {});
    ~TempFolder(); // removes the folder and everything in it
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;

    const std::filesystem::path &FolderPath() const { return m_path; }
    std::filesystem::path PathOf(std::string_view name) const { return m_path / name; }
    // Everything in the folder by name, sorted: hidden, temporary and special files included.
    std::vector<std::string> FolderContents() const;

private:
    std::filesystem::path m_path;
};

// The bytes of the file at `path`, or "<unreadable>", which no test writes.
std::string ReadBytes(const std::filesystem::path &path);
// Throws std::runtime_error when `bytes` cannot be written to `path`.
void WriteBytes(const std::filesystem::path &path, std::string_view bytes);

} // namespace testsupport
