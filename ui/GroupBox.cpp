#include "GroupBox.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace {

// The caption starts this far in, with this much room on each side where it interrupts the
// top line.
constexpr int kCaptionIndent = 8;
constexpr int kCaptionGap = 2;

} // namespace

GroupBox::GroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent) { }

void GroupBox::paintEvent(QPaintEvent *)
{
    // An etched frame whose top line runs through the middle of the caption, as on the desktop
    // the layout was drawn for: the controls are placed just below the caption, where the
    // styles' own group boxes start their frames and would cross them.
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect caption(kCaptionIndent, 0, metrics.horizontalAdvance(title()), metrics.height());
    const QRect frame = rect().adjusted(0, caption.center().y(), 0, 0);

    painter.save();
    if (!title().isEmpty())
        painter.setClipRegion(QRegion(rect()) - caption.adjusted(-kCaptionGap, 0, kCaptionGap, 0));
    qDrawShadeRect(&painter, frame, palette(), true, 1, 0);
    painter.restore();

    style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
        palette(), isEnabled(), title(), QPalette::WindowText);
}

void GroupBox::mousePressEvent(QMouseEvent *event)
{
    QGroupBox::mousePressEvent(event);
    if (event->button() == Qt::LeftButton) {
        m_leftPressed = true;
        // Keep the release coming here even though a plain group box ignores presses.
        event->accept();
    }
}

void GroupBox::mouseReleaseEvent(QMouseEvent *event)
{
    QGroupBox::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || !m_leftPressed)
        return;
    m_leftPressed = false;
    event->accept();
    if (rect().contains(event->position().toPoint()))
        emit Click();
}
