// The table of formats: each row's name, extension and recipe, and the rows the window's save
// buttons write for each depth choice.
#include "formats/Formats.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using formats::Button;
using formats::Format;
using formats::Recipe;
using raster::PixelFormat;

// One row expected in formats::All(): its fields, and what the Takes predicates derive from them.
struct RowCase
{
    const char *name;
    const char *extension;
    Recipe recipe;
    PixelFormat pixels;
    // A colour count only for the ico16 and ico256 rows; 0 elsewhere.
    int colours;
    bool size; // --size
    bool small; // --small
    bool sizes; // --sizes
};

void PrintTo(const RowCase &c, std::ostream *out)
{
    *out << c.name;
}

class FormatRows : public ::testing::TestWithParam<RowCase>
{
};

// Looks a row up by name, then compares every stored field and every option the row takes.
TEST_P(FormatRows, SayHowTheFileIsMade)
{
    const RowCase &c = GetParam();
    const Format *row = formats::Find(c.name);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->name, c.name);
    EXPECT_EQ(row->extension, c.extension);
    EXPECT_EQ(row->recipe, c.recipe);
    EXPECT_EQ(row->pixels, c.pixels);
    EXPECT_EQ(row->colours, c.colours);
    EXPECT_EQ(formats::TakesSize(*row), c.size);
    EXPECT_EQ(formats::TakesSmall(*row), c.small);
    EXPECT_EQ(formats::TakesSizes(*row), c.sizes);
    // Every row has some help text.
    EXPECT_FALSE(row->help.empty());
}

// Only the "ico" row takes --sizes, and it takes neither --size nor --small; icon rows never take
// --small.
INSTANTIATE_TEST_SUITE_P(Table, FormatRows,
    ::testing::Values(
        RowCase { "bmp4", ".bmp", Recipe::Bitmap, PixelFormat::Bits4, 0, true, true, false },
        RowCase { "bmp8", ".bmp", Recipe::Bitmap, PixelFormat::Bits8, 0, true, true, false },
        RowCase { "bmp24", ".bmp", Recipe::Bitmap, PixelFormat::Bits24, 0, true, true, false },
        RowCase { "ico16", ".ico", Recipe::Icon, PixelFormat::Device, 16, true, false, false },
        RowCase { "ico256", ".ico", Recipe::Icon, PixelFormat::Device, 256, true, false, false },
        RowCase { "bmp32", ".bmp", Recipe::Bitmap32, PixelFormat::Device, 0, true, true, false },
        RowCase { "png", ".png", Recipe::Png, PixelFormat::Device, 0, true, true, false },
        RowCase { "ico", ".ico", Recipe::IconSizes, PixelFormat::Device, 0, false, false, true }),
    [](const auto &test) { return std::string(test.param.name); });

TEST(FormatTable, HoldsEachNameOnceInTheOrderTheHelpShows)
{
    std::vector<std::string> names;
    // All() is read in its own order, which is the order Names() lists.
    for (const Format &row : formats::All())
        names.emplace_back(row.name);
    EXPECT_EQ(names,
        (std::vector<std::string> {
            "bmp4", "bmp8", "bmp24", "ico16", "ico256", "bmp32", "png", "ico" }));
    // Names are joined with commas, and "or" goes before the last.
    EXPECT_EQ(formats::Names(), "bmp4, bmp8, bmp24, ico16, ico256, bmp32, png or ico");
    EXPECT_EQ(formats::Find("gif"), nullptr);
    // Lookup is case-sensitive.
    EXPECT_EQ(formats::Find("ICO"), nullptr);
    EXPECT_EQ(formats::Find(""), nullptr);
    // The sizes the "ico" row writes when no --sizes is given.
    EXPECT_EQ(formats::DefaultSizes(), (std::vector<int> { 16, 24, 32, 48, 256 }));
}

// A save button and depth choice, and the row they should pick.
struct ButtonCase
{
    Button button;
    int bits; // the depth choice
    const char *row; // null: none
};

void PrintTo(const ButtonCase &c, std::ostream *out)
{
    *out << static_cast<int>(c.button) << "/" << c.bits;
}

class WindowChoices : public ::testing::TestWithParam<ButtonCase>
{
};

// "Save as BMP" at 16 colours, 256 colours or 24 bits; "Save sa ICO" at 16 colours, or 256 for
// both "256-color" and "High color"; no row without a depth choice.
TEST_P(WindowChoices, AreRowsOfTheTable)
{
    const ButtonCase &c = GetParam();
    // ForButton returns null where no row fits the button and depth.
    const Format *row = formats::ForButton(c.button, c.bits);
    if (!c.row) {
        EXPECT_EQ(row, nullptr);
        return;
    }
    ASSERT_NE(row, nullptr);
    // The very row that Find returns, not an equal copy.
    EXPECT_EQ(row, formats::Find(c.row));
    // The chosen row names the same button it was chosen for.
    EXPECT_EQ(row->button, c.button);
}

// Icon at 24 bits falls back to ico256; a negative depth, Bitmap at 32, Icon at 0 and Button::None
// pick no row.
INSTANTIATE_TEST_SUITE_P(Table, WindowChoices,
    ::testing::Values(ButtonCase { Button::Bitmap, 4, "bmp4" },
        ButtonCase { Button::Bitmap, 8, "bmp8" }, ButtonCase { Button::Bitmap, 24, "bmp24" },
        ButtonCase { Button::Icon, 4, "ico16" }, ButtonCase { Button::Icon, 8, "ico256" },
        ButtonCase { Button::Icon, 24, "ico256" }, ButtonCase { Button::Bitmap, -1, nullptr },
        ButtonCase { Button::Icon, -1, nullptr }, ButtonCase { Button::Bitmap, 32, nullptr },
        ButtonCase { Button::Icon, 0, nullptr }, ButtonCase { Button::None, 0, nullptr }),
    [](const auto &test) {
        // Names such as "Icon24", or "BitmapNone" for the negative depth.
        const Button button = test.param.button;
        return std::string(button == Button::Bitmap ? "Bitmap"
                       : button == Button::Icon     ? "Icon"
                                                    : "NoButton")
            + (test.param.bits < 0 ? std::string("None") : std::to_string(test.param.bits));
    });

} // namespace
