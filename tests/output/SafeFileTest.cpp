/*
 * Checks SafeFile's basic contract: written bytes appear at the target only after Commit. The old
 * content survives an abandoned save, a thrown error or a short write, and no temporary file is
 * left in the folder. Further cases cover the error for paths that cannot be created and a target
 * the user may not write, run as another user in a child when root. They also cover links followed
 * one after another, links in a loop, and the bitmap and icon writers that save through it. Each
 * test works in its own TempFolder, whose FolderContents() exposes leftovers.
 */
#include "output/SafeFile.h"

#include "output/FileOutput.h"

#include "encoding/Stream.h"
#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include "ResourceLimits.h"
#include "Saving.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace output {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

using test::Bytes;

// Each test saves into a folder of its own, where FolderContents() shows any file left behind.
class SafeFileTest : public ::testing::Test, protected testsupport::TempFolder
{
protected:
    // Longer than any new content written here, so a write in place that failed to truncate would
    // leave a visible tail.
    const std::string m_old = "the old content, longer than the new one";
};

TEST_F(SafeFileTest, CommitWritesEveryByte)
{
    const fs::path path = PathOf("new.bin");
    // The length 10 is given so the leading NUL byte is kept: three escaped bytes plus the seven
    // of "payload".
    const std::string bytes("\x00\x01\xFFpayload", 10);
    {
        SafeFile file(path);
        // Write returns how many bytes it took, here all of them.
        EXPECT_EQ(file.Write(Bytes(bytes)), static_cast<std::size_t>(bytes.size()));
        file.Commit();
    }
    EXPECT_EQ(ReadBytes(path), bytes);
    EXPECT_EQ(FolderContents(), Names { "new.bin" });
}

TEST_F(SafeFileTest, CommitReplacesAnExistingFileWhole)
{
    const fs::path path = PathOf("old.bin");
    WriteBytes(path, m_old);
    {
        SafeFile file(path);
        encoding::WriteBuffer(file, Bytes("new"));
        file.Commit();
    }
    EXPECT_EQ(ReadBytes(path), std::string("new"));
    EXPECT_EQ(FolderContents(), Names { "old.bin" });
}

TEST_F(SafeFileTest, AbandonedSaveKeepsTheTargetAndLeavesNothing)
{
    const fs::path existing = PathOf("old.bin");
    WriteBytes(existing, m_old);
    {
        // The scope ends without Commit. The old content stays, and the second block leaves no
        // never.bin.
        SafeFile file(existing);
        encoding::WriteBuffer(file, Bytes("partial"));
    }
    EXPECT_EQ(ReadBytes(existing), m_old);
    {
        SafeFile file(PathOf("never.bin"));
        encoding::WriteBuffer(file, Bytes("partial"));
    }
    EXPECT_EQ(FolderContents(), Names { "old.bin" });
}

TEST_F(SafeFileTest, ErrorThrownWhileWritingKeepsTheTarget)
{
    const fs::path path = PathOf("old.bin");
    WriteBytes(path, m_old);
    try {
        SafeFile file(path);
        encoding::WriteBuffer(file, Bytes("half of it"));
        // The throw unwinds while the SafeFile is still alive, so it is destroyed without a
        // Commit.
        throw encoding::StreamWriteError();
    } catch (const encoding::StreamWriteError &) { }
    EXPECT_EQ(ReadBytes(path), m_old);
    EXPECT_EQ(FolderContents(), Names { "old.bin" });
}

TEST_F(SafeFileTest, ShortWriteIsReportedAndKeepsTheTarget)
{
    const fs::path path = PathOf("old.bin");
    WriteBytes(path, m_old);
    const std::string big(4096, 'x');
    {
        // Caps the process's file size at 1000 bytes. Active confirms the cap really took effect
        // before relying on it.
        const testsupport::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        SafeFile file(path);
        // Write reports the short count itself. WriteBuffer turns a short count into
        // StreamWriteError.
        EXPECT_LT(file.Write(Bytes(big)), static_cast<std::size_t>(big.size()));
        EXPECT_THROW(encoding::WriteBuffer(file, Bytes(big)), encoding::StreamWriteError);
    }
    EXPECT_EQ(ReadBytes(path), m_old);
    EXPECT_EQ(FolderContents(), Names { "old.bin" });
}

