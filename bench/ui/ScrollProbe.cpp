// A large theme as a user meets it: the main window over a catalogue of COUNT pictures
// (default 20,000), the first type-ahead keypress (a letter no caption starts with, so that
// every caption is searched), the list scrolled end to end in the icon view and again in the
// list view, then the window closed and the catalogue let go. Prints the time of each step and
// the peak memory after scrolling. The theme is written by this program and measured in a
// second run of it, so that writing the files is no part of the figures.
//
//   scroll_probe [COUNT]
#include "About.h"
#include "Application.h"
#include "FixtureTheme.h"
#include "GlimmerDeckMain.h"

#include "shell/ImageCatalogue.h"
#include "shell/PreparedCatalogue.h"

#include <QCoreApplication>
#include <QProcess>
#include <QScrollBar>
#include <QTest>

#include <chrono>
#include <cstdio>
#include <memory>

#include <sys/resource.h>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double PeakMiB()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Pages through the list from one end to the other, painting each page.
int ScrollEndToEnd(ListView &list)
{
    QScrollBar *bar = list.verticalScrollBar()->maximum() > 0 ? list.verticalScrollBar()
                                                              : list.horizontalScrollBar();
    int pages = 0;
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(value);
        list.viewport()->repaint();
        ++pages;
        if (value >= bar->maximum())
            break;
    }
    return pages;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        const int count = arguments.size() > 1 ? arguments.at(1).toInt() : 20000;
        const auto theme
            = testsupport::FixtureTheme::Numbered(QStringLiteral("GdScroll"), count, 32);
        return QProcess::execute(QCoreApplication::applicationFilePath(),
            { theme->Name(), theme->SearchPaths().front(), QStringLiteral("measure") });
    }

    auto catalogue = std::make_shared<const shell::ImageCatalogue>(
        arguments.at(1), QStringList { arguments.at(2) });
    std::printf("catalogue: %d pictures; peak memory %.1f MiB\n", catalogue->Count(), PeakMiB());
    auto images = std::make_unique<shell::PreparedCatalogue>(std::move(catalogue));

    auto form = std::make_unique<TForm1>(*images);
    TAboutForm about;
    AboutForm = &about;
    auto start = Clock::now();
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return 1;
    QCoreApplication::processEvents();
    form->ListView1->viewport()->repaint();
    std::printf("window shown and painted: %.1f ms\n", MsSince(start));

    form->ListView1->setFocus();
    start = Clock::now();
    QTest::keyClick(form->ListView1, Qt::Key_Q);
    std::printf("first type-ahead keypress: %.1f ms\n", MsSince(start));

    start = Clock::now();
    const int largePages = ScrollEndToEnd(*form->ListView1);
    std::printf("icon view scrolled end to end: %d pages, %.1f ms\n", largePages, MsSince(start));
    form->RBtnSmallIcon->setChecked(true);
    QCoreApplication::processEvents();
    start = Clock::now();
    const int smallPages = ScrollEndToEnd(*form->ListView1);
    std::printf("list view scrolled end to end: %d pages, %.1f ms\n", smallPages, MsSince(start));
    std::printf("peak memory after scrolling both sizes: %.1f MiB\n", PeakMiB());

    start = Clock::now();
    form->close();
    form.reset();
    images.reset();
    std::printf("window closed and catalogue let go: %.1f ms\n", MsSince(start));
    AboutForm = nullptr;
    return 0;
}
