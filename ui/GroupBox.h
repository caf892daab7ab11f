// A group box that reports a mouse click on itself (outside its child controls).
#pragma once

#include <QGroupBox>

class GroupBox final : public QGroupBox
{
    Q_OBJECT
public:
    explicit GroupBox(const QString &title, QWidget *parent = nullptr);

signals:
    void Click();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_leftPressed = false;
};
