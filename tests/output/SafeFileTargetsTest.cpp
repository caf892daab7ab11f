// What a save does to each kind of target: replaced by a finished temporary file only where
// that cannot be told from writing in place, written into the file itself everywhere else.
// Each case checks the target's kind, content and links, and the folder's listing afterwards.
#include "output/SafeFile.h"

#include "encoding/Stream.h"

#include "Saving.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace output {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

using test::Bytes;
using test::kNobody;
using test::kNoGroup;
using test::Save;
using test::SaveAs;
using test::Status;

// Reads a pipe until its writer closes it, slowly enough that the writer has to wait.
class SlowPipeReader
{
public:
    // Opened non-blocking, so the open returns at once though no writer exists yet. The thread
    // starts only if the open succeeded.
    explicit SlowPipeReader(const fs::path &path)
        : m_fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC))
    {
        if (m_fd >= 0)
            m_thread = std::thread([this] { Run(); });
    }
    // The thread is joined before the descriptor is closed, so Run never reads from a closed fd.
    ~SlowPipeReader()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            close(m_fd);
    }
    // A copy would share m_fd and a thread bound to the original's this pointer.
    SlowPipeReader(const SlowPipeReader &) = delete;
    SlowPipeReader &operator=(const SlowPipeReader &) = delete;

    bool IsOpen() const { return m_fd >= 0; }
    // Waits for Run to end, which takes at most its 20-second deadline, before handing over what
    // was read.
    std::string Received()
    {
        if (m_thread.joinable())
            m_thread.join();
        return m_received;
    }

private:
    // Run reads in rounds until a writer has been seen and then closes, or until the deadline
    // passes.
    void Run()
    {
        // Non-blocking: before the writer comes the pipe reads as empty, after it as closed.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        char buffer[4096];
        while (std::chrono::steady_clock::now() < end) {
            // A non-blocking read returns bytes, returns 0 when no writer holds the pipe open, or
            // returns -1 when a writer holds it open but it is empty.
            const ssize_t got = read(m_fd, buffer, sizeof buffer);
            if (got > 0) {
                m_received.append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 && m_writerSeen && !m_received.empty()) {
                return;
            }
            // The 1 ms pause each round makes the reader slow, so a large write fills the pipe and
            // the writer has to wait.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Any result but 0, whether bytes or -1 on an empty pipe that is held open, shows that
            // a writer has come.
            m_writerSeen = m_writerSeen || got != 0;
        }
    }

    int m_fd;
    std::string m_received;
    bool m_writerSeen = false;
    std::thread m_thread;
};

class SafeFileTargetTest : public ::testing::Test, protected testsupport::TempFolder
{
protected:
    // Builds the exact text a SafeFile error gives for an uncreatable path.
    std::string CannotCreate(const fs::path &path) const
    {
        return "Cannot create file " + path.native();
    }

    // The old content is longer than the new. A write in place that failed to truncate would leave
    // the old tail, and the ReadBytes comparisons would catch it.
    const std::string m_old = "the old content, longer than the new one";
    const std::string m_new = "new";
};

TEST_F(SafeFileTargetTest, PipeWithAReaderStaysAPipeAndTheReaderGetsEveryByte)
{
    const fs::path path = PathOf("pipe");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    SlowPipeReader reader(path);
    ASSERT_TRUE(reader.IsOpen());
    std::string big;
    // 20000 rounds of 16 bytes give 320000 bytes.
    for (int i = 0; i < 20000; ++i)
        big += "0123456789abcdef"; // past a pipe's buffer
    EXPECT_EQ(Save(path, big), std::nullopt);
    EXPECT_EQ(reader.Received(), big);
    // The FIFO keeps its kind and single link, and no temporary file is left beside it.
    EXPECT_TRUE(S_ISFIFO(Status(path).st_mode));
    EXPECT_EQ(Status(path).st_nlink, 1U);
    EXPECT_EQ(FolderContents(), Names { "pipe" });
}

TEST_F(SafeFileTargetTest, PipeWithoutAReaderCannotBeCreatedAtOnce)
{
    const fs::path path = PathOf("pipe");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    // With no reader the save must fail quickly, well under 5 seconds, rather than wait for one.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Save(path, m_new), CannotCreate(path));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_TRUE(S_ISFIFO(Status(path).st_mode));
    EXPECT_EQ(FolderContents(), Names { "pipe" });
}

