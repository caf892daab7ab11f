// The safe file through the wide Windows API: a new file, a replaced one, a save abandoned or
// refused leaving the old file as it was, a file another program holds, a name outside the ANSI
// code page, a path longer than MAX_PATH, NUL, a name of the program's own in an open folder, and
// a write to a pipe given up when a stop is asked for.
#include "TempFolder.h"
#include "WindowsFiles.h"
#include "output/SafeFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using namespace windowsfiles;

// Each test gets a fresh TempFolder, so Entries sees only what that test made.
class SafeFileWindowsTest : public ::testing::Test
{
protected:
    testsupport::TempFolder folder;
};

TEST_F(SafeFileWindowsTest, NewFileIsWrittenAndNothingIsLeftBeside)
{
    const auto path = folder.FolderPath() / "new.bmp";
    Save(path, "picture");
    EXPECT_EQ(Content(path), "picture");
    // A single entry shows that nothing written beside the target was left behind.
    EXPECT_EQ(Entries(folder.FolderPath()), std::vector<fs::path> { "new.bmp" });
}

TEST_F(SafeFileWindowsTest, ExistingFileIsReplacedWhole)
{
    const auto path = folder.FolderPath() / "old.bmp";
    // The old content is longer than the new, so any leftover tail from writing over the old bytes
    // would show in Content.
    Put(path, "a much longer old content");
    Save(path, "new");
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(Entries(folder.FolderPath()), std::vector<fs::path> { "old.bmp" });
}

TEST_F(SafeFileWindowsTest, AbandonedSaveLeavesTheOldFileAndNothingBeside)
{
    const auto path = folder.FolderPath() / "kept.bmp";
    Put(path, "old");
    {
        // The scope ends without Commit, so the save is abandoned.
        output::SafeFile file(path);
        const auto bytes = Bytes("half");
        file.Write(bytes);
    }
    EXPECT_EQ(Content(path), "old");
    EXPECT_EQ(Entries(folder.FolderPath()), std::vector<fs::path> { "kept.bmp" });
}

