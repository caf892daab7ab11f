// Names of the program's own in a folder it opened once (an export's files): whatever is found
// at one is replaced, never written through, and a folder put in the opened one's place
// receives nothing. Beside them, a stop asked for while writing: a stream is given up, a file
// is always written whole.
#include "output/SafeFile.h"

#include "encoding/Stream.h"

#include "Saving.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <exception>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace output {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using test::Bytes;
using test::Status;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Writes `bytes` as `name` in `folder` and commits; the error text, or nothing.
std::optional<std::string> SaveIn(
    const OpenFolder &folder, const fs::path &name, const std::string &bytes)
{
    // Constructor, write and commit share one try, so an error from any of them comes back as its
    // what() text. The tests compare that text exactly, and nothing reaches them as an exception.
    try {
        SafeFile file(Destination(folder, name));
        encoding::WriteBuffer(file, Bytes(bytes));
        // Only Commit publishes the bytes. As the tests in SafeFileTest show, a SafeFile dropped
        // without it leaves the target as it was.
        file.Commit();
    } catch (const std::exception &error) {
        return std::string(error.what());
    }
    return std::nullopt;
}

// --- what is found at the name --------------------------------------------------------------

enum class Found { Nothing, PlainFile, HardLinkedFile, SymbolicLink, NamedPipe, Folder, ReadOnly };

// One row per kind of entry placed at the name before the save. If replaced is true, the save must
// succeed and leave a single-link regular file. If false, it must fail with the "Cannot create
// file" text and leave the entry's inode and mode as they were.
struct FoundCase
{
    const char *name;
    Found found;
    bool replaced; // else refused, and what is there is kept
};

class SafeFileOwnNameTest : public ::testing::TestWithParam<FoundCase>,
                            protected testsupport::TempFolder
{
};

TEST_P(SafeFileOwnNameTest, WhatIsFoundIsReplacedNeverWrittenThrough)
{
    const FoundCase &c = GetParam();
    const fs::path folderPath = PathOf("export");
    fs::create_directory(folderPath);
    // notes.txt sits outside the export folder, and the hard-link and symbolic-link cases point at
    // it. Its unchanged bytes and link count at the end show the save never wrote through the
    // name.
    WriteBytes(PathOf("notes.txt"), "the user's notes");
    const fs::path name = folderPath / "007.bmp";
    switch (c.found) {
    case Found::Nothing:
        break;
    case Found::PlainFile:
        WriteBytes(name, "old picture");
        ASSERT_EQ(chmod(name.c_str(), 0640), 0);
        break;
    case Found::HardLinkedFile:
        // After this, notes.txt and 007.bmp are one inode with two links. Once the name is
        // replaced, notes.txt is back to one link.
        ASSERT_EQ(link(PathOf("notes.txt").c_str(), name.c_str()), 0);
        break;
    case Found::SymbolicLink:
        // The relative link resolves from export/ to the notes.txt beside it.
        fs::create_symlink("../notes.txt", name);
        break;
    case Found::NamedPipe:
        // No process opens this FIFO for reading, so the case can pass only by putting a regular
        // file in its place.
        ASSERT_EQ(mkfifo(name.c_str(), 0600), 0);
        break;
    case Found::Folder:
        fs::create_directory(name);
        break;
    case Found::ReadOnly:
        WriteBytes(name, "old picture");
        ASSERT_EQ(chmod(name.c_str(), 0444), 0);
        // access() checks the caller's real user. Root gets 0 even for mode 0444, so the refusal
        // cannot be shown and the case is skipped.
        if (access(name.c_str(), W_OK) == 0)
            GTEST_SKIP() << "root may write any file";
        break;
    }
    // Taken before the save, so the refused cases can compare inode and mode with what was there.
    const struct stat before = Status(name);

    // The folder is opened after the entry is placed, so the save meets the entry already in the
    // folder.
    const OpenFolder folder(folderPath);
    const std::optional<std::string> error = SaveIn(folder, "007.bmp", "picture");
    if (c.replaced) {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_TRUE(S_ISREG(Status(name).st_mode));
        EXPECT_EQ(Status(name).st_nlink, 1U);
        EXPECT_EQ(ReadBytes(name), "picture");
    } else {
        // The message holds the folder path joined with the name, for example
        // ".../export/007.bmp".
        EXPECT_EQ(error, "Cannot create file " + name.native());
        EXPECT_EQ(Status(name).st_ino, before.st_ino);
        EXPECT_EQ(Status(name).st_mode, before.st_mode);
    }
    // A plain file keeps its permissions, as any replaced file does.
    if (c.found == Found::PlainFile) {
        // The mask 07777 drops the file-type bits and keeps the permission, setuid, setgid and
        // sticky bits, so this compares the permissions alone.
        EXPECT_EQ(Status(name).st_mode & 07777, 0640U);
    }
    EXPECT_EQ(ReadBytes(PathOf("notes.txt")), "the user's notes");
    EXPECT_EQ(Status(PathOf("notes.txt")).st_nlink, 1U);
    // The base folder must hold exactly these two entries, so no temporary file or stray link was
    // left beside the export folder.
    EXPECT_EQ(FolderContents(), (Names { "export", "notes.txt" }));
    // The opened folder is listed as well: a lone 007.bmp means no temporary file remains inside
    // it either.
    Names inFolder;
    for (const auto &entry : fs::directory_iterator(folderPath))
        inFolder.push_back(entry.path().filename().native());
    EXPECT_EQ(inFolder, Names { "007.bmp" });
}

