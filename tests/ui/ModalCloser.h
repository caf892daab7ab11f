// Answers the modal windows a test provokes: records what each showed and closes it, so that
// a handler that runs a modal loop returns.
#pragma once

#include <QMessageBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTimer>

#include <functional>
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
        QString defaultButton; // message boxes only
        QString escapeButton; // message boxes only
        QRect frame; // where the window was shown
        QRect screen; // the available area of its screen
    };

    // Given each modal window once it shows; returns true when it has closed the window
    // itself. Windows it leaves open are rejected.
    using Answer = std::function<bool(QWidget *modal)>;

    explicit ModalCloser(Answer answer = {});
    const std::vector<Seen> &SeenWindows() const { return m_seen; }

private:
    void Poll();

    Answer m_answer;
    QTimer m_timer;
    std::vector<Seen> m_seen;
};