TEST_F(SafeFileWindowsTest, FileHeldOpenByAnotherProgramIsRefusedUntouched)
{
    const auto path = folder.FolderPath() / "held.bmp";
    Put(path, "old");
    // A share mode of 0 denies every other open of the file while this handle lives.
    const HANDLE other = ::CreateFileW(
        path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    EXPECT_THROW(output::SafeFile file(path), output::FileCreateError);
    ::CloseHandle(other);
    EXPECT_EQ(Content(path), "old");
}

TEST_F(SafeFileWindowsTest, RefusalNamesTheFileInUtf8)
{
    // The folder name is outside ASCII, so the message shows whether the path is carried as the
    // UTF-8 of u8string.
    const auto path
        = folder.FolderPath() / L"\u00e9t\u00e9" / "x.bmp"; // a folder that is not there
    try {
        output::SafeFile file(path);
        FAIL() << "a file in a missing folder was created";
    } catch (const output::FileCreateError &error) {
        const std::u8string name = path.u8string();
        EXPECT_EQ(std::string(error.what()),
            "Cannot create file " + std::string(name.begin(), name.end()));
    }
}

TEST_F(SafeFileWindowsTest, NameOutsideTheAnsiCodePageIsWrittenWhereItWasChosen)
{
    const auto path
        = folder.FolderPath() / L"\u0437\u043d\u0430\u0447\u043e\u043a \u56fe\u6807.ico";
    Save(path, "icon");
    EXPECT_EQ(Content(path), "icon");
    // The listed name must equal the chosen one exactly, not an ANSI rendering of it.
    EXPECT_EQ(Entries(folder.FolderPath()), std::vector<fs::path> { path.filename() });
}

TEST_F(SafeFileWindowsTest, PathLongerThanMaxPathIsWrittenAndReplaced)
{
    // The folders are made through the \\?\ form, which takes a name of any length.
    const std::wstring part(60, L'd');
    auto deep = fs::absolute(folder.FolderPath()).lexically_normal();
    deep.make_preferred();
    // Adds 60-character folders until the path is at least MAX_PATH + 20 long, so the final path
    // is past the limit whatever the temp folder's length.
    while (deep.native().size() < MAX_PATH + 20) {
        deep /= part;
        ASSERT_TRUE(::CreateDirectoryW((L"\\\\?\\" + deep.native()).c_str(), nullptr));
    }
    const auto path = deep / "long.bmp";
    Save(path, "first");
    Save(path, "second");
    const HANDLE file = ::CreateFileW((L"\\\\?\\" + path.native()).c_str(), GENERIC_READ, 0,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char buffer[16] = {};
    DWORD read = 0;
    ::ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    ::CloseHandle(file);
    EXPECT_EQ(std::string(buffer, read), "second");
}

TEST_F(SafeFileWindowsTest, FileWithAnotherHardLinkIsWrittenInPlace)
{
    const auto path = folder.FolderPath() / "linked.bmp";
    const auto other = folder.FolderPath() / "other-name.bmp";
    Put(path, "old content");
    ASSERT_TRUE(::CreateHardLinkW(other.c_str(), path.c_str(), nullptr));
    // Both names must see "new": the file another name shares is written in place, not replaced by
    // a new file.
    Save(path, "new");
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(Content(other), "new") << "the other name was parted from the file";
}

TEST_F(SafeFileWindowsTest, OwnNameTakesTheNameFromAnotherHardLink)
{
    // Writing through OpenFolder and Destination takes the opposite course to the previous test:
    // 0.bmp gets a file of its own, and the other hard link keeps the old bytes.
    const output::OpenFolder open(folder.FolderPath() / "export");
    const auto path = open.Path() / "0.bmp";
    const auto other = folder.FolderPath() / "elsewhere.bmp";
    Put(path, "old content");
    ASSERT_TRUE(::CreateHardLinkW(other.c_str(), path.c_str(), nullptr));
    {
        output::SafeFile file(output::Destination(open, "0.bmp"));
        const auto bytes = Bytes("new");
        ASSERT_EQ(file.Write(bytes), bytes.size());
        file.Commit();
    }
    EXPECT_EQ(Content(path), "new");
    EXPECT_EQ(Content(other), "old content") << "an own name was written through";
    EXPECT_EQ(Entries(open.Path()), std::vector<fs::path> { "0.bmp" });
}

TEST_F(SafeFileWindowsTest, OwnNameIsOneNameInTheFolder)
{
    const output::OpenFolder open(folder.FolderPath() / "export");
    // Each name reaches out of the folder or toward a drive, so every one must be refused, and
    // nothing may appear beside "export".
    for (const auto *name : { L"..\\out.bmp", L"../out.bmp", L"C:out.bmp" })
        EXPECT_THROW(output::SafeFile { output::Destination(open, name) }, output::FileCreateError);
    EXPECT_EQ(Entries(folder.FolderPath()), std::vector<fs::path> { "export" });
}

TEST_F(SafeFileWindowsTest, OpenFolderIsMadeAndCannotBeMovedAway)
{
    const auto path = folder.FolderPath() / "one" / "two";
    const output::OpenFolder open(path);
    EXPECT_TRUE(fs::is_directory(path));
    // The folder cannot be moved while the OpenFolder holding it lives.
    EXPECT_FALSE(::MoveFileExW(path.c_str(), (folder.FolderPath() / "moved").c_str(), 0));
    Put(folder.FolderPath() / "file", "x");
    EXPECT_THROW(output::OpenFolder(folder.FolderPath() / "file"), output::FolderCreateError);
}

bool StopAlways()
{
    return true;
}

// One pipe instance with 4096-byte buffers that nothing ever reads; the SafeFile opens its client
// end.
TEST(SafeFileWindowsDevices, PipeWriteIsGivenUpWhenAStopIsAsked)
{
    const std::wstring name
        = L"\\\\.\\pipe\\glimmerdeck-test-" + std::to_wstring(::GetCurrentProcessId());
    const HANDLE pipe = ::CreateNamedPipeW(
        name.c_str(), PIPE_ACCESS_INBOUND, PIPE_TYPE_BYTE, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    const auto bytes = Bytes("never read");
    {
        output::SafeFile file { fs::path(name) };
        EXPECT_EQ(file.Write(bytes), bytes.size());
        output::SetStopRequested(&StopAlways);
        // With a stop requested, the write gives up and reports 0 bytes instead of waiting for a
        // reader.
        EXPECT_EQ(file.Write(bytes), 0U);
        // Cleared inside the scope, so the SafeFile is closed, and later tests run, without the
        // stop.
        output::SetStopRequested(nullptr);
    }
    ::CloseHandle(pipe);
}

// NUL is a device: the bytes are taken as they come, and Commit has nothing to replace.
TEST(SafeFileWindowsDevices, NulIsWrittenAsItComes)
{
    output::SafeFile file(fs::path("NUL"));
    const auto bytes = Bytes("discarded");
    EXPECT_EQ(file.Write(bytes), bytes.size());
    EXPECT_NO_THROW(file.Commit());
}

} // namespace
