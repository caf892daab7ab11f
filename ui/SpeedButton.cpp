/*
 * Draws a flat tool button itself. The style paints only the frame; the glyph and caption are then
 * centred as one block with the chosen gap between them, shifted one pixel when pressed or
 * checked. SetGlyph and SetSpacing store their value and schedule a repaint.
 */
#include "SpeedButton.h"

#include "shell/PictureFile.h"

#include <QBitmap>
#include <QImage>
#include <QStyleOptionToolButton>
#include <QStylePainter>

SpeedButton::SpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setFocusPolicy(Qt::NoFocus);
}

QPixmap SpeedButton::LoadGlyph(const QString &resource)
{
    QPixmap glyph = QPixmap::fromImage(shell::ReadNamedPicture(resource));
    if (glyph.isNull())
        return {};
    // The bottom-left pixel's colour is taken as the background, and every pixel of that colour
    // becomes transparent.
    const QColor transparent = glyph.toImage().pixelColor(0, glyph.height() - 1);
    glyph.setMask(glyph.createMaskFromColor(transparent, Qt::MaskInColor));
    return glyph;
}

void SpeedButton::SetGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    update();
}

void SpeedButton::SetSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

void SpeedButton::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionToolButton option;
    initStyleOption(&option);

    // The style draws the flat frame only; glyph and caption are laid out here so that the
    // gap between them is ours.
    QStyleOptionToolButton frame = option;
    frame.text.clear();
    frame.icon = QIcon();
    painter.drawComplexControl(QStyle::CC_ToolButton, frame);

    const QSize glyphSize = m_glyph.isNull() ? QSize() : m_glyph.deviceIndependentSize().toSize();
    const int textHeight = fontMetrics().height();
    // Without a glyph there is no gap, so the caption alone is centred.
    const int gap = m_glyph.isNull() ? 0 : m_spacing;
    // For a 60-pixel-high button with a 32-pixel glyph, gap 4 and 16-pixel text, the block is 52
    // high and starts at (60 - 52) / 2 = 4.
    const int block = glyphSize.height() + gap + textHeight;
    int top = (height() - block) / 2;
    int shift = 0;
    if (option.state & (QStyle::State_Sunken | QStyle::State_On))
        shift = 1;
    top += shift;

    if (!m_glyph.isNull())
        painter.drawPixmap((width() - glyphSize.width()) / 2 + shift, top, m_glyph);

    int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    // Whether the mnemonic's underline is drawn follows the style's hint.
    flags |= style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this) ? Qt::TextShowMnemonic
                                                                             : Qt::TextHideMnemonic;
    const QRect textRect(shift, top + glyphSize.height() + gap, width(), textHeight);
    style()->drawItemText(
        &painter, textRect, flags, palette(), isEnabled(), text(), QPalette::ButtonText);
}