TEST_F(SafeFileTest, ShortBitmapWriteKeepsTheTarget)
{
    const fs::path path = PathOf("old.bmp");
    WriteBytes(path, m_old);
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(raster::PixelFormat::Bits24);
    bitmap.SetHeight(32);
    bitmap.SetWidth(32);
    {
        const testsupport::FileSizeLimit limit(1000); // the file needs 3126 bytes
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(WriteBitmapFile(bitmap, path), encoding::StreamWriteError);
    }
    EXPECT_EQ(ReadBytes(path), m_old);
    EXPECT_EQ(FolderContents(), Names { "old.bmp" });
}

// Each case pairs a test name with a path, relative to the test folder, that cannot be created.
struct UncreatableCase
{
    const char *label;
    const char *relativePath;
};

class SafeFileUncreatable : public SafeFileTest,
                            public ::testing::WithParamInterface<UncreatableCase>
{
};

TEST_P(SafeFileUncreatable, ReportsCannotCreateFileWithThePath)
{
    // A plain file and an empty folder give the cases a parent that is a file and a target that is
    // a folder.
    WriteBytes(PathOf("plain-file"), m_old);
    ASSERT_TRUE(fs::create_directory(PathOf("a-folder")));
    const fs::path path = PathOf(GetParam().relativePath);
    try {
        SafeFile file(path);
        FAIL() << "created " << path;
    } catch (const FileCreateError &error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file " + path.native());
    }
    EXPECT_EQ(ReadBytes(PathOf("plain-file")), m_old);
    EXPECT_EQ(FolderContents(), (Names { "a-folder", "plain-file" }));
    // The refused save put nothing into the folder either.
    EXPECT_TRUE(fs::is_empty(PathOf("a-folder")));
}

INSTANTIATE_TEST_SUITE_P(Paths, SafeFileUncreatable,
    ::testing::Values(UncreatableCase { "MissingFolder", "no-such-folder/file.bmp" },
        UncreatableCase { "FolderIsAFile", "plain-file/file.bmp" },
        UncreatableCase { "TargetIsAFolder", "a-folder" }),
    [](const auto &param) { return std::string(param.param.label); });

