// `glimmerdeck export` of the whole breeze catalogue into a new folder, one run per format (each
// at its default size or sizes: an ico holds five), measured from process start to exit.
// Reports files per second.
#include <QDir>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

namespace {

constexpr std::array<const char *, 8> kFormats { "bmp4", "bmp8", "bmp24", "ico16", "ico256",
    "bmp32", "png", "ico" };

// The number of files written, or -1 when the export failed.
int Export(const QString &folder, const char *format)
{
    QProcess process;
    process.start(QStringLiteral(GLIMMERDECK_EXECUTABLE),
        { QStringLiteral("export"), folder, QStringLiteral("--format"), QString::fromLatin1(format),
            QStringLiteral("--theme"), QStringLiteral("breeze") });
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return -1;
    return static_cast<int>(QDir(folder).entryList(QDir::Files).size());
}

void BM_ExportBreeze(benchmark::State &state)
{
    const char *format = kFormats.at(static_cast<std::size_t>(state.range(0)));
    state.SetLabel(format);
    int files = 0;
    for (auto _ : state) {
        // Only the export counts (manual time): not making or removing the scratch folder.
        const QTemporaryDir scratch;
        const QString folder = scratch.filePath(QStringLiteral("out"));
        const auto start = std::chrono::steady_clock::now();
        files = Export(folder, format);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (files <= 0) {
            state.SkipWithError("export failed (is breeze-icon-theme installed?)");
            return;
        }
        state.SetIterationTime(took.count());
    }
    state.counters["files"] = files;
    state.counters["files_per_s"]
        = benchmark::Counter(static_cast<double>(files) * static_cast<double>(state.iterations()),
            benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_ExportBreeze)
    ->DenseRange(0, static_cast<int>(kFormats.size()) - 1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

BENCHMARK_MAIN();
