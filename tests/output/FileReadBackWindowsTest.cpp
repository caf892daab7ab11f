// Files written through the file layer under Windows, read back by Windows' own readers:
// LoadImageW from the file, then GetDIBits. The files stay in the folder that
// GLIMMERDECK_WINE_WRITTEN names, with a manifest and their expected pixels, for Pillow to read
// them as well (tests/output/check_wine_files_with_pil.py).
#include "output/FileOutput.h"

#include "SamplePicture.h"
#include "TempFolder.h"
#include "WindowsFiles.h"

#include "raster/Bitmap.h"
#include "raster/ColourTables.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

enum class Kind { Bitmap, Icon };

struct ReadBackCase
{
    Kind kind;
    std::int32_t width;
    std::int32_t height;
    int depth; // bits per pixel of a bitmap; 4 or 8 for a 16- or 256-colour icon
};

std::string Name(const ReadBackCase &c)
{
    const bool icon = c.kind == Kind::Icon;
    return (icon ? "icon" : "bitmap") + std::to_string(c.width) + "x" + std::to_string(c.height)
        + "_" + std::to_string(icon ? 1 << c.depth : c.depth) + (icon ? ".ico" : ".bmp");
}

std::uint32_t Opaque(raster::Rgb c)
{
    return 0xFF000000u | std::uint32_t { c.red } << 16 | std::uint32_t { c.green } << 8 | c.blue;
}

// Windows maps a colour to a table of 16 or 256 by its own halftone palette and rule, which this
// program does not hold: a colour of the 16 standard ones (in both tables) is the only one whose
// stored value is known beforehand. At 24 bits every colour is stored as it is.
bool KnownStored(raster::Rgb c, int depth)
{
    if (depth == 24)
        return true;
    const auto &table = raster::StandardColours16();
    return std::find(table.begin(), table.end(), c) != table.end();
}

raster::Rgb ToRgb(std::uint32_t argb)
{
    return { static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
        static_cast<std::uint8_t>(argb) };
}

// What a reader must find, 0xAARRGGBB from the top: a bitmap is the sample picture drawn over
// white; an icon is its colours where it is opaque enough, clear elsewhere. A pixel whose stored
// colour is not known beforehand is left out (nullopt).
std::vector<std::optional<std::uint32_t>> Expected(const ReadBackCase &c)
{
    std::vector<std::optional<std::uint32_t>> pixels;
    for (const auto argb : testsupport::SamplePicture(c.width, c.height)) {
        if (c.kind == Kind::Icon && argb >> 24 < 128) {
            pixels.emplace_back(0);
            continue;
        }
        const raster::Rgb colour = c.kind == Kind::Bitmap
            ? testsupport::DrawnOver(argb, raster::Rgb { 255, 255, 255 })
            : ToRgb(argb);
        if (KnownStored(colour, c.depth))
            pixels.emplace_back(Opaque(colour));
        else
            pixels.emplace_back(std::nullopt);
    }
    return pixels;
}

void Write(const ReadBackCase &c, const fs::path &path)
{
    if (c.kind == Kind::Icon) {
        const auto icon = testsupport::MakeSampleIcon(c.width, c.height);
        ASSERT_TRUE(output::WriteIconFile(icon.get(), 1 << c.depth, path));
        return;
    }
    raster::Bitmap bitmap;
    bitmap.SetPixelFormat(c.depth == 4 ? raster::PixelFormat::Bits4
            : c.depth == 8             ? raster::PixelFormat::Bits8
                                       : raster::PixelFormat::Bits24);
    bitmap.SetHeight(c.height);
    bitmap.SetWidth(c.width);
    const auto picture = testsupport::SamplePicture(c.width, c.height);
    bitmap.DrawArgb(picture.data(), c.width, c.height, c.width * 4);
    output::WriteBitmapFile(bitmap, path);
}

// For Pillow: the manifest line and NAME.WIDTHxHEIGHT.rgba (R, G, B, A bytes from the top): the
// known pixels, and where Windows' mapping decided, what Windows' own reader found.
void WriteExpected(
    const fs::path &folder, const ReadBackCase &c, const std::vector<std::uint32_t> &pixels)
{
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    std::ofstream rgba(folder / (Name(c) + "." + size + ".rgba"), std::ios::binary);
    for (const auto argb : pixels) {
        const char bytes[4] = { static_cast<char>(argb >> 16), static_cast<char>(argb >> 8),
            static_cast<char>(argb), static_cast<char>(argb >> 24) };
        rgba.write(bytes, 4);
    }
    std::ofstream(folder / "manifest.txt", std::ios::app)
        << Name(c) << ' ' << c.width << ' ' << c.height << '\n';
    ASSERT_TRUE(rgba.good());
}

class GdiObject
{
public:
    explicit GdiObject(HGDIOBJ object) : m_object(object) { }
    ~GdiObject()
    {
        if (m_object)
            ::DeleteObject(m_object);
    }
    GdiObject(const GdiObject &) = delete;
    GdiObject &operator=(const GdiObject &) = delete;
    HBITMAP Bitmap() const { return static_cast<HBITMAP>(m_object); }

private:
    HGDIOBJ m_object;
};

