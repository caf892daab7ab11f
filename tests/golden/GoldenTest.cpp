// Every format's file of the fixture picture, byte for byte as kept in tests/golden: the 4-, 8-
// and 24-bit bitmaps and the 16- and 256-colour icons through the writers as the saves use them,
// the 32-bit bitmap and the full-colour icon through theirs. A changed colour table entry, header
// field or row order changes these bytes. The PNG image of the icon is fixture256.png, passed
// through as it is.
//
// GLIMMERDECK_UPDATE_GOLDEN=1 writes the files again from the program instead of comparing; read
// each with outside readers (Pillow, icotool -l, ImageMagick's identify, gdk-pixbuf through
// tests/support/read_with_gdk_pixbuf.py) before committing it.
#include "DibDifference.h"
#include "FixturePicture.h"
#include "LeakGuard.h"

#include "encoding/Bitmap32Writer.h"
#include "encoding/BitmapWriter.h"
#include "encoding/Icon32Writer.h"
#include "encoding/IconWriter.h"
#include "raster/Bitmap.h"
#include "raster/Gdi.h"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const std::string kGoldenFolder = GLIMMERDECK_GOLDEN_DIR;

Bytes ReadFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string &path, const Bytes &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(
        reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

// A save's bitmap: depth while empty, then height and width, the picture drawn through its alpha.
Bytes SavedBitmap(std::int32_t width, std::int32_t height, raster::PixelFormat format)
{
    const auto picture = testsupport::FixturePicture(width, height);
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetHeight(height);
    bitmap.SetWidth(width);
    bitmap.DrawArgb(picture.data(), width, height, width * 4);
    encoding::MemoryStream stream;
    encoding::WriteBitmap(bitmap, stream);
    return stream.Bytes();
}

// An icon saved as the image source makes it, at a colour request.
Bytes SavedIcon(std::int32_t width, std::int32_t height, std::int32_t colours)
{
    const auto picture = testsupport::FixturePicture(width, height);
    const raster::UniqueIcon icon(
        raster::CreateIconFromArgb(picture.data(), width, height, width * 4));
    encoding::MemoryStream stream;
    if (!encoding::SaveToStream(stream, icon.get(), colours))
        ADD_FAILURE() << "the icon was not written";
    return stream.Bytes();
}

Bytes Bitmap32(std::int32_t width, std::int32_t height)
{
    const auto picture = testsupport::FixturePicture(width, height);
    encoding::MemoryStream stream;
    encoding::WriteBitmap32(raster::ArgbView(picture, width, height), stream);
    return stream.Bytes();
}

// Sizes 1, 3, 5 and 7 as bitmaps and 256 as PNG, handed over out of order.
Bytes FullColourIcon()
{
    const auto png = ReadFile(kGoldenFolder + "/fixture256.png");
    EXPECT_FALSE(png.empty()) << "cannot read fixture256.png";
    constexpr std::array<std::int32_t, 4> kSizes { 7, 1, 5, 3 };
    std::vector<std::vector<std::uint32_t>> pictures;
    for (const auto size : kSizes)
        pictures.push_back(testsupport::FixturePicture(size, size));
    std::vector<encoding::IconImage> images { encoding::PngImage { 256, png } };
    for (std::size_t i = 0; i < kSizes.size(); ++i)
        images.emplace_back(raster::ArgbView(pictures[i], kSizes[i], kSizes[i]));
    encoding::MemoryStream stream;
    encoding::WriteIcon32(images, stream);
    return stream.Bytes();
}

struct Golden
{
    std::string file;
    std::function<Bytes()> make;
};

void PrintTo(const Golden &golden, std::ostream *out)
{
    *out << golden.file;
}

std::vector<Golden> Goldens()
{
    std::vector<Golden> goldens;
    struct Size
    {
        std::int32_t width, height;
    };
    for (const auto [w, h] : { Size { 5, 3 }, Size { 7, 4 } }) {
        const auto stem = "fixture" + std::to_string(w) + "x" + std::to_string(h);
        goldens.push_back({ stem + "_bmp4.bmp",
            [w, h] { return SavedBitmap(w, h, raster::PixelFormat::Bits4); } });
        goldens.push_back({ stem + "_bmp8.bmp",
            [w, h] { return SavedBitmap(w, h, raster::PixelFormat::Bits8); } });
        goldens.push_back({ stem + "_bmp24.bmp",
            [w, h] { return SavedBitmap(w, h, raster::PixelFormat::Bits24); } });
        goldens.push_back({ stem + "_bmp32.bmp", [w, h] { return Bitmap32(w, h); } });
        goldens.push_back({ stem + "_ico16.ico", [w, h] { return SavedIcon(w, h, 16); } });
        goldens.push_back({ stem + "_ico256.ico", [w, h] { return SavedIcon(w, h, 256); } });
    }
    goldens.push_back({ "fixture_sizes1-3-5-7-256.ico", FullColourIcon });
    return goldens;
}

class GoldenFiles : public testsupport::LeakCheckedParamTest<Golden>
{
};

bool Updating()
{
    const char *value = std::getenv("GLIMMERDECK_UPDATE_GOLDEN");
    return value && std::string(value) == "1";
}

} // namespace

TEST_P(GoldenFiles, AreWrittenByteForByte)
{
    const auto &golden = GetParam();
    const auto path = kGoldenFolder + "/" + golden.file;
    const Bytes made = golden.make();
    ASSERT_FALSE(made.empty());
    if (Updating()) {
        ASSERT_TRUE(WriteFile(path, made)) << "cannot write " << path;
        std::cout << "wrote " << path << " (" << made.size() << " bytes)\n";
    }
    const Bytes kept = ReadFile(path);
    ASSERT_FALSE(kept.empty()) << "no golden file " << path
                               << " (GLIMMERDECK_UPDATE_GOLDEN=1 writes it)";
    if (made == kept)
        return;
    std::size_t at = 0;
    while (at < made.size() && at < kept.size() && made[at] == kept[at])
        ++at;
    ADD_FAILURE() << golden.file << ": " << made.size() << " bytes written, " << kept.size()
                  << " kept; the first difference is at byte " << at << "; "
                  << testsupport::Describe(testsupport::CompareDibFiles(made, kept));
}

INSTANTIATE_TEST_SUITE_P(
    Fixture, GoldenFiles, ::testing::ValuesIn(Goldens()), [](const auto &test) {
        std::string name = test.param.file;
        for (auto &c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });
