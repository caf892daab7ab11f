// The file layer at the edges: a disk or a file size limit that runs out while a file is
// written in place, attributes and ACLs that a replacement must keep, a save killed half way,
// links at names the program made up, and the descriptors behind /dev/fd/N. Each case checks
// every name of the file afterwards and what else the folder holds.
#include "output/SafeFile.h"

#include "encoding/Stream.h"

#include "Saving.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace output {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using test::Bytes;
using test::kNobody;
using test::kNoGroup;
using test::Save;
using test::SaveInChild;
using test::Status;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Runs a shell command line; its standard output, or nullopt when it failed.
std::optional<std::string> Output(const std::string &command)
{
    // The command runs through the shell, so pipes, `cd` and `&&` work. Its error output is
    // discarded, so only standard output is captured.
    FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string text;
    std::array<char, 4096> buffer {};
    // Reads in 4 KiB pieces until fread returns 0, at end of output or on a read error.
    for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        text.append(buffer.data(), got);
    // pclose gives the command's exit status. Any nonzero status, such as a missing tool or a file
    // system without ACLs, turns into nullopt, and the collected text is dropped.
    return pclose(pipe) == 0 ? std::optional(text) : std::nullopt;
}

// The names in `folder`, sorted.
Names Listing(const fs::path &folder)
{
    // Only file names are kept, not whole paths. Sorting lets the result be compared with the
    // sorted Names lists that the tests spell out.
    Names names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().native());
    std::ranges::sort(names);
    return names;
}

