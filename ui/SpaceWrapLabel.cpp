#include "SpaceWrapLabel.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <QStyle>

#include <utility>

namespace {

// A line may run this far past the label and lose that much of its last glyph's edge rather
// than drop its last word onto a line the label has no room for ("Image ->" in a condensed
// face is one pixel wider than the design's label).
constexpr int kWrapTolerance = 1;

} // namespace

void SpaceWrapLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const QRect area = contentsRect();
    const QFontMetrics metrics(font());
    QStringList lines;
    QString line;
    for (const QString &word : text().split(u' ')) {
        QString wider = line.isEmpty() ? word : line + u' ' + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(wider) > area.width() + kWrapTolerance) {
            lines.append(line);
            line = word;
        } else {
            line = std::move(wider);
        }
    }
    lines.append(line);

    QPainter painter(this);
    int top = area.top();
    for (const QString &text : std::as_const(lines)) {
        const QRect lineArea(area.left(), top, area.width(), metrics.height());
        style()->drawItemText(&painter, lineArea, Qt::AlignLeft | Qt::AlignTop, palette(),
            isEnabled(), text, foregroundRole());
        top += metrics.lineSpacing();
    }
}
