/*
 * Times the trend's CSV output in two ways: exporting a whole sample list in one call, and
 * appending single samples to a started recorder. Both benchmarks take their input from the same
 * generator, built before the timed loop, and write into a temporary directory that goes when the
 * function returns. A failed export or start ends the benchmark with the callee's error text.
 */
#include "bench_memory.h"
#include "live/trend_export.h"
#include "live/trend_recorder.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

/// `count` samples one second apart with readings shaped like the simulator's.
TrendSampleList daysOfSamples(qsizetype count)
{
    TrendSampleList list;
    list.samples.reserve(static_cast<std::size_t>(count));
    const qint64 start = QDateTime::currentMSecsSinceEpoch();
    for (qsizetype i = 1; i <= count; ++i) {
        const double x = static_cast<double>(i);
        // The linear term adds 370,000 by sample 1,000,000, so this reading grows from five to six
        // digits before the decimal point.
        list.samples.push_back({i, start + i * 1000, 80000 + 15000 * std::sin(x / 5400) + 0.37 * x,
                                22 + 3 * std::sin(x / 3600)});
    }
    return list;
}

// The whole export of 10^6 samples (11.6 days at 1 Hz) to a file, progress asked as the
// window asks it.
void BM_TrendExportCsv(benchmark::State& state)
{
    const TrendSampleList list = daysOfSamples(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    const TrendCsvHeader header{QStringLiteral("konfigsoftware"), 9};
    qint64 bytes = 0;
    for (auto _ : state) {
        QString error;
        if (ExportTrendCsv(
                path, list, header, [](qsizetype, qsizetype) { return true; }, &error) !=
            PartsOutcome::Written) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        bytes = QFileInfo(path).size();
    }
    state.counters["samples"] = static_cast<double>(state.range(0));
    state.counters["file_bytes"] = static_cast<double>(bytes);
    // Counts samples, not exports: 3 iterations of 1,000,000 give 3,000,000 items.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TrendExportCsv)->Arg(1000000)->Unit(benchmark::kMillisecond);

// "Aufzeichnen": one sample's line formatted and written through to the file.
void BM_TrendRecordSample(benchmark::State& state)
{
    const TrendSampleList list = daysOfSamples(4096);
    QTemporaryDir dir;
    TrendRecorder recorder;
    QString error;
    if (!recorder.start(dir.filePath(QStringLiteral("rec.csv")),
                        {QStringLiteral("konfigsoftware"), 9}, &error)) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    // Wraps after 4096 appends, so sample 1 follows sample 4096 and the time stamps jump back
    // there.
    std::size_t i = 0;
    for (auto _ : state)
        recorder.append(list.samples[i++ % list.samples.size()]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TrendRecordSample);

} // namespace
