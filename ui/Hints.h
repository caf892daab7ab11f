// Hint texts as the controls carry them: "tooltip|long text", with carriage returns as line
// breaks in the tooltip.
#pragma once

#include <QString>

class QWidget;

namespace ui {

// The tooltip part of a hint: the text before the first "|", each "\r" a new line.
QString ToolTipFromHint(const QString &hint);

// Gives `control` its own hint. Controls without one show their nearest parent's, because an
// unanswered tooltip request travels up to the parent.
void SetHint(QWidget *control, const QString &hint);

} // namespace ui
