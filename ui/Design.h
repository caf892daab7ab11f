// The main window's design table as the Qt window reads it.
#pragma once

#include "design/MainForm.h"

#include <QString>

#include <string_view>
#include <vector>

namespace ui {

// A text of the design as Qt holds it.
QString FromDesign(std::string_view text);

// The Qt resource of a speed button's glyph.
QString GlyphResource(std::string_view glyph);

// The controls that have a place in the tab order, each parent's children by that order and
// each control's own children right after it.
std::vector<const design::Control *> InTabOrder();

} // namespace ui
