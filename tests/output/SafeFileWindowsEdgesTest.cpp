// The safe file where Windows' own rules meet it: a file another handle holds, a read-only file,
// a symbolic link (Windows' own and Linux's), a save killed part way, a full disk, a replacement
// that fails half way, names in other scripts, a file with other hard links that grows.
#include "TempFolder.h"
#include "WindowsFiles.h"
#include "output/SafeFile.h"

#include "encoding/Stream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using namespace windowsfiles;

std::string Utf8(const fs::path &path)
{
    const std::u8string text = path.u8string();
    return { text.begin(), text.end() };
}

class SafeFileWindowsEdges : public ::testing::Test
{
protected:
    testsupport::TempFolder folder;
};

// --- a file another program holds open, in any sharing mode -------------------------------

struct HeldCase
{
    const char *label;
    DWORD access;
    DWORD share;
};

class HeldOpenFile : public SafeFileWindowsEdges, public ::testing::WithParamInterface<HeldCase>
{
};

TEST_P(HeldOpenFile, IsRefusedWithItsContentIntact)
{
    const auto path = folder.FolderPath() / "held.bmp";
    Put(path, "old");
    output::FileHandle other(::CreateFileW(path.c_str(), GetParam().access, GetParam().share,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(other.IsOpen());
    try {
        output::SafeFile file(path);
        FAIL() << "a file held open was opened";
    } catch (const output::FileCreateError &error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file " + Utf8(path));
    }
    other.Close();
    EXPECT_EQ(Content(path), "old");
    EXPECT_EQ(Entries(folder.FolderPath()), std::vector<fs::path> { "held.bmp" });
}

INSTANTIATE_TEST_SUITE_P(Sharing, HeldOpenFile,
    ::testing::Values(HeldCase { "read_share_none", GENERIC_READ, 0 },
        HeldCase { "read_share_read", GENERIC_READ, FILE_SHARE_READ },
        HeldCase { "write_share_read_write", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE },
        HeldCase { "read_share_all", GENERIC_READ,
            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE }),
    [](const auto &test) { return std::string(test.param.label); });

// --- a read-only file ---------------------------------------------------------------------

TEST_F(SafeFileWindowsEdges, ReadOnlyFileIsRefusedUntouched)
{
    const auto path = folder.FolderPath() / "read-only.bmp";
    Put(path, "old");
    ASSERT_TRUE(::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_THROW(output::SafeFile file(path), output::FileCreateError);
    EXPECT_EQ(Content(path), "old");
    EXPECT_NE(::GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_READONLY, 0U);
    EXPECT_EQ(Entries(folder.FolderPath()), std::vector<fs::path> { "read-only.bmp" });
    ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// --- a link: the file it leads to is replaced where it is, the link stays -------------------

// What ctest made Linux-side (tests/output/linux-side.sh); empty when run otherwise.
fs::path LinuxSide()
{
    return Variable(L"GLIMMERDECK_LINUX_SIDE");
}

// The name of the file that `path` leads to, every link followed.
fs::path FinalName(const fs::path &path)
{
    const output::FileHandle file(
        ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
            nullptr, OPEN_EXISTING, 0, nullptr));
    std::wstring name(32768, L'\0');
    name.resize(::GetFinalPathNameByHandleW(
        file.Get(), name.data(), static_cast<DWORD>(name.size()), FILE_NAME_NORMALIZED));
    return name;
}

struct Link
{
    fs::path link;
    fs::path target;
};

// A link made by Windows' own call in `folder`, to a file in a folder beside it.
Link WindowsLink(const fs::path &folder, std::string &skip)
{
    fs::create_directories(folder / "links");
    fs::create_directories(folder / "elsewhere");
    Link made { folder / "links" / "link.bmp", folder / "elsewhere" / "target.bmp" };
    Put(made.target, "old");
    if (!::CreateSymbolicLinkW(made.link.c_str(), made.target.c_str(), 0)
        || ::GetFileAttributesW(made.link.c_str()) == INVALID_FILE_ATTRIBUTES)
        skip = "Wine's CreateSymbolicLinkW makes no link (it answers success and leaves nothing)";
    return made;
}

// The link that ctest made Linux-side: Wine follows it but shows no reparse point.
Link LinuxLink(const fs::path &, std::string &skip)
{
    const fs::path side = LinuxSide();
    if (side.empty())
        skip = "the Linux symbolic link is made by ctest (tests/output/linux-side.sh)";
    Link made { side / "links" / "link.bmp", side / "elsewhere" / "target.bmp" };
    if (skip.empty())
        Put(made.target, "old");
    return made;
}

struct LinkCase
{
    const char *label;
    Link (*make)(const fs::path &, std::string &);
};

class LinkedName : public SafeFileWindowsEdges, public ::testing::WithParamInterface<LinkCase>
{
};

TEST_P(LinkedName, IsWrittenThroughToItsFileAndStaysALink)
{
    std::string skip;
    const Link made = GetParam().make(folder.FolderPath(), skip);
    if (!skip.empty())
        GTEST_SKIP() << skip;
    ASSERT_EQ(FinalName(made.link), FinalName(made.target));
    Save(made.link, "new");
    EXPECT_EQ(Content(made.target), "new");
    EXPECT_EQ(FinalName(made.link), FinalName(made.target)) << "the link was replaced by a file";
    EXPECT_EQ(Entries(made.link.parent_path()), std::vector<fs::path> { "link.bmp" });
    EXPECT_EQ(Entries(made.target.parent_path()), std::vector<fs::path> { "target.bmp" });
}

INSTANTIATE_TEST_SUITE_P(Kinds, LinkedName,
    ::testing::Values(
        LinkCase { "windows_link", &WindowsLink }, LinkCase { "linux_link", &LinuxLink }),
    [](const auto &test) { return std::string(test.param.label); });

// A Linux link that leads nowhere yet: Wine shows a name that exists and opens no file, and
// tells not where it leads. Refused, and left a link; a new name beside it is still written.
TEST_F(SafeFileWindowsEdges, DanglingLinuxLinkIsRefusedAndKept)
{
    const fs::path side = LinuxSide();
    if (side.empty())
        GTEST_SKIP() << "the Linux symbolic link is made by ctest (tests/output/linux-side.sh)";
    const auto link = side / "links" / "dangling.bmp";
    const auto made = side / "elsewhere" / "made.bmp";
    ::DeleteFileW(made.c_str());
    EXPECT_THROW(output::SafeFile file(link), output::FileCreateError);
    EXPECT_EQ(::GetFileAttributesW(made.c_str()), INVALID_FILE_ATTRIBUTES);
    // Its own name shows nothing but the link's: no file took it.
    EXPECT_EQ(::GetFileAttributesW(link.c_str()), INVALID_FILE_ATTRIBUTES);
    Save(side / "links" / "beside.bmp", "new");
    EXPECT_EQ(Content(side / "links" / "beside.bmp"), "new");
    ::DeleteFileW((side / "links" / "beside.bmp").c_str());
}

// --- a save killed part way ---------------------------------------------------------------

constexpr wchar_t kKillTarget[] = L"GLIMMERDECK_KILL_TARGET";
constexpr wchar_t kKillReady[] = L"GLIMMERDECK_KILL_READY";

// The writer program built beside this one (KilledWriter.cpp), which starts nothing itself.
std::wstring KilledWriter()
{
    std::wstring program(32768, L'\0');
    program.resize(
        ::GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));
    return (fs::path(program).parent_path() / L"safe_file_killed_writer.exe").native();
}

// The writer's variables, set for the child it starts and gone from this program afterwards.
class WriterVariables
{
public:
    WriterVariables(const std::wstring &target, const std::wstring &ready)
    {
        ::SetEnvironmentVariableW(kKillTarget, target.c_str());
        ::SetEnvironmentVariableW(kKillReady, ready.c_str());
    }
    ~WriterVariables()
    {
        ::SetEnvironmentVariableW(kKillTarget, nullptr);
        ::SetEnvironmentVariableW(kKillReady, nullptr);
    }
    WriterVariables(const WriterVariables &) = delete;
    WriterVariables &operator=(const WriterVariables &) = delete;
};

class KilledSave : public SafeFileWindowsEdges, public ::testing::WithParamInterface<bool>
{
};

TEST_P(KilledSave, LeavesTheOldFileAndNothingBeside)
{
    const bool existing = GetParam();
    const auto path = folder.FolderPath() / "killed.bmp";
    if (existing)
        Put(path, "old");
    const std::wstring readyName = L"glimmerdeck-kill-" + std::to_wstring(::GetCurrentProcessId());
    const output::FileHandle ready(::CreateEventW(nullptr, TRUE, FALSE, readyName.c_str()));
    ASSERT_TRUE(ready.IsOpen());
    const std::wstring program = KilledWriter();
    ASSERT_NE(::GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES);
    std::wstring command = L"\"" + program + L"\"";
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started {};
    {
        const WriterVariables variables(path.native(), readyName);
        ASSERT_TRUE(::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
            nullptr, nullptr, &startup, &started));
    }
    const output::FileHandle child(started.hProcess);
    const output::FileHandle childThread(started.hThread);
    const HANDLE waited[] = { ready.Get(), child.Get() };
    EXPECT_EQ(::WaitForMultipleObjects(2, waited, FALSE, 60000), WAIT_OBJECT_0)
        << "the child ended or hung before its first bytes were out";
    ::TerminateProcess(child.Get(), 9);
    ASSERT_EQ(::WaitForSingleObject(child.Get(), 60000), WAIT_OBJECT_0);

    if (existing) {
        EXPECT_EQ(Content(path), "old");
        EXPECT_EQ(Entries(folder.FolderPath()), std::vector<fs::path> { "killed.bmp" });
    } else {
        EXPECT_EQ(Entries(folder.FolderPath()), std::vector<fs::path> {});
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, KilledSave, ::testing::Bool(),
    [](const auto &test) { return test.param ? "existing_file" : "new_name"; });

// --- a full disk --------------------------------------------------------------------------

// The small file system that ctest mounts for this test (tests/output/linux-side.sh), as root.
fs::path SmallDisk()
{
    if (LinuxSide().empty())
        return {};
    const fs::path folder = LinuxSide() / "small-disk";
    ULARGE_INTEGER total {};
    if (!::GetDiskFreeSpaceExW(folder.c_str(), nullptr, &total, nullptr)
        || total.QuadPart > 4u << 20)
        return {};
    return folder;
}

enum class FullDiskTarget { NewName, ExistingFile, OtherHardLink };

class FullDisk : public ::testing::TestWithParam<FullDiskTarget>
{
};

TEST_P(FullDisk, FailedSaveLeavesTheOldFileAsItWas)
{
    const fs::path disk = SmallDisk();
    if (disk.empty())
        GTEST_SKIP() << "no small disk: Wine cannot make one, and ctest mounts one (a 256 KiB "
                        "tmpfs under the build folder) only as root";
    const testsupport::TempFolder scratch(disk);
    const auto path = scratch.FolderPath() / "full.bmp";
    const auto other = scratch.FolderPath() / "other-name.bmp";
    const std::string old(16 << 10, 'o');
    if (GetParam() != FullDiskTarget::NewName)
        Put(path, old);
    if (GetParam() == FullDiskTarget::OtherHardLink) {
        ASSERT_TRUE(::CreateHardLinkW(other.c_str(), path.c_str(), nullptr));
    }

    const std::vector<std::uint8_t> picture(1 << 20, 'n'); // four times the disk
    {
        output::SafeFile file(path);
        if (file.Write(picture) == picture.size()) {
            EXPECT_THROW(file.Commit(), encoding::StreamWriteError);
        }
    }
    if (GetParam() == FullDiskTarget::NewName) {
        EXPECT_EQ(Entries(scratch.FolderPath()), std::vector<fs::path> {});
        return;
    }
    EXPECT_EQ(Content(path), old);
    if (GetParam() == FullDiskTarget::OtherHardLink) {
        EXPECT_EQ(Content(other), old);
    }
    EXPECT_EQ(Entries(scratch.FolderPath()).size(),
        GetParam() == FullDiskTarget::OtherHardLink ? 2U : 1U);
}

INSTANTIATE_TEST_SUITE_P(Targets, FullDisk,
    ::testing::Values(
        FullDiskTarget::NewName, FullDiskTarget::ExistingFile, FullDiskTarget::OtherHardLink),
    [](const auto &test) {
        switch (test.param) {
        case FullDiskTarget::NewName:
            return "new_name";
        case FullDiskTarget::ExistingFile:
            return "existing_file";
        case FullDiskTarget::OtherHardLink:
            return "other_hard_link";
        }
        return "";
    });

// --- ReplaceFileW failing half way --------------------------------------------------------

// A failed ReplaceFileW as Windows leaves the files: nothing moved (1175, and 1176 with a backup
// name), or the old file already at the backup name and the new one not in its place (1177, and
// 1176 where the replaced file no longer exists).
template <unsigned long Error, bool OldFileMoved>
unsigned long FailedReplace(const wchar_t *replaced, const wchar_t *, const wchar_t *backup)
{
    if (OldFileMoved && !::MoveFileExW(replaced, backup, 0))
        return ERROR_GEN_FAILURE;
    return Error;
}

struct ReplaceCase
{
    const char *label;
    output::detail::ReplaceFileCall call;
};

class FailedReplacement : public SafeFileWindowsEdges,
                          public ::testing::WithParamInterface<ReplaceCase>
{
protected:
    void TearDown() override { output::detail::SetReplaceFileCall(nullptr); }
};

TEST_P(FailedReplacement, IsUndoneAndTheOldFileKept)
{
    const auto path = folder.FolderPath() / "replaced.bmp";
    Put(path, "old");
    output::detail::SetReplaceFileCall(GetParam().call);
    {
        output::SafeFile file(path);
        const auto bytes = Bytes("new");
        ASSERT_EQ(file.Write(bytes), bytes.size());
        EXPECT_THROW(file.Commit(), encoding::StreamWriteError);
    }
    EXPECT_EQ(Content(path), "old");
    EXPECT_EQ(Entries(folder.FolderPath()), std::vector<fs::path> { "replaced.bmp" });
    // And the system's call is back.
    output::detail::SetReplaceFileCall(nullptr);
    Save(path, "new");
    EXPECT_EQ(Content(path), "new");
}

INSTANTIATE_TEST_SUITE_P(Errors, FailedReplacement,
    ::testing::Values(ReplaceCase { "error1175_nothing_moved",
                          &FailedReplace<ERROR_UNABLE_TO_REMOVE_REPLACED, false> },
        ReplaceCase {
            "error1176_nothing_moved", &FailedReplace<ERROR_UNABLE_TO_MOVE_REPLACEMENT, false> },
        ReplaceCase {
            "error1176_old_file_aside", &FailedReplace<ERROR_UNABLE_TO_MOVE_REPLACEMENT, true> },
        ReplaceCase {
            "error1177_old_file_aside", &FailedReplace<ERROR_UNABLE_TO_MOVE_REPLACEMENT_2, true> }),
    [](const auto &test) { return std::string(test.param.label); });

// --- names in other scripts land where they were chosen -----------------------------------

class ScriptName : public SafeFileWindowsEdges,
                   public ::testing::WithParamInterface<const wchar_t *>
{
};

TEST_P(ScriptName, IsWrittenAndReplacedUnderThatName)
{
    const fs::path name = GetParam();
    const auto path = folder.FolderPath() / name;
    Save(path, "first");
    Save(path, "second");
    EXPECT_EQ(Content(path), "second");
    const auto entries = Entries(folder.FolderPath());
    ASSERT_EQ(entries.size(), 1U);
    EXPECT_EQ(entries.front().native(), name.native());
}

INSTANTIATE_TEST_SUITE_P(Scripts, ScriptName,
    ::testing::Values(L"\u03b5\u03b9\u03ba\u03cc\u03bd\u03b1.bmp", // Greek
        L"\u56fe\u6807 \u30a2\u30a4\u30b3\u30f3.ico", // Chinese and Japanese
        L"\u0437\u043d\u0430\u0447\u043e\u043a.bmp", // Cyrillic
        L"\u05e1\u05de\u05dc \u0631\u0645\u0632.ico"), // Hebrew and Arabic, right to left
    [](const auto &test) {
        return std::string(test.index == 0 ? "greek"
                : test.index == 1          ? "cjk"
                : test.index == 2          ? "cyrillic"
                                           : "hebrew_arabic");
    });

// --- a file with another hard link grows in place -----------------------------------------

TEST_F(SafeFileWindowsEdges, FileWithAnotherHardLinkGrowsInPlace)
{
    const auto path = folder.FolderPath() / "linked.bmp";
    const auto other = folder.FolderPath() / "other-name.bmp";
    Put(path, "old");
    ASSERT_TRUE(::CreateHardLinkW(other.c_str(), path.c_str(), nullptr));
    const std::string picture(100000, 'n');
    Save(path, picture);
    EXPECT_EQ(Content(path), picture);
    EXPECT_EQ(Content(other), picture);
    EXPECT_EQ(Entries(folder.FolderPath()).size(), 2U);
}

} // namespace