// The bitmap's pixels as GetDIBits gives them at 32 bits, rows from the top, 0x00RRGGBB.
std::optional<std::vector<std::uint32_t>> Pixels(
    HBITMAP bitmap, std::int32_t width, std::int32_t height)
{
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    const HDC screen = ::GetDC(nullptr);
    const int rows = ::GetDIBits(
        screen, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    ::ReleaseDC(nullptr, screen);
    if (rows != height)
        return std::nullopt;
    for (auto &pixel : pixels)
        pixel &= 0xFFFFFF;
    return pixels;
}

// The first known pixel where `read` (0x00RRGGBB) differs, or "".
std::string FirstDifference(const std::vector<std::uint32_t> &read,
    const std::vector<std::optional<std::uint32_t>> &expected, std::int32_t width)
{
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (expected[i] && *expected[i] >> 24 != 0 && read[i] != (*expected[i] & 0xFFFFFF))
            return "pixel (" + std::to_string(i % static_cast<std::size_t>(width)) + ", "
                + std::to_string(i / static_cast<std::size_t>(width)) + ")";
    return {};
}

// The expected pixels, each unknown one taken from what Windows read (opaque).
std::vector<std::uint32_t> Agreed(const std::vector<std::optional<std::uint32_t>> &expected,
    const std::vector<std::uint32_t> &read)
{
    std::vector<std::uint32_t> pixels;
    for (std::size_t i = 0; i < expected.size(); ++i)
        pixels.push_back(expected[i].value_or(0xFF000000u | read[i]));
    return pixels;
}

// Where the files go: the folder ctest names, or a scratch one.
class FileReadBackWindows : public ::testing::TestWithParam<ReadBackCase>
{
protected:
    static void SetUpTestSuite()
    {
        const std::wstring named = windowsfiles::Variable(L"GLIMMERDECK_WINE_WRITTEN");
        if (named.empty()) {
            s_scratch.emplace();
            s_folder = s_scratch->FolderPath();
            return;
        }
        s_folder = named;
        std::error_code error;
        fs::remove_all(s_folder, error);
        fs::create_directories(s_folder);
    }
    static void TearDownTestSuite() { s_scratch.reset(); }

    static inline std::optional<testsupport::TempFolder> s_scratch;
    static inline fs::path s_folder;
};

TEST_P(FileReadBackWindows, LoadImageReadsWhatWasWritten)
{
    const ReadBackCase &c = GetParam();
    const fs::path path = s_folder / Name(c);
    {
        std::ofstream(path, std::ios::binary) << std::string(10000, 'o'); // replaced whole
    }
    Write(c, path);
    const auto expected = Expected(c);
    const auto known = std::count_if(expected.begin(), expected.end(),
        [](const auto &pixel) { return pixel && *pixel >> 24 != 0; });
    ASSERT_GT(known, static_cast<long>(expected.size() / 8)) << "too few pixels to check";

    if (c.kind == Kind::Bitmap) {
        const GdiObject loaded(::LoadImageW(
            nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
        ASSERT_NE(loaded.Bitmap(), nullptr) << "LoadImageW refused " << Name(c);
        DIBSECTION section {};
        ASSERT_EQ(::GetObjectW(loaded.Bitmap(), sizeof section, &section), sizeof section);
        EXPECT_EQ(section.dsBm.bmWidth, c.width);
        EXPECT_EQ(section.dsBm.bmHeight, c.height);
        EXPECT_EQ(section.dsBmih.biBitCount, c.depth);
        const auto read = Pixels(loaded.Bitmap(), c.width, c.height);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(FirstDifference(*read, expected, c.width), "");
        WriteExpected(s_folder, c, Agreed(expected, *read));
        return;
    }
    const HICON icon = static_cast<HICON>(
        ::LoadImageW(nullptr, path.c_str(), IMAGE_ICON, c.width, c.height, LR_LOADFROMFILE));
    ASSERT_NE(icon, nullptr) << "LoadImageW refused " << Name(c);
    ICONINFO info {};
    const bool parts = ::GetIconInfo(icon, &info) != 0;
    ::DestroyIcon(icon);
    ASSERT_TRUE(parts);
    const GdiObject colour(info.hbmColor);
    const GdiObject mask(info.hbmMask);
    BITMAP described {};
    ASSERT_EQ(::GetObjectW(colour.Bitmap(), sizeof described, &described), sizeof described);
    EXPECT_EQ(described.bmWidth, c.width);
    EXPECT_EQ(described.bmHeight, c.height);
    const auto read = Pixels(colour.Bitmap(), c.width, c.height);
    const auto clear = Pixels(mask.Bitmap(), c.width, c.height);
    ASSERT_TRUE(read.has_value() && clear.has_value());
    EXPECT_EQ(FirstDifference(*read, expected, c.width), "");
    for (std::size_t i = 0; i < expected.size(); ++i)
        ASSERT_EQ((*clear)[i] != 0, expected[i] && *expected[i] == 0) << "mask at index " << i;
    WriteExpected(s_folder, c, Agreed(expected, *read));
}

INSTANTIATE_TEST_SUITE_P(Files, FileReadBackWindows,
    ::testing::Values(ReadBackCase { Kind::Bitmap, 32, 32, 4 },
        ReadBackCase { Kind::Bitmap, 32, 32, 8 }, ReadBackCase { Kind::Bitmap, 32, 32, 24 },
        ReadBackCase { Kind::Bitmap, 13, 7, 4 }, ReadBackCase { Kind::Bitmap, 13, 7, 8 },
        ReadBackCase { Kind::Bitmap, 13, 7, 24 }, ReadBackCase { Kind::Icon, 32, 32, 4 },
        ReadBackCase { Kind::Icon, 32, 32, 8 }, ReadBackCase { Kind::Icon, 16, 16, 4 },
        ReadBackCase { Kind::Icon, 16, 16, 8 }),
    [](const auto &test) {
        std::string name = Name(test.param);
        for (auto &c : name)
            if (c == '.')
                c = '_';
        return name;
    });

} // namespace
