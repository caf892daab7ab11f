// The windows are laid out for a window font whose text is 13 pixels high; another text height
// scales every design position and size in proportion (but not the fonts, nor the pictures).
#pragma once

#include "design/MainForm.h"

#include <QFont>
#include <QFontMetrics>

namespace ui {

class DesignScale
{
public:
    static constexpr int kDesignTextHeight = design::kDesignTextHeight;

    // The scale for text in `font`.
    explicit DesignScale(const QFont &font) : DesignScale(QFontMetrics(font).height()) { }
    explicit DesignScale(int textHeight) : m_textHeight(textHeight) { }

    int TextHeight() const { return m_textHeight; }

    // `designValue` at this text height, as design::Scaled rounds it (a height of 0 or less
    // keeps the design as it is).
    int Scaled(int designValue) const { return design::Scaled(designValue, m_textHeight); }

private:
    int m_textHeight;
};

} // namespace ui
