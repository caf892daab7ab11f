// Building the system image catalogue sits on the start-up path of the window, so it must stay
// in the milliseconds: it lists each theme folder once and renders nothing.
#include "shell/ImageCatalogue.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

void BM_CatalogueInstalledTheme(benchmark::State &state, const QString &theme)
{
    const QStringList paths = shell::ImageCatalogue::DefaultSearchPaths();
    int entries = 0;
    for (auto _ : state) {
        shell::ImageCatalogue catalogue(theme, paths);
        entries = catalogue.Count();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = entries;
}

// A theme of `count` distinct icons (not pictures: building decodes none of them), split over
// four sizes of a MimeTypes directory. Files of distinct sizes (sparse, so they take no room)
// are told apart by their size alone, as most files of a real theme are; files of one size
// are each read to compare their bytes.
class GeneratedTheme
{
public:
    GeneratedTheme(int count, bool sameSize)
    {
        const QStringList dirs { QStringLiteral("16x16/mimetypes"),
            QStringLiteral("22x22/mimetypes"), QStringLiteral("32x32/mimetypes"),
            QStringLiteral("48x48/mimetypes") };
        const QString root = m_dir.path() + QLatin1String("/Generated");
        QByteArray index = "[Icon Theme]\nName=Generated\nDirectories="
            + dirs.join(QLatin1Char(',')).toUtf8() + "\n";
        for (const QString &dir : dirs) {
            QDir().mkpath(root + QLatin1Char('/') + dir);
            index += "\n[" + dir.toUtf8()
                + "]\nSize=" + dir.section(QLatin1Char('x'), 0, 0).toUtf8()
                + "\nContext=MimeTypes\nType=Fixed\n";
        }
        QFile indexFile(root + QLatin1String("/index.theme"));
        if (!indexFile.open(QIODevice::WriteOnly) || indexFile.write(index) != index.size())
            std::abort();
        for (int i = 0; i < count; ++i) {
            const QString number = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
            QFile icon(root + QLatin1Char('/') + dirs[i % dirs.size()]
                + QStringLiteral("/generated-icon-%1.png").arg(number));
            if (!icon.open(QIODevice::WriteOnly))
                std::abort();
            const bool written
                = sameSize ? icon.write(number.toLatin1()) == number.size() : icon.resize(i + 1);
            if (!written)
                std::abort();
        }
    }
    QStringList SearchPaths() const { return { m_dir.path() }; }

private:
    QTemporaryDir m_dir;
};

void BM_CatalogueGeneratedTheme(benchmark::State &state)
{
    static const GeneratedTheme distinctSizes(20000, false);
    static const GeneratedTheme sameSize(20000, true);
    const GeneratedTheme &theme = state.range(0) != 0 ? sameSize : distinctSizes;
    int entries = 0;
    for (auto _ : state) {
        shell::ImageCatalogue catalogue(QStringLiteral("Generated"), theme.SearchPaths());
        entries = catalogue.Count();
        benchmark::DoNotOptimize(entries);
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_CatalogueGeneratedTheme)
    ->ArgName("sameSize")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);

void BM_RenderEveryEntry(benchmark::State &state)
{
    const QStringList paths = shell::ImageCatalogue::DefaultSearchPaths();
    const QString theme = shell::ImageCatalogue::ForDesktop(paths)->ThemeName();
    const int size = static_cast<int>(state.range(0));
    int entries = 0;
    for (auto _ : state) {
        // A fresh catalogue each time: a catalogue keeps what it has rendered.
        state.PauseTiming();
        const shell::ImageCatalogue catalogue(theme, paths);
        state.ResumeTiming();
        for (int i = 0; i < catalogue.Count(); ++i)
            benchmark::DoNotOptimize(catalogue.Render(i, size));
        entries = catalogue.Count();
    }
    state.counters["entries"] = entries;
}
BENCHMARK(BM_RenderEveryEntry)->Arg(16)->Arg(32)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // What the program pays at start-up: the first build, with the MIME database still unread.
    const auto start = std::chrono::steady_clock::now();
    const auto system
        = shell::ImageCatalogue::ForDesktop(shell::ImageCatalogue::DefaultSearchPaths());
    const std::chrono::duration<double, std::milli> first
        = std::chrono::steady_clock::now() - start;
    std::printf("first desktop catalogue build: %.2f ms, %d entries, theme %s\n", first.count(),
        system->Count(), qPrintable(system->ThemeName()));

    // The desktop's theme and each fallback theme that is installed; breeze has thousands of
    // files, most of them links.
    const QStringList paths = shell::ImageCatalogue::DefaultSearchPaths();
    QStringList themes { system->ThemeName() };
    for (const char *fallback : { "Adwaita", "breeze", "Papirus" }) {
        const QString name = QLatin1String(fallback);
        if (shell::ImageCatalogue::IsThemeInstalled(name, paths) && !themes.contains(name))
            themes.append(name);
    }
    for (const QString &theme : themes) {
        benchmark::RegisterBenchmark(("BM_CatalogueInstalledTheme/" + theme.toStdString()).c_str(),
            BM_CatalogueInstalledTheme, theme)
            ->Unit(benchmark::kMillisecond);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