// A reader that goes away part way: the save fails with the write error, and the process
// lives on (no SIGPIPE).
TEST_F(SafeFileTargetTest, PipeWhoseReaderLeavesGivesAWriteError)
{
    const fs::path path = PathOf("pipe");
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
    // A reader is needed only so that SafeFile can open the pipe for writing. Closing it straight
    // after leaves the writer with no reader.
    const int reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    SafeFile file(path);
    close(reader);
    // The write to a pipe with no reader fails, and WriteBuffer reports it as StreamWriteError.
    EXPECT_THROW(encoding::WriteBuffer(file, Bytes(m_old)), encoding::StreamWriteError);
    sigset_t pending;
    sigpending(&pending);
    // SIGPIPE is not pending, so the failed write raised no signal that could end the process.
    EXPECT_EQ(sigismember(&pending, SIGPIPE), 0);
    EXPECT_TRUE(S_ISFIFO(Status(path).st_mode));
    EXPECT_EQ(FolderContents(), Names { "pipe" });
}

// Copies of /dev/null and /dev/full, made in the save folder where the test may make devices.
struct DeviceCase
{
    const char *name;
    unsigned minor;
    // Whether the device takes the written bytes: if it does, the save succeeds; if not, it ends
    // in a stream write error.
    bool acceptsBytes;
};

class SafeFileDeviceTest : public SafeFileTargetTest,
                           public ::testing::WithParamInterface<DeviceCase>
{
};

TEST_P(SafeFileDeviceTest, DeviceIsWrittenIntoAndNeverReplaced)
{
    const DeviceCase &c = GetParam();
    const fs::path path = PathOf(c.name);
    const dev_t device = makedev(1, c.minor);
    // Making a device node needs privileges. Without them the case is skipped.
    if (mknod(path.c_str(), S_IFCHR | 0666, device) != 0)
        GTEST_SKIP() << "may not make a device node here: " << std::strerror(errno);
    // The probe checks that device nodes can be opened in this folder at all, since a mount may
    // forbid it. The case is skipped otherwise.
    const int probe = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (probe < 0)
        GTEST_SKIP() << "may not open a device node here: " << std::strerror(errno);
    close(probe);

    const std::optional<std::string> error = Save(path, m_new);
    if (c.acceptsBytes)
        EXPECT_EQ(error, std::nullopt);
    else
        EXPECT_EQ(error, std::optional<std::string>("Stream write error"));
    const struct stat after = Status(path);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    // Same device numbers and a character-device kind: the node was written into, not swapped for
    // a regular file.
    EXPECT_EQ(after.st_rdev, device);
    EXPECT_EQ(after.st_nlink, 1U);
    EXPECT_EQ(FolderContents(), Names { c.name });
}

INSTANTIATE_TEST_SUITE_P(Devices, SafeFileDeviceTest,
    ::testing::Values(DeviceCase { "null", 3, true }, DeviceCase { "full", 7, false }),
    [](const auto &test) { return std::string(test.param.name); });

TEST_F(SafeFileTargetTest, HardLinkedFileIsWrittenInPlaceUnderEveryName)
{
    const fs::path first = PathOf("first");
    const fs::path second = PathOf("second");
    WriteBytes(first, m_old);
    ASSERT_EQ(link(first.c_str(), second.c_str()), 0);
    // The inode is kept so the test can prove the file was written in place rather than replaced.
    const ino_t inode = Status(first).st_ino;
    EXPECT_EQ(Save(first, m_new), std::nullopt);
    EXPECT_EQ(ReadBytes(first), m_new);
    EXPECT_EQ(ReadBytes(second), m_new);
    EXPECT_EQ(Status(first).st_ino, inode);
    // Still two links: both names lead to the one rewritten inode.
    EXPECT_EQ(Status(first).st_nlink, 2U);
    EXPECT_TRUE(S_ISREG(Status(first).st_mode));
    EXPECT_EQ(FolderContents(), (Names { "first", "second" }));
}

TEST_F(SafeFileTargetTest, PlainFileIsReplacedKeepingItsPermissions)
{
    const fs::path path = PathOf("plain");
    WriteBytes(path, m_old);
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(Save(path, m_new), std::nullopt);
    EXPECT_EQ(ReadBytes(path), m_new);
    const struct stat after = Status(path);
    EXPECT_TRUE(S_ISREG(after.st_mode));
    EXPECT_EQ(after.st_mode & 07777, 0640U);
    EXPECT_EQ(after.st_nlink, 1U);
    EXPECT_EQ(FolderContents(), Names { "plain" });
}

TEST_F(SafeFileTargetTest, LongestNameIsReplaced)
{
    // 255 bytes is the longest single name Linux filesystems commonly accept. Replacing still
    // works at that length and leaves only the one entry.
    const std::string name(255, 'n');
    const fs::path path = PathOf(name);
    WriteBytes(path, m_old);
    EXPECT_EQ(Save(path, m_new), std::nullopt);
    EXPECT_EQ(ReadBytes(path), m_new);
    EXPECT_TRUE(S_ISREG(Status(path).st_mode));
    EXPECT_EQ(Status(path).st_nlink, 1U);
    EXPECT_EQ(FolderContents(), Names { name });
}

