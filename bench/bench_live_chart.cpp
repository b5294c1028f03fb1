#include "base/user_messages.h"
#include "bench_memory.h"
#include "bench_process.h"
#include "bench_window.h"
#include "gui/shell/live_chart_widget.h"
#include "model/readings.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

namespace {

/// One poll's readings: temperature and conductivity.
struct Reading
{
    double temperature;
    double conductivity;
};

/// A chart the size of the start window's page, shown and exposed, filled with readings shaped
/// like the simulator's: a slow swing, a ripple from sample to sample and noise.
struct ChartFixture
{
    explicit ChartFixture(qsizetype samples)
    {
        widget = std::make_unique<LiveChartWidget>(messages);
        widget->resize(800, 450);
        widget->show();
        exposed = waitExposed(*widget);
        for (qsizetype i = 1; i <= samples; ++i)
            add(static_cast<double>(i));
        held = samples;
        widget->fitAxes();
        widget->chart()->replot(QCustomPlot::rpImmediateRefresh);
    }

    Reading reading(double x)
    {
        const double noise = random.generateDouble();
        return {22 + 3 * std::sin(x / 3600) + 0.4 * std::sin(x / 5) + 0.2 * noise,
                80000 + 15000 * std::sin(x / 5400) + 900 * std::sin(x / 7) + 300 * noise};
    }

    void add(double x, const Reading& r)
    {
        widget->addTemperaturePoint(x, r.temperature);
        widget->addConductivityPoint(x, r.conductivity);
    }
    void add(double x) { add(x, reading(x)); }

