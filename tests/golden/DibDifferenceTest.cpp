// The golden comparison's account of a difference, on golden files changed by one byte.
#include "DibDifference.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Golden(const std::string &file)
{
    std::ifstream in(std::string(GLIMMERDECK_GOLDEN_DIR) + "/" + file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ChangeCase
{
    std::string name;
    std::string file;
    std::size_t at; // the byte flipped; past the end: one byte appended
    std::uint8_t flip;
    testsupport::DibDifference expected;
};

void PrintTo(const ChangeCase &c, std::ostream *out)
{
    *out << c.name;
}

class DibDifferences : public ::testing::TestWithParam<ChangeCase>
{
};

TEST_P(DibDifferences, AreCountedByPartAndPixel)
{
    const auto &c = GetParam();
    const auto kept = Golden(c.file);
    ASSERT_FALSE(kept.empty()) << c.file;
    auto made = kept;
    if (c.at < made.size())
        made[c.at] ^= c.flip;
    else
        made.push_back(c.flip);
    const auto found = testsupport::CompareDibFiles(made, kept);
    const auto &e = c.expected;
    EXPECT_EQ(found.readable, e.readable);
    EXPECT_EQ(found.headerBytes, e.headerBytes);
    EXPECT_EQ(found.tableBytes, e.tableBytes);
    EXPECT_EQ(found.rowBytes, e.rowBytes);
    EXPECT_EQ(found.maskBytes, e.maskBytes);
    EXPECT_EQ(found.pixels, e.pixels);
    EXPECT_EQ(found.pixelsShownOtherwise, e.pixelsShownOtherwise);
    EXPECT_EQ(found.indexesOtherwise, e.indexesOtherwise);
}

// The 5 x 3 files: the 8-bit bitmap's rows start at 1078, 8 bytes a row; the 16-colour icon's
// table at 62 (entry 6 the colour of two pixels), its rows at 126 and its mask at 138.
INSTANTIATE_TEST_SUITE_P(Changes, DibDifferences,
    ::testing::Values(
        ChangeCase { "Unchanged", "fixture5x3_bmp8.bmp", 0, 0, { true, 0, 0, 0, 0, 15, 0, 0 } },
        ChangeCase {
            "PixelsPerMetre", "fixture5x3_bmp8.bmp", 38, 1, { true, 1, 0, 0, 0, 15, 0, 0 } },
        ChangeCase { "RowIndex", "fixture5x3_bmp8.bmp", 1078, 1, { true, 0, 0, 1, 0, 15, 1, 1 } },
        ChangeCase {
            "RowPadding", "fixture5x3_bmp8.bmp", 1078 + 6, 1, { true, 0, 0, 1, 0, 15, 0, 0 } },
        ChangeCase { "IconTableEntry", "fixture5x3_ico16.ico", 62 + 4 * 6, 0xFF,
            { true, 0, 1, 0, 0, 15, 2, 0 } },
        ChangeCase {
            "IconMask", "fixture5x3_ico16.ico", 138, 0x80, { true, 0, 0, 0, 1, 15, 1, 0 } },
        ChangeCase { "Longer", "fixture5x3_bmp24.bmp", 200, 0, { false, 1, 0, 0, 0, 0, 0, 0 } }),
    [](const auto &test) { return test.param.name; });

} // namespace
