// Names that lead to one of the process's descriptors, however they are spelt, and names that
// only look like one.
#include "output/SafeFile.h"

#include "Saving.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace output {
namespace {

namespace fs = std::filesystem;
using test::Save;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

// A file "behind" opened to append, as the shell opens `3>>behind`.
class NamedDescriptorTest : public ::testing::Test, protected testsupport::TempFolder
{
protected:
    void SetUp() override
    {
        if (access("/proc/self/fd", X_OK) != 0)
            GTEST_SKIP() << "no /proc here: only the literal /dev/fd/N names a descriptor";
        WriteBytes(PathOf("behind"), "x\n");
        m_fd = open(PathOf("behind").c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(m_fd, 3);
    }
    void TearDown() override
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    // `text` with "N" replaced by the descriptor's number.
    std::string Spelt(std::string text) const
    {
        text.replace(text.find('N'), 1, std::to_string(m_fd));
        return text;
    }

    int m_fd = -1;
};

TEST_F(NamedDescriptorTest, EverySpellingLeadsToTheDescriptor)
{
    for (const char *spelling : { "/dev/fd/N", "/proc/self/fd/N", "/dev/./fd/N", "//dev/fd/N",
             "/dev/../dev/fd/N", "/proc/self/../self/fd/N", "/proc/thread-self/fd/N" }) {
        EXPECT_EQ(NamedDescriptor(Spelt(spelling)), m_fd) << spelling;
    }
    // Links to them, and a link to a link.
    const fs::path link = PathOf("link");
    fs::create_symlink(Spelt("/proc/self/fd/N"), link);
    fs::create_symlink("link", PathOf("link-to-link"));
    EXPECT_EQ(NamedDescriptor(link), m_fd);
    EXPECT_EQ(NamedDescriptor(PathOf("link-to-link")), m_fd);
}

TEST_F(NamedDescriptorTest, NamesThatOnlyLookLikeOneLeadNowhere)
{
    const fs::path lookalike = PathOf("fd");
    fs::create_directory(lookalike);
    WriteBytes(lookalike / std::to_string(m_fd), "plain");
    fs::create_symlink(lookalike / std::to_string(m_fd), PathOf("link"));
    for (const fs::path &name :
        { lookalike / std::to_string(m_fd), PathOf("link"), PathOf("behind2"),
            fs::path("/proc/self/fd"), fs::path("/proc/self/fd/x1"), fs::path("/dev/fd/") }) {
        EXPECT_EQ(NamedDescriptor(name), std::nullopt) << name;
    }
}

// A user's name is written through to the descriptor where it stands; a made-up one with a
// link to a descriptor planted at it is replaced, and the descriptor's file is left alone.
TEST_F(NamedDescriptorTest, LinkIsWrittenThroughOnlyAtAUsersName)
{
    const fs::path link = PathOf("link");
    fs::create_symlink(Spelt("/dev/./fd/N"), link);
    EXPECT_EQ(Save(link, "picture"), std::nullopt);
    EXPECT_EQ(ReadBytes(PathOf("behind")), "x\npicture");
    EXPECT_TRUE(fs::is_symlink(link));

    EXPECT_EQ(Save(link, "made up", Links::Replace), std::nullopt);
    EXPECT_EQ(ReadBytes(PathOf("behind")), "x\npicture");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(ReadBytes(link), "made up");
}

} // namespace
} // namespace output
