// The windows are laid out for a window font whose text is 13 pixels high; another text height
// scales every design position and size in proportion (but not the fonts, nor the pictures).
#pragma once

#include <QFont>
#include <QFontMetrics>

namespace ui {

class DesignScale
{
public:
    static constexpr int kDesignTextHeight = 13;

    // The scale for text in `font`.
    explicit DesignScale(const QFont &font) : DesignScale(QFontMetrics(font).height()) { }
    // A height of 0 or less, which no font has, keeps the design as it is.
    explicit DesignScale(int textHeight)
        : m_textHeight(textHeight > 0 ? textHeight : kDesignTextHeight)
    { }

    int TextHeight() const { return m_textHeight; }

    // `designValue` at this text height, rounded to the nearest pixel (the design height is odd,
    // so there is never a tie), negative values as their positive counterparts.
    int Scaled(int designValue) const
    {
        const long long product = static_cast<long long>(designValue) * m_textHeight;
        const long long half = product < 0 ? -(kDesignTextHeight / 2) : kDesignTextHeight / 2;
        return static_cast<int>((product + half) / kDesignTextHeight);
    }

private:
    int m_textHeight;
};

} // namespace ui