// Wraps a path in single quotes for the shell. Each single quote inside becomes '\'' (close,
// escaped quote, reopen), so a'b turns into 'a'\''b'.
std::string Quoted(const fs::path &path)
{
    std::string quoted = "'";
    for (const char c : path.native())
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// --- a file written in place on a full disk or past the file size limit ---------------------

// Which target, and how the room runs out.
enum class Target { HardLinked, AnotherOwners, InReadOnlyFolder, Plain };
enum class Shortage { FileSizeLimit, FullDisk };

struct ShortageCase
{
    Target target;
    Shortage shortage;
};

std::string Name(const ShortageCase &c)
{
    // Indexed by the enum's value, so this order must match the order in which Target declares its
    // values.
    static const char *const kTargets[]
        = { "HardLinked", "AnotherOwners", "InReadOnlyFolder", "Plain" };
    // For example, { InReadOnlyFolder, FullDisk } gives "InReadOnlyFolder_FullDisk", which is the
    // test's name suffix.
    return std::string(kTargets[static_cast<int>(c.target)])
        + (c.shortage == Shortage::FullDisk ? "_FullDisk" : "_FileSizeLimit");
}

constexpr std::size_t kOldLength = 3000;
constexpr std::size_t kNewLength = 8192;
// With an old length of 3000 and a limit of 4096, the old file can be written. Writing 8192 new
// bytes in place must fail after 4096.
constexpr rlim_t kSizeLimit = 4096; // above the old length, below the new one

class SafeFileShortageTest : public ::testing::TestWithParam<ShortageCase>,
                             protected testsupport::TempFolder
{
protected:
    void SetUp() override
    {
        m_folder = FolderPath();
        // With FullDisk the test works inside a freshly mounted 2 MiB ext4 image, not the scratch
        // folder. `m_folder` then names the mount point.
        if (GetParam().shortage == Shortage::FullDisk) {
            if (geteuid() != 0)
                GTEST_SKIP() << "mounting a small file system needs root";
            const fs::path image = PathOf("disk.img");
            m_folder = PathOf("disk");
            fs::create_directory(m_folder);
            // 1 KiB blocks and no blocks kept for root: the disk is full for everyone.
            const std::string make = "truncate -s 2M " + Quoted(image)
                + " && mkfs.ext4 -q -F -b 1024 -m 0 " + Quoted(image) + " >/dev/null 2>&1";
            if (std::system(make.c_str()) != 0)
                GTEST_SKIP() << "cannot make an ext4 file system (mkfs.ext4 from e2fsprogs)";
            const std::string mount
                = "mount -o loop " + Quoted(image) + " " + Quoted(m_folder) + " >/dev/null 2>&1";
            if (std::system(mount.c_str()) != 0)
                GTEST_SKIP() << "cannot mount a loop device here (a container without loop "
                                "devices or the right to mount)";
            m_mounted = true;
        }
        // The chown in the test needs root. The check comes after the mount, and TearDown still
        // unmounts because `m_mounted` is already set.
        if (GetParam().target == Target::AnotherOwners && geteuid() != 0)
            GTEST_SKIP() << "only root may give a file to another user";
    }

    void TearDown() override
    {
        // Only a file system that SetUp mounted is unmounted. The exit status is not checked.
        if (m_mounted)
            std::system(("umount " + Quoted(m_folder) + " >/dev/null 2>&1").c_str());
    }

    // Fills the disk: a file grows until no byte more fits.
    void Fill() const
    {
        const int fd = open((m_folder / "filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const std::string block(1024, 'f');
        // Writes whole 1 KiB blocks while write reports any progress. A partial write counts, and
        // the next call then fails.
        while (write(fd, block.data(), block.size()) > 0) { }
        // Fills the last bytes that a whole block no longer fits into, one at a time, until even
        // one byte is refused.
        for (char byte = 'f'; write(fd, &byte, 1) == 1;) { }
        // Forces the written data onto the disk, so that space the file system has only promised
        // is really taken before the save runs.
        fsync(fd);
        close(fd);
    }

    fs::path m_folder;
    bool m_mounted = false;
};

TEST_P(SafeFileShortageTest, FailedSaveLeavesEveryNameOfTheFileAsItWas)
{
    const ShortageCase &c = GetParam();
    const std::string old(kOldLength, 'o');
    const std::string fresh(kNewLength, 'n');
    fs::path folder = m_folder;
    // The read-only case uses a subfolder, so its restricted mode never applies to the scratch
    // folder or the mount point.
    if (c.target == Target::InReadOnlyFolder) {
        folder = m_folder / "read-only";
        fs::create_directory(folder);
    }
    const fs::path path = folder / "target";
    WriteBytes(path, old);
    Names names { "target" };
    if (c.target == Target::HardLinked) {
        ASSERT_EQ(link(path.c_str(), (folder / "second").c_str()), 0);
        // Inserted at the front to keep `names` sorted, as Listing returns it: "second" sorts
        // before "target".
        names.insert(names.begin(), "second");
    }
    if (c.target == Target::AnotherOwners) {
        // A file owned by another user cannot be replaced by a new file with the same owner, so
        // the save has to write it in place.
        ASSERT_EQ(chown(path.c_str(), kNobody, kNoGroup), 0);
    }
    // Every target but Plain gets mode 0666, so that the user nobody, when the save runs as
    // nobody, may still write the file in place.
    ASSERT_EQ(chmod(path.c_str(), c.target == Target::Plain ? 0644 : 0666), 0);
    // Root ignores a folder's write permission, so as root the read-only folder is shown by
    // running the save as nobody, in a folder only root may change.
    const bool otherUser = c.target == Target::InReadOnlyFolder && geteuid() == 0;
    // As root the save runs as another user, who may search the folders but not change them.
    ASSERT_EQ(
        chmod(folder.c_str(), c.target == Target::InReadOnlyFolder && !otherUser ? 0555 : 0755), 0);
    if (otherUser) {
        // Lets nobody search down to the subfolder through the scratch folder.
        ASSERT_EQ(chmod(FolderPath().c_str(), 0755), 0);
    }
    // Taken before Fill, so that filling the disk cannot change what is compared afterwards.
    const struct stat before = Status(path);
    if (c.shortage == Shortage::FullDisk)
        Fill();

    // The child keeps SIGXFSZ as it comes: a write past the limit must fail, not kill it.
    const auto prepare = [&] {
        if (otherUser && (setgid(kNoGroup) != 0 || setuid(kNobody) != 0))
            return false;
        if (c.shortage == Shortage::FullDisk)
            return true;
        rlimit limit = {};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
        // Only the soft limit is lowered; the hard limit stays as it was.
        limit.rlim_cur = kSizeLimit;
        return setrlimit(RLIMIT_FSIZE, &limit) == 0;
    };
    // The same error text is expected from both the file size limit and the full disk.
    EXPECT_EQ(SaveInChild(prepare, path, fresh), std::optional<std::string>("Stream write error"));
    // Write permission is restored after the save. The return value is not checked.
    chmod(folder.c_str(), 0755);

    // An unchanged inode, link count, owner and mode under every name shows that nothing replaced
    // or truncated the file. The content check shows that the failed write left no partial bytes.
    for (const std::string &name : names) {
        const struct stat after = Status(folder / name);
        EXPECT_EQ(ReadBytes(folder / name), old) << name;
        EXPECT_EQ(after.st_ino, before.st_ino) << name;
        EXPECT_EQ(after.st_nlink, before.st_nlink) << name;
        EXPECT_EQ(after.st_uid, before.st_uid) << name;
        EXPECT_EQ(after.st_mode, before.st_mode) << name;
    }
    Names listing = Listing(folder);
    // The filler file and ext4's lost+found are not the save's doing. Any other extra name, such
    // as a temporary file left behind, makes the listing differ.
    std::erase_if(listing, [](const std::string &name) {
        return name == "filler" || name == "lost+found" || name == "read-only";
    });
    EXPECT_EQ(listing, names);
}

std::vector<ShortageCase> ShortageCases()
{
    std::vector<ShortageCase> cases;
    // Two shortages times four targets give eight cases.
    for (const Shortage shortage : { Shortage::FileSizeLimit, Shortage::FullDisk })
        for (const Target target :
            { Target::HardLinked, Target::AnotherOwners, Target::InReadOnlyFolder, Target::Plain })
            cases.push_back({ target, shortage });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Targets, SafeFileShortageTest, ::testing::ValuesIn(ShortageCases()),
    [](const auto &test) { return Name(test.param); });

// With room, the same targets take the new content under every name, shorter or longer.
TEST(SafeFileInPlace, HardLinkedFileTakesLongerAndShorterContent)
{
    const testsupport::TempFolder folder;
    const fs::path path = folder.PathOf("first");
    WriteBytes(path, std::string(kOldLength, 'o'));
    ASSERT_EQ(link(path.c_str(), folder.PathOf("second").c_str()), 0);
    // 8192 bytes grow the file past its old 3000. Then 10 bytes check that the old tail is cut off
    // and not left after the new content.
    for (const std::size_t length : { kNewLength, std::size_t { 10 } }) {
        const std::string fresh(length, 'n');
        EXPECT_EQ(Save(path, fresh), std::nullopt);
        EXPECT_EQ(ReadBytes(folder.PathOf("first")), fresh);
        EXPECT_EQ(ReadBytes(folder.PathOf("second")), fresh);
    }
    EXPECT_EQ(folder.FolderContents(), (Names { "first", "second" }));
}

// --- attributes and ACLs kept -------------------------------------------------------------

// Everything getfattr and getfacl say about a file (names made relative to its folder).
std::string Attributes(const fs::path &path)
{
    // The commands run inside the folder on the bare file name, so their output does not carry the
    // scratch folder's path.
    const std::string where = "cd " + Quoted(path.parent_path()) + " && ";
    const std::string name = Quoted(path.filename());
    // `-m -` matches every attribute name, and `-e hex` prints the values as hex. A failing tool
    // yields fixed placeholder text instead of its output.
    return Output(where + "getfattr -d -m - -e hex " + name).value_or("<getfattr failed>")
        + Output(where + "getfacl " + name).value_or("<getfacl failed>");
}

unsigned Flags(const fs::path &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    // Reads the inode flags that chattr sets. If the open or the ioctl fails, the result is -1,
    // which reads as 0xFFFFFFFF after the cast.
    if (fd < 0 || ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0)
        flags = -1;
    if (fd >= 0)
        close(fd);
    return static_cast<unsigned>(flags);
}

struct AttributeCase
{
    const char *name;
    // Shell commands run in the folder after "file" is written (empty: none); where they fail
    // (no ACLs, no file flags) the case is skipped.
    const char *folderSetup;
    const char *fileSetup;
    // This decides whether the test expects a new inode or the same one.
    bool replaced; // by rename; else written in place
};

// Debian's tmpfs has no user attributes: the build folder's file system is used.
class SafeFileAttributeTest : public ::testing::TestWithParam<AttributeCase>
{
protected:
    // Made under the folder that the OUTPUT_TEST_SCRATCH macro names, not the default scratch
    // place.
    testsupport::TempFolder m_folder { OUTPUT_TEST_SCRATCH };
};

TEST_P(SafeFileAttributeTest, ReplacementHasTheOldFilesAttributesOrTheFileIsWrittenInPlace)
{
    const AttributeCase &c = GetParam();
    const fs::path path = m_folder.PathOf("file");
    // Only ENOTSUP skips the test. Any other failure of the probe lets the test go on.
    if (setxattr(m_folder.FolderPath().c_str(), "user.probe", "1", 1, 0) != 0 && errno == ENOTSUP)
        GTEST_SKIP() << "the build folder's file system has no user attributes";
    const std::string cd = "cd " + Quoted(m_folder.FolderPath()) + " && ";
    WriteBytes(path, "the old content");
    // `*c.folderSetup` is false for an empty command, so empty setups run nothing.
    if (*c.folderSetup && std::system((cd + c.folderSetup).c_str()) != 0)
        GTEST_SKIP() << "cannot run: " << c.folderSetup;
    if (*c.fileSetup && std::system((cd + c.fileSetup).c_str()) != 0)
        GTEST_SKIP() << "cannot run: " << c.fileSetup << " (ACLs or flags not supported here)";
    const std::string attributes = Attributes(path);
    const unsigned flags = Flags(path);
    const struct stat before = Status(path);

    EXPECT_EQ(Save(path, "new"), std::nullopt);
    EXPECT_EQ(ReadBytes(path), "new");
    // Attribute text, inode flags and mode must match what they were before the save, whether the
    // file was replaced or written in place.
    EXPECT_EQ(Attributes(path), attributes);
    EXPECT_EQ(Flags(path), flags);
    EXPECT_EQ(Status(path).st_mode, before.st_mode);
    // A file with the no-dump flag is expected to be written in place, so it keeps its inode. The
    // other cases get a new one.
    if (c.replaced)
        EXPECT_NE(Status(path).st_ino, before.st_ino);
    else
        EXPECT_EQ(Status(path).st_ino, before.st_ino);
    EXPECT_EQ(m_folder.FolderContents(), Names { "file" });
}

INSTANTIATE_TEST_SUITE_P(Files, SafeFileAttributeTest,
    ::testing::Values(
        AttributeCase { "UserAttribute", "", "setfattr -n user.origin -v camera file", true },
        AttributeCase { "Acl", "", "setfacl -m u:65534:rw,g:65534:r file", true },
        AttributeCase { "AclAndAttributes", "",
            "chmod 640 file && setfacl -m u:65534:rwx file && setfattr -n user.a -v 1 file", true },
        AttributeCase { "NoAclInAFolderWithADefaultAcl", "setfacl -d -m u:65534:rw .", "", true },
        AttributeCase { "AclOtherThanTheFoldersDefault", "setfacl -d -m u:65534:rw .",
            "setfacl -m u:65534:r file", true },
        AttributeCase { "NoDumpFlag", "", "chattr +d file", false }),
    [](const auto &test) { return std::string(test.param.name); });

// --- a save killed half way leaves nothing incomplete ---------------------------------------

struct KillCase
{
    const char *name;
    bool existing;
    bool hardLinked;
};

class SafeFileKillTest : public ::testing::TestWithParam<KillCase>,
                         protected testsupport::TempFolder
{
};

TEST_P(SafeFileKillTest, KilledWhileWritingLeavesOnlyTheOldFile)
{
    const KillCase &c = GetParam();
    const fs::path path = PathOf("target");
    const std::string old = "the old content";
    Names names;
    if (c.existing) {
        WriteBytes(path, old);
        names.push_back("target");
    }
    if (c.hardLinked) {
        ASSERT_EQ(link(path.c_str(), PathOf("second").c_str()), 0);
        names.insert(names.begin(), "second");
    }
    int ready[2];
    // The child writes one byte to this pipe once 16 MiB have been written, so the kill lands
    // while the save is still unfinished.
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(ready[0]);
        SafeFile file(path);
        // 1 << 20 is one MiB, so the 16 writes put 16 MiB through the SafeFile.
        const std::string chunk(1 << 20, 'x');
        for (int i = 0; i < 16; ++i)
            encoding::WriteBuffer(file, Bytes(chunk));
        const char byte = 'r';
        if (write(ready[1], &byte, 1) != 1)
            _exit(2);
        // The child waits here, with the file still open, until the signal arrives.
        for (;;)
            pause();
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    // SIGKILL cannot be caught, so no destructor or cleanup in the child gets to run.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Confirms that the signal ended the child, rather than the child exiting on its own through
    // _exit(2).
    ASSERT_TRUE(WIFSIGNALED(status));

    // For a new name the expected listing is empty: a killed save must leave neither the name nor
    // a temporary file.
    EXPECT_EQ(FolderContents(), names);
    for (const std::string &name : names)
        EXPECT_EQ(ReadBytes(PathOf(name)), old) << name;
}

INSTANTIATE_TEST_SUITE_P(Targets, SafeFileKillTest,
    ::testing::Values(KillCase { "NewName", false, false },
        KillCase { "ReplacedFile", true, false }, KillCase { "HardLinkedFile", true, true }),
    [](const auto &test) { return std::string(test.param.name); });

// --- links at names the program made up ---------------------------------------------------

struct PlantedLinkCase
{
    const char *name;
    // "../notes.txt", for example, points out of the export folder at the user's file.
    const char *linkTo; // relative to the export folder
};

class SafeFilePlantedLinkTest : public ::testing::TestWithParam<PlantedLinkCase>,
                                protected testsupport::TempFolder
{
};

TEST_P(SafeFilePlantedLinkTest, LinkIsReplacedAndWhatItNamesIsKept)
{
    const PlantedLinkCase &c = GetParam();
    const fs::path folder = PathOf("export");
    fs::create_directory(folder);
    WriteBytes(PathOf("notes.txt"), "the user's notes");
    ASSERT_EQ(link(PathOf("notes.txt").c_str(), PathOf("notes-too.txt").c_str()), 0);
    const fs::path name = folder / "007.bmp";
    fs::create_symlink(c.linkTo, name);

    // With Links::Replace the link itself gives way to a regular file.
    EXPECT_EQ(Save(name, "picture", Links::Replace), std::nullopt);
    EXPECT_TRUE(S_ISREG(Status(name).st_mode));
    EXPECT_EQ(ReadBytes(name), "picture");
    EXPECT_EQ(ReadBytes(PathOf("notes.txt")), "the user's notes");
    // A link count still at 2 shows that notes.txt was not swapped for a new file through the
    // link.
    EXPECT_EQ(Status(PathOf("notes.txt")).st_nlink, 2U);
    // For the dangling case this also shows that nothing was created at the name the link pointed
    // to.
    EXPECT_EQ(FolderContents(), (Names { "export", "notes-too.txt", "notes.txt" }));
    EXPECT_EQ(Listing(folder), Names { "007.bmp" });
}

INSTANTIATE_TEST_SUITE_P(Links, SafeFilePlantedLinkTest,
    ::testing::Values(PlantedLinkCase { "ToAFile", "../notes.txt" },
        PlantedLinkCase { "ToAHardLinkedFile", "../notes-too.txt" },
        PlantedLinkCase { "Dangling", "../made-by-the-link" },
        PlantedLinkCase { "ToTheFolder", ".." }),
    [](const auto &test) { return std::string(test.param.name); });

// A file the export must write in place is opened without following a link at its name.
TEST(SafeFileExportNames, HardLinkedFileAtAnExportNameIsWrittenInPlace)
{
    const testsupport::TempFolder folder;
    const fs::path name = folder.PathOf("007.bmp");
    WriteBytes(name, "old picture");
    ASSERT_EQ(link(name.c_str(), folder.PathOf("kept.bmp").c_str()), 0);
    EXPECT_EQ(Save(name, "picture", Links::Replace), std::nullopt);
    EXPECT_EQ(ReadBytes(name), "picture");
    EXPECT_EQ(ReadBytes(folder.PathOf("kept.bmp")), "picture");
    EXPECT_EQ(folder.FolderContents(), (Names { "007.bmp", "kept.bmp" }));
}

// --- /dev/fd/N: the descriptor itself -----------------------------------------------------

enum class Opened { Appending, AtItsOffset, ReadOnly, Closed, Pipe };

struct DescriptorCase
{
    const char *name;
    Opened opened;
};

class SafeFileDescriptorTest : public ::testing::TestWithParam<DescriptorCase>,
                               protected testsupport::TempFolder
{
};

TEST_P(SafeFileDescriptorTest, NamedDescriptorIsWrittenWhereItStands)
{
    const DescriptorCase &c = GetParam();
    const fs::path file = PathOf("out");
    WriteBytes(file, "x\n");
    int fd = -1;
    int readEnd = -1;
    switch (c.opened) {
    case Opened::Appending:
        fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        break;
    case Opened::AtItsOffset:
        fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        // The offset sits just past "x\n", so writing there gives the same "x\npicture" as
        // appending does.
        ASSERT_EQ(lseek(fd, 2, SEEK_SET), 2);
        break;
    case Opened::ReadOnly:
        fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        break;
    case Opened::Closed:
        fd = open(file.c_str(), O_WRONLY | O_CLOEXEC);
        // The number now names no open descriptor, unless something reuses it, so the save must
        // fail just as it does for a read-only one.
        close(fd);
        break;
    case Opened::Pipe: {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        readEnd = ends[0];
        fd = ends[1];
        break;
    }
    }
    ASSERT_GE(fd, 0);
    const fs::path name = "/dev/fd/" + std::to_string(fd);
    const std::optional<std::string> error = Save(name, "picture");
    if (c.opened == Opened::ReadOnly || c.opened == Opened::Closed) {
        // Both failing cases must leave the file untouched and report the /dev/fd name as given.
        EXPECT_EQ(error, "Cannot create file " + name.native());
        EXPECT_EQ(ReadBytes(file), "x\n");
    } else if (c.opened == Opened::Pipe) {
        EXPECT_EQ(error, std::nullopt);
        // The write end is closed before reading, so if nothing was written the read returns 0
        // instead of blocking.
        close(fd);
        std::string received(64, '\0');
        received.resize(static_cast<std::size_t>(read(readEnd, received.data(), received.size())));
        EXPECT_EQ(received, "picture");
        close(readEnd);
    } else {
        EXPECT_EQ(error, std::nullopt);
        EXPECT_EQ(ReadBytes(file), "x\npicture");
    }
    // The Closed and Pipe cases have already closed their descriptor above.
    if (c.opened != Opened::Closed && c.opened != Opened::Pipe)
        close(fd);
    // Whatever the outcome, the save must leave no other name in the folder.
    EXPECT_EQ(FolderContents(), Names { "out" });
}

INSTANTIATE_TEST_SUITE_P(Descriptors, SafeFileDescriptorTest,
    ::testing::Values(DescriptorCase { "Appending", Opened::Appending },
        DescriptorCase { "AtItsOffset", Opened::AtItsOffset },
        DescriptorCase { "ReadOnly", Opened::ReadOnly },
        DescriptorCase { "Closed", Opened::Closed }, DescriptorCase { "Pipe", Opened::Pipe }),
    [](const auto &test) { return std::string(test.param.name); });

} // namespace
} // namespace output
