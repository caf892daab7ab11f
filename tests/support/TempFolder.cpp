/*
 * Makes a private temporary folder with the standard library alone and removes it with everything
 * inside when the object goes away. The constructor tries random names in the base folder until
 * one can be created, then limits it to the owner. The destructor first gives back the owner's
 * rights so that removal works. ReadBytes and WriteBytes move whole files as byte strings.
 */
#include "TempFolder.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <system_error>

namespace testsupport {

TempFolder::TempFolder(const std::filesystem::path &in)
{
    std::error_code error;
    // `error` is set only when the system folder is asked for; a given `in` is used as it stands.
    std::filesystem::path base = in.empty() ? std::filesystem::temp_directory_path(error) : in;
    if (error)
        base = "/tmp";
    // A name of its own, made only by us and readable only by us, as mkdtemp makes one.
    std::random_device seed;
    std::mt19937_64 random(seed());
    // create_directory returns false without an error when the name is taken, so the loop tries a
    // new name; a real error ends the loop at once. After 100 taken names, the constructor throws.
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        auto candidate = base / ("glimmerdeck-test-" + std::to_string(random() % 1000000000));
        if (std::filesystem::create_directory(candidate, error)) {
            // Replacing the permissions with owner_all leaves 0700, so only the owner can enter or
            // list the folder.
            std::filesystem::permissions(candidate, std::filesystem::perms::owner_all,
                std::filesystem::perm_options::replace, error);
            m_path = std::move(candidate);
        } else if (error) {
            break;
        }
    }
    if (m_path.empty())
        throw std::runtime_error("no temporary folder in " + base.string());
}

TempFolder::~TempFolder()
{
    std::error_code error;
    // A test may have taken away the right to change the folder.
    std::filesystem::permissions(
        m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, error);
    // The error_code overloads keep the destructor from throwing, even when removal fails.
    std::filesystem::remove_all(m_path, error);
}

std::vector<std::string> TempFolder::FolderContents() const
{
    std::vector<std::string> names;
    std::error_code error;
    // With the error_code overload, a folder that cannot be read yields no entries and so an empty
    // list. Sorting makes the result independent of the order the directory gives.
    for (const auto &entry : std::filesystem::directory_iterator(m_path, error))
        names.push_back(entry.path().filename().string());
    std::ranges::sort(names);
    return names;
}

std::string ReadBytes(const std::filesystem::path &path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return "<unreadable>";
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // Reading to the end always sets eof and fail, so only bad() marks a real read error.
    return file.bad() ? std::string("<unreadable>") : bytes;
}

void WriteBytes(const std::filesystem::path &path, std::string_view bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check makes a failed flush on close show in the stream state.
    file.close();
    if (!file)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace testsupport
