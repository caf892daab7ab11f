#include "GroupBox.h"

#include <QMouseEvent>

GroupBox::GroupBox(const QString &title, QWidget *parent) : QGroupBox(title, parent) { }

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
