// What an existing file keeps when a save replaces it (ReplaceFileW): its attributes, its creation
// time, its named streams and its access list; and a new file does not stay hidden. Where Wine
// cannot hold a property at all, the case says so and is skipped.
#include "TempFolder.h"
#include "WindowsFiles.h"
#include "output/SafeFile.h"

#include <aclapi.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

using namespace windowsfiles;

// --- each property: given to a file, and looked for ---------------------------------------

bool IsHidden(const fs::path &path)
{
    // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing or unreadable
    // file would read as hidden.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_HIDDEN) != 0;
}

// Each Give function returns "" when the file now holds the property, and otherwise the reason it
// cannot, which the test prints when it skips.
std::string GiveHidden(const fs::path &path)
{
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    return IsHidden(path) ? "" : "Wine drops the hidden attribute of a file it cannot store it for";
}

// Opens with FILE_READ_ATTRIBUTES only, which is enough for GetFileTime and leaves the file shared
// for reading and writing.
FILETIME Creation(const fs::path &path)
{
    // Zeroed first, so no uninitialised time is returned when the open or the read fails.
    FILETIME created {};
    const output::FileHandle file(::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ::GetFileTime(file.Get(), &created, nullptr, nullptr);
    return created;
}

// A fixed creation time far from the moment of the test, so after a save it can only be there if
// it was carried over from the old file.
constexpr FILETIME kCreated { 0x12345600, 0x01c07000 }; // in 2001

// Both halves must match exactly; a new file would carry the time it was made.
bool HasCreationTime(const fs::path &path)
{
    const FILETIME created = Creation(path);
    return created.dwLowDateTime == kCreated.dwLowDateTime
        && created.dwHighDateTime == kCreated.dwHighDateTime;
}

// The handle is closed at the end of the inner block, so HasCreationTime reads the time back
// through a fresh open; the null pointers leave the access and write times as they were.
std::string GiveCreationTime(const fs::path &path)
{
    {
        const output::FileHandle file(::CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES,
            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
        ::SetFileTime(file.Get(), &kCreated, nullptr, nullptr);
    }
    return HasCreationTime(path) ? "" : "Wine keeps no creation time of a file's own on Linux";
}

// A colon suffix on the file's own path names a named stream of that same file, not a file beside
// it.
fs::path Stream(const fs::path &path)
{
    return path.native() + L":thumbnail";
}

bool HasStream(const fs::path &path)
{
    return Content(Stream(path)) == "stream";
}

std::string GiveStream(const fs::path &path)
{
    Put(Stream(path), "stream");
    // The fresh folder holds only kept.bmp, so a second entry means the colon name became a
    // separate file.
    if (Entries(path.parent_path()).size() != 1)
        return "Wine has no named streams: it makes a file of the stream's whole name";
    return HasStream(path) ? "" : "Wine has no named streams";
}

// An access list of one entry: everyone may read, and no more.
bool HasReadOnlyAcl(const fs::path &path)
{
    // acl points inside descriptor, so only descriptor is freed at the end.
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
            nullptr, &acl, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return false;
    bool found = false;
    void *entry = nullptr;
    // Exactly one entry is required, and it must allow access without FILE_WRITE_DATA; a missing
    // list fails the check.
    if (acl && acl->AceCount == 1 && ::GetAce(acl, 0, &entry)) {
        const auto *allowed = static_cast<const ACCESS_ALLOWED_ACE *>(entry);
        found = allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE
            && (allowed->Mask & FILE_WRITE_DATA) == 0;
    }
    ::LocalFree(descriptor);
    return found;
}

// PROTECTED_DACL_SECURITY_INFORMATION keeps the folder's inheritable entries out, so the file ends
// with the single entry that HasReadOnlyAcl looks for.
std::string GiveReadOnlyAcl(const fs::path &path)
{
    EXPLICIT_ACCESSW access {};
    // A writable array, because BuildExplicitAccessWithNameW takes the name through a non-const
    // pointer.
    wchar_t everyone[] = L"EVERYONE";
    ::BuildExplicitAccessWithNameW(&access, everyone, GENERIC_READ, SET_ACCESS, NO_INHERITANCE);
    PACL acl = nullptr;
    if (::SetEntriesInAclW(1, &access, nullptr, &acl) != ERROR_SUCCESS)
        return "no access list could be built";
    // Copied into a string of its own, because SetNamedSecurityInfoW takes the name through a
    // non-const pointer.
    std::wstring name = path.native();
    ::SetNamedSecurityInfoW(name.data(), SE_FILE_OBJECT,
        DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
        nullptr);
    ::LocalFree(acl);
    return HasReadOnlyAcl(path) ? "" : "Wine keeps no access list of a file";
}

// One case per property: give puts it on the old file, has looks for it after the save; label
// becomes the test's name.
struct KeptCase
{
    const char *label;
    std::string (*give)(const fs::path &); // "" when given, else why it cannot be here
    bool (*has)(const fs::path &);
};

class ReplacedFileKeeps : public ::testing::TestWithParam<KeptCase>
{
protected:
    testsupport::TempFolder folder;
};

// The property is given to the old file before the save, so finding it afterwards means it was
// carried over to the replacement.
TEST_P(ReplacedFileKeeps, ItsProperty)
{
    const auto path = folder.FolderPath() / "kept.bmp";
    Put(path, "old");
    const std::string cannot = GetParam().give(path);
    if (!cannot.empty())
        GTEST_SKIP() << cannot;
    Save(path, "new");
    EXPECT_EQ(Content(path), "new");
    EXPECT_TRUE(GetParam().has(path));
}

INSTANTIATE_TEST_SUITE_P(Properties, ReplacedFileKeeps,
    ::testing::Values(KeptCase { "hidden_attribute", &GiveHidden, &IsHidden },
        KeptCase { "creation_time", &GiveCreationTime, &HasCreationTime },
        KeptCase { "named_stream", &GiveStream, &HasStream },
        KeptCase { "access_list", &GiveReadOnlyAcl, &HasReadOnlyAcl }),
    [](const auto &test) { return std::string(test.param.label); });

// The new file is hidden while it is written beside the target; the saved one is not.
TEST(NewFile, IsNotLeftHidden)
{
    // The probe tells whether this file system can hold the hidden attribute at all; without that,
    // a save that is not hidden would prove nothing.
    const testsupport::TempFolder folder;
    const auto probe = folder.FolderPath() / "probe.bmp";
    Put(probe, "probe");
    const std::string cannot = GiveHidden(probe);
    if (!cannot.empty())
        GTEST_SKIP() << cannot;
    const auto path = folder.FolderPath() / "new.bmp";
    Save(path, "new");
    EXPECT_EQ(Content(path), "new");
    EXPECT_FALSE(IsHidden(path));
}

} // namespace
