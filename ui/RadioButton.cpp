/*
 * A radio button whose whole rectangle, caption included, answers a click.
 */
#include "RadioButton.h"

RadioButton::RadioButton(const QString &caption, QWidget *parent)
    : QRadioButton(caption, parent) { }

bool RadioButton::hitButton(const QPoint &position) const
{
    return rect().contains(position);
}
