#include "output/SafeFile.h"

#include "output/FileOutput.h"

#include "encoding/Stream.h"
#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include "ResourceLimits.h"
#include "SaveFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace output {
namespace {

using testsupport::ReadFile;
using testsupport::WriteFile;

std::span<const std::uint8_t> Bytes(const QByteArray &bytes)
{
    return { reinterpret_cast<const std::uint8_t *>(bytes.constData()),
        static_cast<std::size_t>(bytes.size()) };
}

// Each test saves into a folder of its own, where FolderContents() shows any file left behind.
class SafeFileTest : public ::testing::Test, protected testsupport::SaveFolder
{
protected:
    const QByteArray m_old = QByteArrayLiteral("the old content, longer than the new one");
};

TEST_F(SafeFileTest, CommitWritesEveryByte)
{
    const QString path = PathOf("new.bin");
    const QByteArray bytes("\x00\x01\xFFpayload", 10);
    {
        SafeFile file(path);
        EXPECT_EQ(file.Write(Bytes(bytes)), static_cast<std::size_t>(bytes.size()));
        file.Commit();
    }
    EXPECT_EQ(ReadFile(path), bytes);
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("new.bin") });
}

TEST_F(SafeFileTest, CommitReplacesAnExistingFileWhole)
{
    const QString path = PathOf("old.bin");
    WriteFile(path, m_old);
    {
        SafeFile file(path);
        encoding::WriteBuffer(file, Bytes("new"));
        file.Commit();
    }
    EXPECT_EQ(ReadFile(path), QByteArrayLiteral("new"));
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("old.bin") });
}

TEST_F(SafeFileTest, AbandonedSaveKeepsTheTargetAndLeavesNothing)
{
    const QString existing = PathOf("old.bin");
    WriteFile(existing, m_old);
    {
        SafeFile file(existing);
        encoding::WriteBuffer(file, Bytes("partial"));
    }
    EXPECT_EQ(ReadFile(existing), m_old);
    {
        SafeFile file(PathOf("never.bin"));
        encoding::WriteBuffer(file, Bytes("partial"));
    }
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("old.bin") });
}

TEST_F(SafeFileTest, ErrorThrownWhileWritingKeepsTheTarget)
{
    const QString path = PathOf("old.bin");
    WriteFile(path, m_old);
    try {
        SafeFile file(path);
        encoding::WriteBuffer(file, Bytes("half of it"));
        throw encoding::StreamWriteError();
    } catch (const encoding::StreamWriteError &) { }
    EXPECT_EQ(ReadFile(path), m_old);
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("old.bin") });
}

TEST_F(SafeFileTest, ShortWriteIsReportedAndKeepsTheTarget)
{
    const QString path = PathOf("old.bin");
    WriteFile(path, m_old);
    const QByteArray big(4096, 'x');
    {
        const testsupport::FileSizeLimit limit(1000);
        ASSERT_TRUE(limit.Active());
        SafeFile file(path);
        EXPECT_LT(file.Write(Bytes(big)), static_cast<std::size_t>(big.size()));
        EXPECT_THROW(encoding::WriteBuffer(file, Bytes(big)), encoding::StreamWriteError);
    }
    EXPECT_EQ(ReadFile(path), m_old);
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("old.bin") });
}

