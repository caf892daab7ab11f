// The main window as designed: the window's own settings and one row per control, parents
// before their children. Positions are relative to the parent's client area, in pixels at the
// design text height; a face scales them with Scaled() for another text height.
#pragma once

#include <array>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace design {

enum class Kind {
    Panel, // a container with a bevel
    ListView,
    StatusBar,
    Label,
    Image, // shows a picture from its top-left corner
    GroupBox,
    RadioButton,
    SpeedButton, // flat, glyph above caption, never takes the focus
};

enum class Bevel { None, Raised, Lowered };

// How a control follows its parent's size.
enum class Align { None, Top, Bottom, Client };

struct Control
{
    std::string_view name;
    Kind kind;
    std::string_view parent; // "Form1": the window itself
    int left;
    int top;
    int width;
    int height;
    std::string_view text = {}; // caption; "&" marks the mnemonic
    std::optional<int> tabOrder = {}; // within the parent; none: never in the tab order
    std::string_view hint = {}; // "tooltip|long text"; empty: the parent's (radio buttons) or none
    Align align = Align::None;
    Bevel bevel = Bevel::None;
    bool checked = false; // radio buttons
    std::string_view glyph = {}; // speed buttons: the bitmap resource's name
    int glyphSpacing = 0; // speed buttons: pixels between glyph and caption
};

inline constexpr std::string_view kFormName = "Form1";
inline constexpr std::string_view kCaption = "GlimmerDeck  (ver1.00)";
inline constexpr int kLeft = 194;
inline constexpr int kTop = 104;
inline constexpr int kClientWidth = 551;
inline constexpr int kClientHeight = 385;
inline constexpr std::string_view kFontName = "MS Sans Serif";
inline constexpr int kFontPixelHeight = 11; // 8 points at 96 dots per inch
// The text height of the window's font that the layout was designed for.
inline constexpr int kDesignTextHeight = 13;
// Tooltips: the mouse rests this long before one opens, and it closes this long after.
inline constexpr int kHintPauseMs = 500;
inline constexpr int kHintHidePauseMs = 2500;

// `designValue` at another text height, rounded to the nearest pixel (the design height is odd,
// so there is never a tie), negative values as their positive counterparts. A height of 0 or
// less, which no font has, keeps the design as it is.
constexpr int Scaled(int designValue, int textHeight)
{
    if (textHeight <= 0)
        return designValue;
    const long long product = static_cast<long long>(designValue) * textHeight;
    const long long half = product < 0 ? -(kDesignTextHeight / 2) : kDesignTextHeight / 2;
    return static_cast<int>((product + half) / kDesignTextHeight);
}

// The tooltip part of a hint: the text before the first "|".
constexpr std::string_view ToolTipPart(std::string_view hint)
{
    return hint.substr(0, hint.find('|'));
}

inline constexpr std::array kControls {
    Control { .name = "ListView1",
        .kind = Kind::ListView,
        .parent = "Form1",
        .left = 0,
        .top = 85,
        .width = 551,
        .height = 281,
        .tabOrder = 0,
        .hint = "LeftClick   -  to slect image \rRightClick -  to show AboutDlg |",
        .align = Align::Client },
    Control { .name = "Panel1",
        .kind = Kind::Panel,
        .parent = "Form1",
        .left = 0,
        .top = 0,
        .width = 551,
        .height = 85,
        .tabOrder = 1,
        .align = Align::Top,
        .bevel = Bevel::Raised },
    Control { .name = "StatusBar1",
        .kind = Kind::StatusBar,
        .parent = "Form1",
        .left = 0,
        .top = 366,
        .width = 551,
        .height = 19,
        .align = Align::Bottom },
    Control { .name = "Label1",
        .kind = Kind::Label,
        .parent = "Panel1",
        .left = 8,
        .top = 28,
        .width = 45,
        .height = 29,
        .text = "Selected Image ->" },
    Control { .name = "Panel2",
        .kind = Kind::Panel,
        .parent = "Panel1",
        .left = 56,
        .top = 22,
        .width = 38,
        .height = 38,
        .tabOrder = 2,
        .bevel = Bevel::Lowered },
    Control { .name = "Image1",
        .kind = Kind::Image,
        .parent = "Panel2",
        .left = 1,
        .top = 1,
        .width = 36,
        .height = 36,
        .align = Align::Client },
    Control { .name = "GroupBox1",
        .kind = Kind::GroupBox,
        .parent = "Panel1",
        .left = 120,
        .top = 8,
        .width = 85,
        .height = 65,
        .text = "Image Size",
        .tabOrder = 0,
        .hint = "Select the size of images|" },
    Control { .name = "RBtnLargeIcon",
        .kind = Kind::RadioButton,
        .parent = "GroupBox1",
        .left = 16,
        .top = 20,
        .width = 57,
        .height = 17,
        .text = "Large",
        .tabOrder = 0,
        .checked = true },
    Control { .name = "RBtnSmallIcon",
        .kind = Kind::RadioButton,
        .parent = "GroupBox1",
        .left = 16,
        .top = 40,
        .width = 53,
        .height = 17,
        .text = "Small",
        .tabOrder = 1 },
    Control { .name = "GroupBox2",
        .kind = Kind::GroupBox,
        .parent = "Panel1",
        .left = 216,
        .top = 8,
        .width = 97,
        .height = 65,
        .text = "Color Depth",
        .tabOrder = 1,
        .hint = "Select color depth for the \rbitmap/icon file to be saved|" },
    Control { .name = "RBtn4bit",
        .kind = Kind::RadioButton,
        .parent = "GroupBox2",
        .left = 12,
        .top = 12,
        .width = 65,
        .height = 17,
        .text = "16-color",
        .tabOrder = 0 },
    Control { .name = "RBtn8bit",
        .kind = Kind::RadioButton,
        .parent = "GroupBox2",
        .left = 12,
        .top = 28,
        .width = 69,
        .height = 17,
        .text = "256-color",
        .tabOrder = 1,
        .checked = true },
    Control { .name = "RBtn24bit",
        .kind = Kind::RadioButton,
        .parent = "GroupBox2",
        .left = 12,
        .top = 44,
        .width = 69,
        .height = 17,
        .text = "High color",
        .tabOrder = 2 },
    Control { .name = "SBtnSaveBmp",
        .kind = Kind::SpeedButton,
        .parent = "Panel1",
        .left = 324,
        .top = 14,
        .width = 71,
        .height = 59,
        .text = "Save as BMP",
        .hint = "Save the selected image \rto a bitmap file (in 16, 256\ror High Color)|",
        .glyph = "SAVEBMP",
        .glyphSpacing = 2 },
    Control { .name = "SBtnSaveIcon",
        .kind = Kind::SpeedButton,
        .parent = "Panel1",
        .left = 396,
        .top = 14,
        .width = 71,
        .height = 59,
        .text = "Save sa ICO",
        .hint = "Save the selected image \rto an icon file \r(in 16- or 256-Color)|",
        .glyph = "SAVEICO",
        .glyphSpacing = 2 },
    Control { .name = "SBtnReload",
        .kind = Kind::SpeedButton,
        .parent = "Panel1",
        .left = 468,
        .top = 14,
        .width = 71,
        .height = 59,
        .text = "&Reload",
        .hint = "Reload system images|",
        .glyph = "RELOAD",
        .glyphSpacing = 6 },
};

// The row of control `name`; a name not in the table is a programming error.
constexpr const Control &Find(std::string_view name)
{
    for (const Control &control : kControls) {
        if (control.name == name)
            return control;
    }
    throw std::out_of_range("no control of that name in the design");
}

} // namespace design