// Replacing a file by renaming needs only a writable folder; a file the user may not write
// must still be refused. As root the check runs in a child that has become another user.
TEST_F(SafeFileTest, TargetTheUserMayNotWriteIsRefusedAndKept)
{
    const fs::path path = PathOf("read-only.bin");
    WriteBytes(path, m_old);
    const std::string expected = "Cannot create file " + path.native();
    // The result is returned as a number, so it can also serve as a child's exit status. 0 means
    // refused with the expected text, 1 means saved, 2 means another message, and 3 means another
    // exception.
    const auto tryToCreate = [&]() -> int {
        try {
            SafeFile file(path);
            encoding::WriteBuffer(file, Bytes("new"));
            file.Commit();
            return 1;
        } catch (const FileCreateError &error) {
            return error.what() == expected ? 0 : 2;
        } catch (...) {
            return 3;
        }
    };
    if (geteuid() != 0) {
        // Mode 0400 makes the file read-only for its owner. The folder stays writable, so a rename
        // alone would have succeeded.
        ASSERT_EQ(chmod(path.c_str(), 0400), 0);
        EXPECT_EQ(tryToCreate(), 0);
    } else {
        constexpr uid_t kNobody = 65534;
        // Mode 0707 lets other users add and rename entries. As kNobody, only the file's own
        // permission can stop the save.
        ASSERT_EQ(chmod(FolderPath().c_str(), 0707), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The group is set first, because after setuid the process may no longer change it.
            // Exit status 4 marks failing to drop privileges.
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(4);
            // _exit ends the child without running exit handlers or any test teardown in the
            // copied process.
            _exit(tryToCreate());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(ReadBytes(path), m_old);
    EXPECT_EQ(FolderContents(), Names { "read-only.bin" });
}

TEST_F(SafeFileTest, LinkedTargetIsWrittenThroughTheLink)
{
    const fs::path target = PathOf("target.bin");
    const fs::path link = PathOf("link.bin");
    WriteBytes(target, m_old);
    // The link holds the target's absolute path.
    fs::create_symlink(target, link);
    {
        SafeFile file(link);
        encoding::WriteBuffer(file, Bytes("new"));
        file.Commit();
    }
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(target), std::string("new"));
}

// A relative target is taken from the folder of the link that holds it, link after link; a
// target that does not exist yet is made.
TEST_F(SafeFileTest, RelativeLinksAreFollowedFromTheirOwnFolders)
{
    for (const bool targetExists : { true, false }) {
        SCOPED_TRACE(targetExists ? "existing target" : "missing target");
        const fs::path folder = PathOf(targetExists ? "existing" : "missing");
        fs::create_directories(folder / "sub");
        if (targetExists)
            WriteBytes(folder / "target.bin", m_old);
        // The chain goes sub/link.bin to ../middle.bin, taken from sub/, which is
        // folder/middle.bin. That leads to target.bin, taken from folder/. A wrong base folder
        // would miss the target.
        fs::create_symlink("../middle.bin", folder / "sub" / "link.bin");
        fs::create_symlink("target.bin", folder / "middle.bin");
        {
            SafeFile file(folder / "sub" / "link.bin");
            encoding::WriteBuffer(file, Bytes("new"));
            file.Commit();
        }
        EXPECT_TRUE(fs::is_symlink(folder / "sub" / "link.bin"));
        EXPECT_TRUE(fs::is_symlink(folder / "middle.bin"));
        EXPECT_EQ(ReadBytes(folder / "target.bin"), std::string("new"));
    }
}

TEST_F(SafeFileTest, LinksInALoopAreRefusedAndKept)
{
    fs::create_symlink("b.bin", PathOf("a.bin"));
    fs::create_symlink("a.bin", PathOf("b.bin"));
    // The two links point at each other, so resolution never reaches a file. Both links survive
    // unchanged.
    EXPECT_THROW(SafeFile file(PathOf("a.bin")), FileCreateError);
    EXPECT_TRUE(fs::is_symlink(PathOf("a.bin")));
    EXPECT_TRUE(fs::is_symlink(PathOf("b.bin")));
    EXPECT_EQ(FolderContents(), (Names { "a.bin", "b.bin" }));
}

TEST_F(SafeFileTest, BitmapWithoutPixelsWritesAnEmptyFile)
{
    const fs::path path = PathOf("empty.bmp");
    WriteBytes(path, m_old);
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(raster::PixelFormat::Bits24);
    // A bitmap whose size was never set has no pixels. The old content is replaced by a file of
    // zero bytes.
    WriteBitmapFile(bitmap, path);
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(fs::file_size(path), 0U);
}

TEST_F(SafeFileTest, UncreatableBitmapFileLeavesNothing)
{
    raster::Bitmap bitmap;
    const fs::path path = PathOf("missing/picture.bmp");
    // The missing folder makes creation fail before anything is written.
    EXPECT_THROW(WriteBitmapFile(bitmap, path), FileCreateError);
    EXPECT_TRUE(FolderContents().empty());
}

TEST_F(SafeFileTest, IconWithoutIconInformationSaysSoAndKeepsTheFile)
{
    std::vector<std::string> messages;
    // Messages are collected while the icon writer runs. The old handler is put back straight
    // after the call, so later logging does not reach this local vector.
    MessageHandler previous
        = SetMessageHandler([&messages](const std::string &text) { messages.push_back(text); });
    const fs::path path = PathOf("kept.ico");
    WriteBytes(path, m_old);
    // A null icon handle yields false and one message, and the save is never committed.
    const bool written = WriteIconFile(raster::HIcon::Null, 256, path);
    SetMessageHandler(std::move(previous));
    EXPECT_FALSE(written);
    EXPECT_EQ(messages, std::vector<std::string> { "ERROR - unable to retrive IconInfo" });
    EXPECT_EQ(ReadBytes(path), m_old);
    EXPECT_EQ(FolderContents(), Names { "kept.ico" });
}

} // namespace
} // namespace output
