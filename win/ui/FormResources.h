// What the main window owns besides its windows, and the way from a design row's name to the
// control it became.
#pragma once

#include "Controls.h"
#include "winui/MainWindow.h"

#include "output/FileOutput.h"

#include <array>
#include <string_view>
#include <utility>

namespace winui {

struct TForm1::Resources
{
    FontHandle font;
    controls::Picture preview;
    output::MessageHandler previousMessages;
};

// The member holding the control of the design's row `name`; null for another name.
inline HWND *MemberOf(TForm1 &form, std::string_view name)
{
    static constexpr std::array<std::pair<std::string_view, HWND TForm1::*>, 16> members { {
        { "ListView1", &TForm1::ListView1 },
        { "Panel1", &TForm1::Panel1 },
        { "StatusBar1", &TForm1::StatusBar1 },
        { "SBtnSaveBmp", &TForm1::SBtnSaveBmp },
        { "Label1", &TForm1::Label1 },
        { "SBtnReload", &TForm1::SBtnReload },
        { "GroupBox1", &TForm1::GroupBox1 },
        { "RBtnLargeIcon", &TForm1::RBtnLargeIcon },
        { "RBtnSmallIcon", &TForm1::RBtnSmallIcon },
        { "GroupBox2", &TForm1::GroupBox2 },
        { "RBtn4bit", &TForm1::RBtn4bit },
        { "RBtn8bit", &TForm1::RBtn8bit },
        { "SBtnSaveIcon", &TForm1::SBtnSaveIcon },
        { "Panel2", &TForm1::Panel2 },
        { "Image1", &TForm1::Image1 },
        { "RBtn24bit", &TForm1::RBtn24bit },
    } };
    for (const auto &[memberName, member] : members) {
        if (memberName == name)
            return &(form.*member);
    }
    return nullptr;
}

} // namespace winui
