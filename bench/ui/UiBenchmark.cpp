#include "About.h"
#include "Application.h"
#include "FixtureTheme.h"
#include "GlimmerDeckMain.h"

#include "shell/ImageCatalogue.h"
#include "shell/PreparedCatalogue.h"

#include <QCoreApplication>
#include <QTest>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kLargeCatalogue = 20000;

std::shared_ptr<const shell::ImageCatalogue> LargeCatalogue()
{
    static std::unique_ptr<testsupport::FixtureTheme> theme;
    static std::shared_ptr<const shell::ImageCatalogue> catalogue;
    if (!catalogue) {
        theme = testsupport::FixtureTheme::Numbered(QStringLiteral("GdBench"), kLargeCatalogue, 32);
        catalogue = theme->Catalogue();
    }
    return catalogue;
}

// Lets the list lay its items out and paints it, as the event loop does after a handler.
void LayOutAndPaint(TForm1 &form)
{
    QCoreApplication::processEvents();
    // Asking for the last item's place lays the items out, should the loop not have done so.
    ListItems &items = form.ListView1->Items();
    if (items.Count() > 0)
        benchmark::DoNotOptimize(form.ListView1->visualRect(items.index(items.Count() - 1)));
    form.ListView1->viewport()->repaint();
}

// Shows the window and waits until it is on screen with its list painted.
bool ShowAndPaint(TForm1 &form)
{
    form.show();
    if (!QTest::qWaitForWindowExposed(&form))
        return false;
    LayOutAndPaint(form);
    return true;
}

class ShownForm
{
public:
    ShownForm()
    {
        form = std::make_unique<TForm1>(images);
        shown = ShowAndPaint(*form);
    }
    shell::PreparedCatalogue images { LargeCatalogue() };
    std::unique_ptr<TForm1> form;
    bool shown = false;
};

void BM_Reload(benchmark::State &state)
{
    ShownForm shown;
    TForm1 &form = *shown.form;
    if (!shown.shown)
        state.SkipWithError("the window was not exposed");
    if (state.range(0) == 0)
        form.RBtnSmallIcon->setChecked(true);
    for (auto _ : state) {
        form.SBtnReloadClick();
        LayOutAndPaint(form);
    }
    state.counters["items"] = form.ListView1->Items().Count();
}
BENCHMARK(BM_Reload)->Arg(1)->Arg(0)->ArgName("large")->Unit(benchmark::kMillisecond);

void BM_SizeSwitch(benchmark::State &state)
{
    ShownForm shown;
    TForm1 &form = *shown.form;
    if (!shown.shown)
        state.SkipWithError("the window was not exposed");
    bool small = false;
    for (auto _ : state) {
        small = !small;
        (small ? form.RBtnSmallIcon : form.RBtnLargeIcon)->setChecked(true);
        LayOutAndPaint(form);
    }
    state.counters["items"] = form.ListView1->Items().Count();
}
BENCHMARK(BM_SizeSwitch)->Unit(benchmark::kMillisecond);

// Building the window over an already built catalogue, up to its first paint.
void BM_WindowToFirstPaint(benchmark::State &state)
{
    shell::PreparedCatalogue images(LargeCatalogue());
    for (auto _ : state) {
        TForm1 form(images);
        if (!ShowAndPaint(form)) {
            state.SkipWithError("the window was not exposed");
            break;
        }
    }
}
BENCHMARK(BM_WindowToFirstPaint)->Unit(benchmark::kMillisecond);

// The same over the installed theme, whose catalogue is built once beforehand.
void BM_WindowToFirstPaintInstalledTheme(benchmark::State &state)
{
    shell::PreparedCatalogue images(
        shell::ImageCatalogue::ForDesktop(shell::ImageCatalogue::DefaultSearchPaths()));
    state.counters["pictures"]
        = images.Catalogue(shell::ImageCatalogue::kDefaultLargeSize)->Count();
    for (auto _ : state) {
        TForm1 form(images);
        if (!ShowAndPaint(form)) {
            state.SkipWithError("the window was not exposed");
            break;
        }
    }
}
BENCHMARK(BM_WindowToFirstPaintInstalledTheme)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
