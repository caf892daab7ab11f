// The application object: its title and icon, and the error handler that reports an error
// escaping an event handler in a box while the window stays open.
#pragma once

#include "output/FileOutput.h"
#include "shell/PreparedCatalogue.h"

#include <QApplication>
#include <QString>

#include <exception>
#include <memory>

class Application final : public QApplication
{
public:
    Application(int &argc, char **argv);
    ~Application() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // The caption of error boxes and plain message boxes: the executable's file name.
    static QString Title();
    // The file name without folder, cut at its first ".", every letter after the first in
    // lower case.
    static QString TitleFromExecutable(const QString &path);

    // The text the error handler shows for `error`.
    static QString ErrorMessage(std::exception_ptr error);
    // Appends "." when the last character sorts after ".".
    static QString WithFullStop(QString message);

    // Shows `error` in a box with the title as caption and the error icon.
    static void HandleException(std::exception_ptr error);
    // The plain message box: the title as caption, no icon, one OK button.
    static void ShowMessage(const QString &text);
    // The error message box: caption "Error", the error icon, one OK button that Enter, Space
    // and Esc all press.
    static void ShowErrorMessage(const QString &text);
    // An error before the event loop runs, in a box captioned "Application Error".
    static void ShowStartupError(std::exception_ptr error);

    // Keeps the catalogue being prepared for the window as long as the application: its thread
    // uses Qt's globals (the image plugins), so it is stopped and waited for before they go.
    shell::PreparedCatalogue &KeepPrepared(std::unique_ptr<shell::PreparedCatalogue> prepared);

private:
    // Qt ends the process when its platform cannot start (no display), and waits for ever on
    // one that does not answer. While it starts, either ends the process with one sentence and
    // exit status 1 (the second after a few seconds), and Qt's other messages of that moment
    // are held back; they are passed on once it has started.
    static int &StartingPlatform(int &argc);
    static void PlatformStarted();

    output::MessageHandler m_previousMessageHandler;
    // Ends before the QApplication base, with the members.
    std::unique_ptr<shell::PreparedCatalogue> m_prepared;
};

// Runs an event handler; an error escaping it goes to the application's error handler and
// ends only that handler. The one place where an error becomes the error box: the
// application's event delivery runs through it, and so does every handler connected to a
// signal, since an error must not leave a slot into Qt's code.
template <typename Handler> void RunEventHandler(Handler &&handler) noexcept
{
    try {
        handler();
    } catch (...) {
        Application::HandleException(std::current_exception());
    }
}
