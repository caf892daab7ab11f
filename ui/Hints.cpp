/*
 * Sets a control's tooltip from its hint, shown for the design's hint pause.
 */
#include "Hints.h"

#include "design/MainForm.h"

#include <QWidget>

namespace ui {

QString ToolTipFromHint(const QString &hint)
{
    // Without a "|", the whole hint is the tooltip.
    QString tip = hint.section(u'|', 0, 0);
    tip.replace(u'\r', u'\n');
    return tip;
}

void SetHint(QWidget *control, const QString &hint)
{
    control->setToolTip(ToolTipFromHint(hint));
    control->setToolTipDuration(design::kHintHidePauseMs);
}

} // namespace ui
