// The paletted copies and draws find each colour's entry through a search of their own; it must
// answer exactly as the plain search over the table does, ties included.
#include "LeakGuard.h"

#include "raster/Gdi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <string>
#include <vector>

using namespace raster;
using testsupport::LeakCheckedParamTest;
using testsupport::LeakCheckedTest;

namespace {

constexpr std::int32_t kRowPixels = 4096;

Rgb FromArgb(std::uint32_t argb)
{
    return { static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
        static_cast<std::uint8_t>(argb) };
}

// Each colour's index in the copy at `bits` through `dc`, kRowPixels colours a row.
std::vector<int> CopiedIndexes(HDC dc, std::span<const std::uint32_t> colours, std::uint16_t bits)
{
    const auto rows = static_cast<std::int32_t>(colours.size() / kRowPixels);
    UniqueBitmap bitmap(CreateCompatibleBitmap(kRowPixels, rows));
    DrawArgb(bitmap.get(), colours.data(), kRowPixels, rows, kRowPixels * 4);
    std::vector<std::uint8_t> info(BitmapInfoHeader::kSize + 4 * 256);
    BitmapInfoHeader::Uncompressed(kRowPixels, -rows, bits)
        .Store(std::span(info).first<BitmapInfoHeader::kSize>());
    const auto stride = static_cast<std::size_t>(kRowPixels) * bits / 8;
    std::vector<std::uint8_t> out(stride * static_cast<std::size_t>(rows));
    EXPECT_EQ(
        GetDIBits(dc, bitmap.get(), 0, static_cast<std::uint32_t>(rows), out, info, kDibRgbColors),
        rows);
    std::vector<int> indexes;
    const auto perByte = 8 / bits;
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto byte = out[i / static_cast<std::size_t>(perByte)];
        const auto shift = 8 - bits * static_cast<int>(i % static_cast<std::size_t>(perByte) + 1);
        indexes.push_back((byte >> shift) & ((1 << bits) - 1));
    }
    return indexes;
}

// The first colour whose copied index differs from the plain search, or "" when none does.
std::string FirstMismatch(std::span<const Rgb> table, std::span<const std::uint32_t> colours,
    const std::vector<int> &indexes)
{
    for (std::size_t i = 0; i < colours.size(); ++i) {
        const auto c = FromArgb(colours[i]);
        const int expected = NearestIndex(table, c);
        if (indexes[i] != expected)
            return "colour " + std::to_string(c.red) + "," + std::to_string(c.green) + ","
                + std::to_string(c.blue) + ": " + std::to_string(indexes[i]) + " instead of "
                + std::to_string(expected);
    }
    return {};
}

std::vector<std::uint32_t> RandomColours(std::size_t count, std::mt19937 &random)
{
    std::vector<std::uint32_t> colours(count);
    for (auto &c : colours)
        c = 0xFF000000u | static_cast<std::uint32_t>(random() & 0xFFFFFF);
    return colours;
}

class NearestColourTest : public LeakCheckedTest
{
protected:
    UniqueDC dc { CreateCompatibleDC(HDC::Null) };
};

} // namespace

// Every one of the 2^24 colours against the halftone table. The sanitizer builds, many times
// slower, take every fifth red and green level (5 is prime to the search's cells of 8 levels).
TEST_F(NearestColourTest, HalftoneCopyMatchesThePlainSearchForEveryColour)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr std::uint32_t kStep = 5;
#else
    constexpr std::uint32_t kStep = 1;
#endif
    std::vector<std::uint32_t> colours;
    for (std::uint32_t red = 0; red < 256; red += kStep) {
        for (std::uint32_t green = 0; green < 256; green += kStep)
            for (std::uint32_t blue = 0; blue < 256; ++blue)
                colours.push_back(0xFF000000u | red << 16 | green << 8 | blue);
        if (colours.size() < kRowPixels * 64 && red + kStep < 256)
            continue;
        const auto indexes = CopiedIndexes(dc.get(), colours, 8);
        ASSERT_EQ(FirstMismatch(HalftoneColours(), colours, indexes), "");
        colours.clear();
    }
}

TEST_F(NearestColourTest, SixteenColourAndTwoColourCopiesMatchThePlainSearch)
{
    std::mt19937 random(16);
    const auto colours = RandomColours(kRowPixels * 64, random);
    EXPECT_EQ(FirstMismatch(StandardColours16(), colours, CopiedIndexes(dc.get(), colours, 4)), "");
    const std::vector<Rgb> blackWhite { { 0, 0, 0 }, { 255, 255, 255 } };
    EXPECT_EQ(FirstMismatch(blackWhite, colours, CopiedIndexes(dc.get(), colours, 1)), "");
}

// Palettes of any entries, with repeated entries and the black that pads a short palette to 256:
// ties everywhere, and the lowest index must win each.
TEST_F(NearestColourTest, SelectedPalettesMatchThePlainSearchTiesIncluded)
{
    std::mt19937 random(256);
    for (const std::size_t size :
        { std::size_t { 1 }, std::size_t { 7 }, std::size_t { 100 }, std::size_t { 256 } }) {
        std::vector<Rgb> entries;
        for (std::size_t i = 0; i < size; ++i) {
            if (i % 5 == 4)
                entries.push_back(entries[i / 2]); // a repeated entry
            else
                entries.push_back(FromArgb(static_cast<std::uint32_t>(random())));
        }
        UniquePalette palette(CreatePalette(entries));
        ASSERT_TRUE(palette);
        const HPalette old = SelectPalette(dc.get(), palette.get(), false);
        auto table = entries;
        table.resize(256); // the copy's table: the palette, then black
        const auto colours = RandomColours(kRowPixels * 16, random);
        EXPECT_EQ(FirstMismatch(table, colours, CopiedIndexes(dc.get(), colours, 8)), "")
            << size << " entries";
        SelectPalette(dc.get(), old, false);
    }
}

// Drawing into a paletted section maps each colour the same way.
TEST_F(NearestColourTest, DrawIntoAPalettedSectionMatchesThePlainSearch)
{
    std::mt19937 random(8);
    std::vector<Rgb> table;
    for (int i = 0; i < 256; ++i)
        table.push_back(
            i % 3 == 0 ? Rgb { 0, 0, 0 } : FromArgb(static_cast<std::uint32_t>(random())));
    const auto colours = RandomColours(kRowPixels * 16, random);
    const std::int32_t rows = 16;
    UniqueBitmap section(
        CreateDIBSection(BitmapInfoHeader::Uncompressed(kRowPixels, -rows, 8), table));
    ASSERT_TRUE(section);
    DrawArgb(section.get(), colours.data(), kRowPixels, rows, kRowPixels * 4);
    const auto bytes = PixelBytes(section.get());
    const std::vector<int> indexes(bytes.begin(), bytes.end());
    EXPECT_EQ(FirstMismatch(table, colours, indexes), "");
}