TEST_F(SafeFileTest, ShortBitmapWriteKeepsTheTarget)
{
    const QString path = PathOf("old.bmp");
    WriteFile(path, m_old);
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(raster::PixelFormat::Bits24);
    bitmap.SetHeight(32);
    bitmap.SetWidth(32);
    {
        const testsupport::FileSizeLimit limit(1000); // the file needs 3126 bytes
        ASSERT_TRUE(limit.Active());
        EXPECT_THROW(WriteBitmapFile(bitmap, path), encoding::StreamWriteError);
    }
    EXPECT_EQ(ReadFile(path), m_old);
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("old.bmp") });
}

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
    WriteFile(PathOf("plain-file"), m_old);
    ASSERT_TRUE(QDir(FolderPath()).mkdir(QStringLiteral("a-folder")));
    const QString path = PathOf(GetParam().relativePath);
    try {
        SafeFile file(path);
        FAIL() << "created " << path.toStdString();
    } catch (const FileCreateError &error) {
        EXPECT_EQ(std::string(error.what()), "Cannot create file " + path.toStdString());
    }
    EXPECT_EQ(ReadFile(PathOf("plain-file")), m_old);
    EXPECT_EQ(FolderContents(),
        (QStringList { QStringLiteral("a-folder"), QStringLiteral("plain-file") }));
    EXPECT_TRUE(QDir(PathOf("a-folder")).isEmpty());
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
    const QString path = PathOf("read-only.bin");
    WriteFile(path, m_old);
    const std::string expected = "Cannot create file " + path.toStdString();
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
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner));
        EXPECT_EQ(tryToCreate(), 0);
    } else {
        constexpr uid_t kNobody = 65534;
        ASSERT_TRUE(QFile::setPermissions(FolderPath(),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgid(kNobody) != 0 || setuid(kNobody) != 0)
                _exit(4);
            _exit(tryToCreate());
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    EXPECT_EQ(ReadFile(path), m_old);
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("read-only.bin") });
}

TEST_F(SafeFileTest, LinkedTargetIsWrittenThroughTheLink)
{
    const QString target = PathOf("target.bin");
    const QString link = PathOf("link.bin");
    WriteFile(target, m_old);
    ASSERT_TRUE(QFile::link(target, link));
    {
        SafeFile file(link);
        encoding::WriteBuffer(file, Bytes("new"));
        file.Commit();
    }
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadFile(target), QByteArrayLiteral("new"));
}

// --- bitmap files, read back by Qt's own BMP reader ---------------------------------------

struct BitmapFileCase
{
    raster::PixelFormat format;
    int size;
    qint64 fileSize;
};

// "size32_bpp4"
std::string Name(const BitmapFileCase &c)
{
    std::string bits = "device";
    if (c.format == raster::PixelFormat::Bits4)
        bits = "bpp4";
    else if (c.format == raster::PixelFormat::Bits8)
        bits = "bpp8";
    else if (c.format == raster::PixelFormat::Bits24)
        bits = "bpp24";
    return "size" + std::to_string(c.size) + "_" + bits;
}

void PrintTo(const BitmapFileCase &c, std::ostream *out)
{
    *out << Name(c);
}

class WriteBitmapFileTest : public SafeFileTest,
                            public ::testing::WithParamInterface<BitmapFileCase>
{
};

TEST_P(WriteBitmapFileTest, WritesAFileQtReads)
{
    const BitmapFileCase &c = GetParam();
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(c.format);
    bitmap.SetHeight(c.size);
    bitmap.SetWidth(c.size);
    // Red on the left half, over the white fill.
    QImage picture(c.size / 2, c.size, QImage::Format_ARGB32);
    picture.fill(qRgb(255, 0, 0));
    bitmap.DrawArgb(reinterpret_cast<const std::uint32_t *>(picture.constBits()), picture.width(),
        picture.height(), static_cast<std::int32_t>(picture.bytesPerLine()));

    const QString path = PathOf("picture.bmp");
    WriteFile(path, QByteArray(10000, 'o')); // replaced, length and all
    WriteBitmapFile(bitmap, path);
    EXPECT_EQ(QFileInfo(path).size(), c.fileSize);

    QImageReader reader(path, "bmp");
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(read.size(), QSize(c.size, c.size));
    EXPECT_EQ(read.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(read.pixel(c.size - 1, c.size - 1), qRgb(255, 255, 255));
    EXPECT_EQ(read.pixel(c.size / 2 - 1, c.size / 2), qRgb(255, 0, 0));
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("picture.bmp") });
}

