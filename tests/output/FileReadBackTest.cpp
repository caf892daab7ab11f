// Files written through the file layer, read back by Qt's own BMP and ICO readers.
#include "output/FileOutput.h"

#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include "TempFolder.h"

#include <QImage>
#include <QImageReader>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace output {
namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;
using testsupport::WriteBytes;

// Tests write into the TempFolder's folder, and FolderContents checks that the written file is all
// it holds.
class FileReadBackTest : public ::testing::Test, protected testsupport::TempFolder
{
};

// --- bitmap files, read back by Qt's own BMP reader ---------------------------------------

struct BitmapFileCase
{
    raster::PixelFormat format;
    int size;
    // The exact length the file must have after writing.
    std::uintmax_t fileSize;
};

// "size32_bpp4"
std::string Name(const BitmapFileCase &c)
{
    // "device" covers any other format, which no case here uses.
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

class WriteBitmapFileTest : public FileReadBackTest,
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
    // Drawn with the QImage's own line length as the stride; the right half keeps the fill.
    bitmap.DrawArgb(reinterpret_cast<const std::uint32_t *>(picture.constBits()), picture.width(),
        picture.height(), static_cast<std::int32_t>(picture.bytesPerLine()));

    const fs::path path = PathOf("picture.bmp");
    WriteBytes(path, std::string(10000, 'o')); // replaced, length and all
    WriteBitmapFile(bitmap, path);
    // The file is shorter than the 10000 bytes written first, so the old content was truncated,
    // not overwritten in place.
    EXPECT_EQ(fs::file_size(path), c.fileSize);

    QImageReader reader(QString::fromStdString(path.native()), "bmp");
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(read.size(), QSize(c.size, c.size));
    EXPECT_EQ(read.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(read.pixel(c.size - 1, c.size - 1), qRgb(255, 255, 255));
    // x = size / 2 - 1 is the last red column: 15 for size 32.
    EXPECT_EQ(read.pixel(c.size / 2 - 1, c.size / 2), qRgb(255, 0, 0));
    // No temporary or backup file is left beside the picture.
    EXPECT_EQ(FolderContents(), Names { "picture.bmp" });
}

// fileSize is the 14 + 40 header bytes, plus the colour table, plus rows padded to 4 bytes. At 4
// bits and 32 pixels: 54 + 16 * 4 + 32 rows * 16 = 630. At 24 bits: 54 + 32 * 96 = 3126.
INSTANTIATE_TEST_SUITE_P(Depths, WriteBitmapFileTest,
    ::testing::Values(BitmapFileCase { raster::PixelFormat::Bits4, 32, 630 },
        BitmapFileCase { raster::PixelFormat::Bits8, 32, 2102 },
        BitmapFileCase { raster::PixelFormat::Bits24, 32, 3126 },
        BitmapFileCase { raster::PixelFormat::Bits4, 16, 246 },
        BitmapFileCase { raster::PixelFormat::Bits8, 16, 1334 },
        BitmapFileCase { raster::PixelFormat::Bits24, 16, 822 }),
    [](const auto &test) { return Name(test.param); });

// --- icon files, read back by Qt's own ICO reader ------------------------------------------

// A red square of `size` pixels, its left half transparent in the mask.
raster::UniqueIcon HalfTransparentIcon(std::int32_t size)
{
    raster::UniqueBitmap colour(raster::CreateCompatibleBitmap(size, size));
    raster::UniqueBitmap mask(raster::CreateBitmap(size, size, 1, 1));
    for (std::int32_t y = 0; y < size; ++y)
        for (std::int32_t x = 0; x < size; ++x) {
            // The mask's left half is set white and is read back as transparent. The colour
            // bitmap's right half is set, and is read back red at (30, 16).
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

class WriteIconFileTest : public FileReadBackTest, public ::testing::WithParamInterface<int>
{
};

TEST_P(WriteIconFileTest, ReplacesTheFileWithAnIconQtReads)
{
    const std::int32_t colours = GetParam();
    const raster::UniqueIcon icon = HalfTransparentIcon(32);
    const fs::path path = PathOf("picture.ico");
    WriteBytes(path, std::string(10000, 'o'));
    EXPECT_TRUE(WriteIconFile(icon.get(), colours, path));
    // The file holds a 6-byte header, a 16-byte entry, a 40-byte info header, the colour table, 32
    // rows of colour and a mask of 4 bytes a row. That gives 22 + 40 + 64 + 512 + 128 = 766 at 16
    // colours, and 22 + 40 + 1024 + 1024 + 128 = 2238 at 256.
    EXPECT_EQ(fs::file_size(path), colours == 16 ? 766U : 2238U);

    QImageReader reader(QString::fromStdString(path.native()), "ico");
    const QImage read = reader.read();
    ASSERT_FALSE(read.isNull()) << reader.errorString().toStdString();
    ASSERT_EQ(read.size(), QSize(32, 32));
    // x = 1 lies in the masked half, so its alpha must be 0.
    EXPECT_EQ(qAlpha(read.pixel(1, 16)), 0);
    EXPECT_EQ(read.pixel(30, 16), qRgb(255, 0, 0));
    EXPECT_EQ(FolderContents(), Names { "picture.ico" });
}

INSTANTIATE_TEST_SUITE_P(Colours, WriteIconFileTest, ::testing::Values(16, 256),
    [](const auto &test) { return "colours" + std::to_string(test.param); });

} // namespace
} // namespace output
