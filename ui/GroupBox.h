// A group box that reports a mouse click on itself (outside its child controls), framed with
// its top line through the middle of its caption.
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
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool m_leftPressed = false;
};