    RecordingUserMessages messages;
    std::unique_ptr<LiveChartWidget> widget;
    QRandomGenerator random{42};
    qsizetype held = 0;
    bool exposed = false;
};

void replot(ChartFixture& f)
{
    f.widget->fitAxes();
    f.widget->chart()->replot(QCustomPlot::rpImmediateRefresh);
}

// Drawing the whole history once: bounded by the pixels, not by the samples held. On a real
// window with QT_QPA_PLATFORM=xcb xvfb-run -a ./konfig bench --benchmark_filter=Replot.
void BM_LiveChartReplot(benchmark::State& state)
{
    ChartFixture f(state.range(0));
    if (!f.exposed) {
        state.SkipWithError("the chart's window was not exposed");
        return;
    }
    for (auto _ : state)
        replot(f);
    state.counters["samples_per_series"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LiveChartReplot)
    ->Arg(1000)
    ->Arg(1000000)
    ->Arg(10000000)
    ->Unit(benchmark::kMillisecond);

// One poll's worth of work: both points, the axis fit and an immediate redraw.
void BM_LiveChartAppendReplot(benchmark::State& state)
{
    ChartFixture f(state.range(0));
    if (!f.exposed) {
        state.SkipWithError("the chart's window was not exposed");
        return;
    }
    double x = static_cast<double>(state.range(0));
    for (auto _ : state) {
        f.add(++x);
        replot(f);
    }
    state.counters["samples_per_series"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LiveChartAppendReplot)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Appending both points must not depend on how many samples are already held. Each iteration
// is one batch of appends, timed by hand: the readings are made before it, and the chart is
// rebuilt (untimed) once it grew by ten batches, so it holds N to 1.1 N samples throughout.
// ns_per_append is the median batch's time per reading.
void BM_LiveChartAppend(benchmark::State& state)
{
    const qsizetype samples = state.range(0);
    const qsizetype batch = std::max<qsizetype>(100, samples / 100);
    auto f = std::make_unique<ChartFixture>(samples);
    std::vector<Reading> readings(static_cast<std::size_t>(batch));
    std::vector<double> perAppendNs;
    for (auto _ : state) {
        if (f->held + batch > samples + 10 * batch)
            f = std::make_unique<ChartFixture>(samples);
        const double first = static_cast<double>(f->held + 1);
        for (qsizetype i = 0; i < batch; ++i)
            readings[static_cast<std::size_t>(i)] = f->reading(first + static_cast<double>(i));
        const benchprocess::Clock::time_point start = benchprocess::Clock::now();
        for (qsizetype i = 0; i < batch; ++i)
            f->add(first + static_cast<double>(i), readings[static_cast<std::size_t>(i)]);
        const std::chrono::duration<double> took = benchprocess::Clock::now() - start;
        f->held += batch;
        state.SetIterationTime(took.count());
        perAppendNs.push_back(took.count() * 1e9 / static_cast<double>(batch));
    }
    state.counters["samples_per_series"] = static_cast<double>(samples);
    state.counters["ns_per_append"] = benchprocess::median(perAppendNs);
}
BENCHMARK(BM_LiveChartAppend)
    ->Arg(1000)
    ->Arg(10000000)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMicrosecond);

// Bytes per sample per series for N samples each: the samples and their pyramids as the series
// hold them, and the heap in use (allocated bytes, whatever pages are resident). The figure
// depends on where N falls between two capacity steps of the series' storage, so several N
// are reported.
void BM_LiveChartMemoryPerSample(benchmark::State& state)
{
    const int samples = static_cast<int>(state.range(0));
    double heapPerSample = 0;
    double heldPerSample = 0;
    for (auto _ : state) {
        RecordingUserMessages messages;
        LiveChartWidget widget(messages);
        malloc_trim(0);
        const double before = heapInUse();
        for (int i = 1; i <= samples; ++i) {
            widget.addTemperaturePoint(i, 20 + (i % 7));
            widget.addConductivityPoint(i, 80000 + (i % 13));
        }
        heapPerSample = (heapInUse() - before) / (2.0 * samples);
        heldPerSample = static_cast<double>(widget.sampleBytes()) / (2.0 * samples);
        benchmark::DoNotOptimize(widget.conductivitySeries()->dataCount());
    }
    state.counters["heap_bytes_per_sample"] = heapPerSample;
    state.counters["held_bytes_per_sample"] = heldPerSample;
    state.counters["point_bytes"] = static_cast<double>(sizeof(QCPGraphData));
}
BENCHMARK(BM_LiveChartMemoryPerSample)
    ->Arg(100000)
    ->Arg(700000)
    ->Arg(1000000)
    ->Arg(1500000)
    ->Arg(3000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The same with each sample's wall-clock time, as the program keeps it: the readings add the
// points to the chart and keep the time, shared by both series.
void BM_LiveSampleMemoryPerSample(benchmark::State& state)
{
    constexpr int kSamples = 1000000;
    double heapPerSample = 0;
    double heldPerSample = 0;
    double timeBytesPerSample = 0;
    for (auto _ : state) {
        RecordingUserMessages messages;
        Readings readings;
        LiveChartWidget widget(messages);
        QObject::connect(&readings, &Readings::temperaturePointAdded, &widget,
                         &LiveChartWidget::addTemperaturePoint);
        QObject::connect(&readings, &Readings::conductivityPointAdded, &widget,
                         &LiveChartWidget::addConductivityPoint);
        malloc_trim(0);
        const double before = heapInUse();
        const qint64 start = 1766300000000;
        for (int i = 1; i <= kSamples; ++i) {
            readings.addTemperaturePoint(20 + (i % 7));
            readings.addConductivityPoint(80000 + (i % 13));
            readings.stampSample(start + i * 1000LL);
        }
        heapPerSample = (heapInUse() - before) / (2.0 * kSamples);
        const auto times = static_cast<double>(readings.sampleTimes().bytes());
        heldPerSample = (static_cast<double>(widget.sampleBytes()) + times) / (2.0 * kSamples);
        timeBytesPerSample = times / kSamples;
        benchmark::DoNotOptimize(widget.conductivitySeries()->dataCount());
    }
    state.counters["heap_bytes_per_sample"] = heapPerSample;
    state.counters["held_bytes_per_sample"] = heldPerSample;
    state.counters["time_bytes_per_sample"] = timeBytesPerSample;
}
BENCHMARK(BM_LiveSampleMemoryPerSample)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