INSTANTIATE_TEST_SUITE_P(Depths, WriteBitmapFileTest,
    ::testing::Values(BitmapFileCase { raster::PixelFormat::Bits4, 32, 630 },
        BitmapFileCase { raster::PixelFormat::Bits8, 32, 2102 },
        BitmapFileCase { raster::PixelFormat::Bits24, 32, 3126 },
        BitmapFileCase { raster::PixelFormat::Bits4, 16, 246 },
        BitmapFileCase { raster::PixelFormat::Bits8, 16, 1334 },
        BitmapFileCase { raster::PixelFormat::Bits24, 16, 822 }),
    [](const auto &test) { return Name(test.param); });

TEST_F(SafeFileTest, BitmapWithoutPixelsWritesAnEmptyFile)
{
    const QString path = PathOf("empty.bmp");
    WriteFile(path, m_old);
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(raster::PixelFormat::Bits24);
    WriteBitmapFile(bitmap, path);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);
}

TEST_F(SafeFileTest, UncreatableBitmapFileLeavesNothing)
{
    raster::Bitmap bitmap;
    const QString path = PathOf("missing/picture.bmp");
    EXPECT_THROW(WriteBitmapFile(bitmap, path), FileCreateError);
    EXPECT_TRUE(FolderContents().isEmpty());
}

// --- icon files, read back by Qt's own ICO reader ------------------------------------------

// A red square of `size` pixels, its left half transparent in the mask.
raster::UniqueIcon HalfTransparentIcon(std::int32_t size)
{
    raster::UniqueBitmap colour(raster::CreateCompatibleBitmap(size, size));
    raster::UniqueBitmap mask(raster::CreateBitmap(size, size, 1, 1));
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x) {
            if (x < size / 2)
                raster::SetPixel(mask.get(), x, y, 0xFFFFFF);
            else
                raster::SetPixel(colour.get(), x, y, 0xFF0000);
        }
    raster::IconInfo info;
    info.hbmColor = colour.get();
    info.hbmMask = mask.get();
    return raster::UniqueIcon(raster::CreateIconIndirect(info));
}

class WriteIconFileTest : public SafeFileTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(WriteIconFileTest, ReplacesTheFileWithAnIconQtReads)
{
    const std::int32_t colours = GetParam();
    const raster::UniqueIcon icon = HalfTransparentIcon(32);
    const QString path = PathOf("picture.ico");
    WriteFile(path, QByteArray(10000, 'o'));
    EXPECT_TRUE(WriteIconFile(icon.get(), colours, path));
    EXPECT_EQ(QFileInfo(path).size(), colours == 16 ? 766 : 2238);

    QImageReader reader(path, "ico");
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(read.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(read.pixel(1, 16)), 0);
    EXPECT_EQ(read.pixel(30, 16), qRgb(255, 0, 0));
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("picture.ico") });
}

INSTANTIATE_TEST_SUITE_P(Colours, WriteIconFileTest, ::testing::Values(16, 256),
    [](const auto &test) { return "colours" + std::to_string(test.param); });

TEST_F(SafeFileTest, IconWithoutIconInformationSaysSoAndKeepsTheFile)
{
    std::vector<std::string> messages;
    MessageHandler previous
        = SetMessageHandler([&messages](const std::string &text) { messages.push_back(text); });
    const QString path = PathOf("kept.ico");
    WriteFile(path, m_old);
    const bool written = WriteIconFile(raster::HIcon::Null, 256, path);
    SetMessageHandler(std::move(previous));
    EXPECT_FALSE(written);
    EXPECT_EQ(messages, std::vector<std::string> { "ERROR - unable to retrive IconInfo" });
    EXPECT_EQ(ReadFile(path), m_old);
    EXPECT_EQ(FolderContents(), QStringList { QStringLiteral("kept.ico") });
}

} // namespace
} // namespace output