TEST_F(SafeFileTargetTest, NameLongerThanTheFolderAllowsCannotBeCreated)
{
    // Both lengths pass 255, so creation fails. The length is streamed into the failure message to
    // tell the two apart.
    for (const int length : { 256, 257 }) {
        const fs::path path = PathOf(std::string(static_cast<std::size_t>(length), 'n'));
        EXPECT_EQ(Save(path, m_new), CannotCreate(path)) << length;
    }
    EXPECT_TRUE(FolderContents().empty());
}

// As root the file belongs to another user; the save must leave owner and mode alone.
TEST_F(SafeFileTargetTest, FileOfAnotherUserKeepsItsOwnerAndPermissions)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    const fs::path path = PathOf("theirs");
    WriteBytes(path, m_old);
    // Owner and group are moved away from root. After the save, both and the 0604 mode must be the
    // old file's, not the saver's.
    ASSERT_EQ(chown(path.c_str(), kNobody, kNoGroup), 0);
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    EXPECT_EQ(Save(path, m_new), std::nullopt);
    EXPECT_EQ(ReadBytes(path), m_new);
    const struct stat after = Status(path);
    EXPECT_EQ(after.st_uid, kNobody);
    EXPECT_EQ(after.st_gid, kNoGroup);
    EXPECT_EQ(after.st_mode & 07777, 0604U);
    EXPECT_EQ(after.st_nlink, 1U);
    EXPECT_EQ(FolderContents(), Names { "theirs" });
}

// A writable file in a folder the user may not change: written in place. As root the save
// runs in a child that has become another user.
TEST_F(SafeFileTargetTest, WritableFileInAReadOnlyFolderIsWrittenInPlace)
{
    const fs::path path = PathOf("writable");
    WriteBytes(path, m_old);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    const uid_t owner = Status(path).st_uid;
    std::optional<std::string> error;
    if (geteuid() == 0) {
        // 0755 lets only the owner, root, add entries, so kNobody can write the 0666 file but
        // cannot create "new".
        ASSERT_EQ(chmod(FolderPath().c_str(), 0755), 0);
        error = SaveAs(kNobody, path, m_new);
        const fs::path uncreatable = PathOf("new");
        EXPECT_EQ(SaveAs(kNobody, uncreatable, m_new), CannotCreate(uncreatable));
    } else {
        // Removing write permission from the folder means no temporary file can be made there.
        // Afterwards the owner's write permission is given back.
        ASSERT_EQ(chmod(FolderPath().c_str(), 0555), 0);
        error = Save(path, m_new);
        chmod(FolderPath().c_str(), 0700);
    }
    EXPECT_EQ(error, std::nullopt);
    EXPECT_EQ(ReadBytes(path), m_new);
    // The owner is unchanged, which shows the file was not remade by the saving user.
    EXPECT_EQ(Status(path).st_uid, owner);
    EXPECT_EQ(Status(path).st_nlink, 1U);
    EXPECT_EQ(FolderContents(), Names { "writable" });
}

TEST_F(SafeFileTargetTest, LinkToAPipeIsWrittenThroughToThePipe)
{
    const fs::path pipePath = PathOf("pipe");
    const fs::path link = PathOf("link");
    ASSERT_EQ(mkfifo(pipePath.c_str(), 0644), 0);
    ASSERT_EQ(symlink("pipe", link.c_str()), 0);
    SlowPipeReader reader(pipePath);
    ASSERT_TRUE(reader.IsOpen());
    EXPECT_EQ(Save(link, m_new), std::nullopt);
    EXPECT_EQ(reader.Received(), m_new);
    // The link stays a link and the FIFO stays a FIFO. The bytes went through both to the reader.
    EXPECT_TRUE(S_ISLNK(Status(link).st_mode));
    EXPECT_TRUE(S_ISFIFO(Status(pipePath).st_mode));
    EXPECT_EQ(FolderContents(), (Names { "link", "pipe" }));
}

TEST_F(SafeFileTargetTest, DanglingLinkCreatesItsTarget)
{
    const fs::path link = PathOf("link");
    // The relative target "made" does not exist. The save creates it beside the link and leaves
    // the link in place.
    ASSERT_EQ(symlink("made", link.c_str()), 0);
    EXPECT_EQ(Save(link, m_new), std::nullopt);
    EXPECT_TRUE(S_ISLNK(Status(link).st_mode));
    EXPECT_EQ(ReadBytes(PathOf("made")), m_new);
    EXPECT_EQ(FolderContents(), (Names { "link", "made" }));
}

} // namespace
} // namespace output
