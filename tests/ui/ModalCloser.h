// Answers the modal windows a test provokes: records what each showed and closes it, so that
// a handler that runs a modal loop returns.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <vector>

class ModalCloser
{
public:
    struct Seen
    {
        QPointer<QWidget> window;
        QString className;
        QString caption;
        QString text; // message boxes only
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QStringList buttons; // message boxes only
    };

    ModalCloser();
    const std::vector<Seen> &SeenWindows() const { return m_seen; }

private:
    void Poll();

    QTimer m_timer;
    std::vector<Seen> m_seen;
};
