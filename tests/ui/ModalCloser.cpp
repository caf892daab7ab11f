/*
 * Polls every 5 ms for the application's active modal widget; since a QTimer also fires inside a
 * modal's own event loop, each shown modal is recorded into SeenWindows and then handed to the
 * Answer or rejected, which lets the blocked handler return.
 */
#include "ModalCloser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScreen>

#include <utility>

ModalCloser::ModalCloser(Answer answer) : m_answer(std::move(answer))
{
    m_timer.setInterval(5);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { Poll(); });
    m_timer.start();
}

void ModalCloser::Poll()
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible())
        return;
    Seen seen;
    seen.window = modal;
    seen.className = QString::fromLatin1(modal->metaObject()->className());
    seen.caption = modal->windowTitle();
    seen.frame = modal->frameGeometry();
    if (const QScreen *screen = modal->screen())
        seen.screen = screen->availableGeometry();
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(button->text());
        if (QPushButton *button = box->defaultButton())
            seen.defaultButton = button->text();
        if (QAbstractButton *button = box->escapeButton())
            seen.escapeButton = button->text();
    }
    m_seen.push_back(seen);
    // Recorded before the answer runs, so windows it closes are listed too; a QDialog is ended
    // with done(Rejected) so its exec() returns that result.
    if (m_answer && m_answer(modal))
        return;
    if (auto *dialog = qobject_cast<QDialog *>(modal))
        dialog->done(QDialog::Rejected);
    else
        modal->close();
}