// The lambda names each instance after the case's name field, so the report shows
// "Found/SafeFileOwnNameTest.WhatIsFoundIsReplacedNeverWrittenThrough/Folder" and the like.
INSTANTIATE_TEST_SUITE_P(Found, SafeFileOwnNameTest,
    ::testing::Values(FoundCase { "Nothing", Found::Nothing, true },
        FoundCase { "PlainFile", Found::PlainFile, true },
        FoundCase { "HardLinkedFile", Found::HardLinkedFile, true },
        FoundCase { "SymbolicLink", Found::SymbolicLink, true },
        FoundCase { "NamedPipe", Found::NamedPipe, true },
        FoundCase { "Folder", Found::Folder, false },
        FoundCase { "FileWeMayNotWrite", Found::ReadOnly, false }),
    [](const auto &test) { return std::string(test.param.name); });

// --- the folder itself -----------------------------------------------------------------------

TEST(SafeFileOpenFolder, FolderPutInItsPlaceReceivesNothing)
{
    const testsupport::TempFolder base;
    // Constructing OpenFolder on a missing "export" makes it, as the next test shows, and holds
    // that folder from then on.
    const OpenFolder folder(base.PathOf("export"));
    fs::create_directory(base.PathOf("elsewhere"));
    // The folder is moved away and a link to "elsewhere" takes its name. The save must still land
    // in the folder that was opened, now called "moved".
    fs::rename(base.PathOf("export"), base.PathOf("moved"));
    fs::create_directory_symlink("elsewhere", base.PathOf("export"));

    EXPECT_EQ(SaveIn(folder, "0.bmp", "picture"), std::nullopt);
    EXPECT_EQ(ReadBytes(base.PathOf("moved/0.bmp")), "picture");
    EXPECT_TRUE(fs::is_empty(base.PathOf("elsewhere")));
}

TEST(SafeFileOpenFolder, IsMadeWhereMissingAndAFileThereIsRefused)
{
    const testsupport::TempFolder base;
    // Both levels, "one" and "one/two", are made.
    const OpenFolder made(base.PathOf("one/two"));
    EXPECT_EQ(SaveIn(made, "0.bmp", "picture"), std::nullopt);
    EXPECT_EQ(ReadBytes(base.PathOf("one/two/0.bmp")), "picture");

    WriteBytes(base.PathOf("file"), "a file");
    // If the constructor returns, ADD_FAILURE records it without leaving the test, so the file's
    // content is still checked.
    try {
        const OpenFolder refused(base.PathOf("file"));
        ADD_FAILURE() << "a file was opened as a folder";
    } catch (const FolderCreateError &error) {
        EXPECT_EQ(
            std::string(error.what()), "Cannot create folder " + base.PathOf("file").native());
    }
    EXPECT_EQ(ReadBytes(base.PathOf("file")), "a file");
}

