#include "Application.h"

#include "Design.h"

#include "shell/PictureFile.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QProxyStyle>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace {

// Between a radio button's circle and its caption. The desktop styles leave 6 pixels, which
// the design's 65- and 69-pixel buttons cannot spare for "High color"; with 3 the caption
// starts 17 pixels in, where the design puts it.
constexpr int kRadioCaptionGap = 3;

// Tooltips open after the mouse has rested this long, whatever the desktop style says; radio
// captions sit closer to their circles.
class ApplicationStyle final : public QProxyStyle
{
public:
    int pixelMetric(
        PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        if (metric == QStyle::PM_RadioButtonLabelSpacing)
            return kRadioCaptionGap;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
        QStyleHintReturn *returnData) const override
    {
        if (hint == QStyle::SH_ToolTip_WakeUpDelay)
            return design::kHintPauseMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Without a parent the box is centred on the screen.
void ShowBox(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

struct HeldMessage
{
    QtMsgType type;
    std::string category;
    QString text;
};

std::vector<HeldMessage> &HeldMessages()
{
    static std::vector<HeldMessage> held;
    return held;
}

QtMessageHandler &HandlerBeforeStart()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Ends the process, saying in one sentence why there is no window: `why`, then what to do.
[[noreturn]] void EndWithoutDisplay(const char *why)
{
    // Once: the watch and Qt's own end may come at the same moment.
    static std::mutex saying;
    saying.lock();
    std::fprintf(stderr,
        "glimmerdeck: %s: start GlimmerDeck in a desktop session, or set DISPLAY to a running X "
        "server (for example \"Xvfb :1 & DISPLAY=:1 glimmerdeck\"); commands such as "
        "\"glimmerdeck list\" need none.\n",
        why);
    std::fflush(stderr);
    std::_Exit(1);
}

void HoldMessage(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtFatalMsg)
        EndWithoutDisplay("there is no display to open the window on");
    HeldMessages().push_back({ type, context.category ? context.category : "", text });
}

// A display that takes the connection and never answers (a stopped X server, a socket nobody
// serves) would hold the platform's start for ever: past this, the process ends as without one.
constexpr auto kDisplayAnswerLimit = std::chrono::seconds(5);

std::jthread &PlatformWatch()
{
    static std::jthread watch;
    return watch;
}

} // namespace

int &Application::StartingPlatform(int &argc)
{
    HeldMessages().clear();
    HandlerBeforeStart() = qInstallMessageHandler(HoldMessage);
    PlatformWatch() = std::jthread([](std::stop_token started) {
        std::mutex mutex;
        std::condition_variable_any wake;
        std::unique_lock lock(mutex);
        wake.wait_for(lock, started, kDisplayAnswerLimit, [] { return false; });
        if (!started.stop_requested())
            EndWithoutDisplay("the display does not answer");
    });
    return argc;
}

void Application::PlatformStarted()
{
    PlatformWatch() = std::jthread(); // stopped and joined
    qInstallMessageHandler(HandlerBeforeStart());
    std::vector<HeldMessage> held;
    held.swap(HeldMessages());
    for (const HeldMessage &message : held) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
        qt_message_output(message.type, context, message.text);
    }
}

Application::Application(int &argc, char **argv) : QApplication(StartingPlatform(argc), argv)
{
    PlatformStarted();
    // fontconfig answers the design font with DejaVu Sans, which is wider than it and clips
    // captions such as "High color"; the condensed face has the same text height, so the
    // layout keeps its scale.
    QFont::insertSubstitutions(
        ui::FromDesign(design::kFontName), { QStringLiteral("DejaVu Sans Condensed") });
    setStyle(new ApplicationStyle);
    setWindowIcon(
        QIcon(QPixmap::fromImage(shell::ReadNamedPicture(QStringLiteral(":/mainicon.xpm")))));
    m_previousMessageHandler = output::SetMessageHandler(
        [](const std::string &text) { ShowMessage(QString::fromStdString(text)); });
}

Application::~Application()
{
    output::SetMessageHandler(std::move(m_previousMessageHandler));
}

shell::PreparedCatalogue &Application::KeepPrepared(
    std::unique_ptr<shell::PreparedCatalogue> prepared)
{
    m_prepared = std::move(prepared);
    return *m_prepared;
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    RunEventHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

QString Application::TitleFromExecutable(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    if (name.size() > 1)
        name = name.left(1) + name.mid(1).toLower();
    return name;
}

QString Application::Title()
{
    static const QString title = TitleFromExecutable(QCoreApplication::applicationFilePath());
    return title;
}

QString Application::WithFullStop(QString message)
{
    if (!message.isEmpty() && message.back() > u'.')
        message.append(u'.');
    return message;
}

QString Application::ErrorMessage(std::exception_ptr error)
{
    QString message;
    try {
        std::rethrow_exception(error);
    } catch (const std::bad_alloc &) {
        message = QStringLiteral("Out of memory");
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    return WithFullStop(message);
}

void Application::HandleException(std::exception_ptr error)
{
    ShowBox(QMessageBox::Critical, Title(), ErrorMessage(error));
}

void Application::ShowMessage(const QString &text)
{
    ShowBox(QMessageBox::NoIcon, Title(), text);
}

void Application::ShowErrorMessage(const QString &text)
{
    ShowBox(QMessageBox::Critical, QStringLiteral("Error"), text);
}

void Application::ShowStartupError(std::exception_ptr error)
{
    ShowBox(QMessageBox::Critical, QStringLiteral("Application Error"), ErrorMessage(error));
}
