// Reading a whole file into memory of our own, and the opening that the picture reader shares:
// bounds kept, nothing but plain files, never waiting on a pipe.
#include "FileBytes.h"
#include "DistinctPictures.h"
#include "SearchPath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace shell {
namespace {

using testsupport::SearchPath;

// With both bounds at 5000, a 5000-byte file is accepted, so both ends of the bounds are
// inclusive.
TEST(FileBytes, ReadsAPlainFileWholeWithItsStatus)
{
    SearchPath path;
    QByteArray expected(5000, Qt::Uninitialized);
    for (qsizetype i = 0; i < expected.size(); ++i)
        expected[i] = static_cast<char>((i * 13) & 0xff);
    path.WriteText(QStringLiteral("whole"), expected);
    const FileBytes bytes = FileBytes::Read(path.Absolute(QStringLiteral("whole")), 5000, 5000);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes.Size(), 5000U);
    EXPECT_EQ(std::memcmp(bytes.Data(), expected.constData(), 5000), 0);
    // Status gives the status of the file as it was read, checked here by its type and size.
    EXPECT_TRUE(S_ISREG(bytes.Status().st_mode));
    EXPECT_EQ(bytes.Status().st_size, 5000);
}

// The 100-byte file is tested one byte below least and one byte above most. The empty file gives
// nothing even with zero inside its bounds.
TEST(FileBytes, GivesNothingOutsideItsBoundsOrForWhatIsNoPlainFile)
{
    SearchPath path;
    path.WriteText(QStringLiteral("hundred"), QByteArray(100, 'x'));
    path.WriteText(QStringLiteral("empty"), QByteArray());
    path.MakePipe(QStringLiteral("pipe")); // no writer: must not wait for one
    path.MakeFolder(QStringLiteral("folder"));
    const struct
    {
        const char *name;
        std::size_t least;
        std::size_t most;
    } cases[] = { { "hundred", 101, 200 }, { "hundred", 0, 99 }, { "empty", 0, 100 },
        { "pipe", 0, 100 }, { "folder", 0, 1 << 20 }, { "missing", 0, 100 } };
    for (const auto &each : cases) {
        const FileBytes bytes
            = FileBytes::Read(path.Absolute(QLatin1String(each.name)), each.least, each.most);
        EXPECT_FALSE(bytes) << each.name << " " << each.least << "-" << each.most;
        // A failed read reports a size of zero.
        EXPECT_EQ(bytes.Size(), 0U) << each.name;
    }
}

// The error starts at -1, so the check sees it was written. It is 0 for a pipe or folder, which
// exist but are not plain files, and ENOENT for a missing file.
TEST(ReadPictureBytes, SaysWhyNot)
{
    SearchPath path;
    path.MakePipe(QStringLiteral("pipe.png"));
    path.MakeFolder(QStringLiteral("folder.png"));
    const struct
    {
        const char *name;
        int error;
    } cases[] = { { "pipe.png", 0 }, { "folder.png", 0 }, { "missing.png", ENOENT } };
    for (const auto &each : cases) {
        int error = -1;
        EXPECT_FALSE(
            ReadPictureBytes(path.Absolute(QLatin1String(each.name)), std::nullopt, &error))
            << each.name;
        EXPECT_EQ(error, each.error) << each.name;
    }
}

} // namespace
} // namespace shell