// A name of its own never leads out of the folder.
TEST(SafeFileOpenFolder, NameWithAFolderInItIsRefused)
{
    const testsupport::TempFolder base;
    const OpenFolder folder(base.PathOf("export"));
    // The name carries a separator, so it would reach the base folder.
    const fs::path name = "../0.bmp";
    // The path in the message is not normalised: it reads ".../export/../0.bmp".
    EXPECT_EQ(SaveIn(folder, name, "picture"),
        "Cannot create file " + (base.PathOf("export") / name).native());
    EXPECT_EQ(base.FolderContents(), Names { "export" });
}

// --- a stop asked for while writing ----------------------------------------------------------

enum class Kind { NewFile, ReplacedFile, HardLinkedFile, DescriptorOfAFile, Pipe };

// One row per kind of target. Kind decides whether the save goes by path or through a "/dev/fd/N"
// name.
struct StopCase
{
    const char *name;
    Kind kind;
};

class SafeFileStopTest : public ::testing::TestWithParam<StopCase>,
                         protected testsupport::TempFolder
{
protected:
    // Every save in this suite runs with a stop already asked for. TearDown passes nullptr, so
    // later tests in the process see no stop.
    void SetUp() override
    {
        SetStopRequested([] { return true; });
    }
    void TearDown() override { SetStopRequested(nullptr); }
};

TEST_P(SafeFileStopTest, StreamIsGivenUpAndAFileIsWrittenWhole)
{
    const StopCase &c = GetParam();
    fs::path path = PathOf("target");
    // Both stay -1 unless a case opens a descriptor. An fd of -1 means the save goes by path.
    int fd = -1;
    int readEnd = -1;
    switch (c.kind) {
    case Kind::NewFile:
        break;
    case Kind::ReplacedFile:
        WriteBytes(path, "old");
        break;
    case Kind::HardLinkedFile:
        WriteBytes(path, "old");
        ASSERT_EQ(link(path.c_str(), PathOf("second").c_str()), 0);
        break;
    case Kind::DescriptorOfAFile:
        WriteBytes(path, "x\n");
        // The file is opened for appending. Saving through its descriptor writes into the open
        // file, so the expected result is "x\n" followed by "picture".
        fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        break;
    case Kind::Pipe: {
        int ends[2];
        ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
        readEnd = ends[0];
        fd = ends[1];
        break;
    }
    }
    // For example, fd 7 gives "/dev/fd/7".
    const fs::path name = fd >= 0 ? fs::path("/dev/fd/" + std::to_string(fd)) : path;
    const std::optional<std::string> error = test::Save(name, "picture");
    // Closing the only write end first lets the read below return 0 on an empty pipe instead of
    // blocking.
    if (fd >= 0)
        close(fd);
    if (c.kind == Kind::Pipe) {
        // A stream is given up under a stop. The read returning 0 shows that no byte of "picture"
        // reached the pipe.
        EXPECT_EQ(error, "Stream write error");
        std::string received(16, '\0');
        EXPECT_EQ(read(readEnd, received.data(), received.size()), 0);
        close(readEnd);
        return;
    }
    EXPECT_EQ(error, std::nullopt);
    // Every file kind, new, replaced, hard-linked or reached by descriptor, holds the whole
    // content despite the stop.
    EXPECT_EQ(ReadBytes(path), c.kind == Kind::DescriptorOfAFile ? "x\npicture" : "picture");
}

INSTANTIATE_TEST_SUITE_P(Targets, SafeFileStopTest,
    ::testing::Values(StopCase { "NewFile", Kind::NewFile },
        StopCase { "ReplacedFile", Kind::ReplacedFile },
        StopCase { "HardLinkedFile", Kind::HardLinkedFile },
        StopCase { "DescriptorOfAFile", Kind::DescriptorOfAFile }, StopCase { "Pipe", Kind::Pipe }),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
} // namespace output
