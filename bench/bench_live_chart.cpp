#include "base/user_messages.h"
#include "bench_memory.h"
#include "gui/shell/live_chart_widget.h"
#include "model/readings.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

namespace {

/// A chart the size of the start window's page, shown, filled with readings shaped like the
/// simulator's: a slow swing, a ripple from sample to sample and noise.
struct ChartFixture
{
    explicit ChartFixture(qsizetype samples)
    {
        widget = std::make_unique<LiveChartWidget>(messages);
        widget->resize(800, 450);
        widget->show();
        for (qsizetype i = 1; i <= samples; ++i)
            add(static_cast<double>(i));
        held = samples;
        widget->fitAxes();
        widget->chart()->replot(QCustomPlot::rpImmediateRefresh);
    }

    void add(double x)
    {
        const double noise = random.generateDouble();
        widget->addTemperaturePoint(x, 22 + 3 * std::sin(x / 3600) + 0.4 * std::sin(x / 5) +
                                           0.2 * noise);
        widget->addConductivityPoint(x, 80000 + 15000 * std::sin(x / 5400) + 900 * std::sin(x / 7) +
                                            300 * noise);
    }

    RecordingUserMessages messages;
    std::unique_ptr<LiveChartWidget> widget;
    QRandomGenerator random{42};
    qsizetype held = 0;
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
    double x = static_cast<double>(state.range(0));
    for (auto _ : state) {
        f.add(++x);
        replot(f);
    }
    state.counters["samples_per_series"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LiveChartAppendReplot)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Appending both points must not depend on how many samples are already held: the chart
// holds N to N + N/10 (at least 100 more) samples throughout, as it is rebuilt when it grew.
void BM_LiveChartAppend(benchmark::State& state)
{
    const qsizetype samples = state.range(0);
    const qsizetype slack = std::max<qsizetype>(100, samples / 10);
    auto f = std::make_unique<ChartFixture>(samples);
    for (auto _ : state) {
        if (f->held >= samples + slack) {
            state.PauseTiming();
            f = std::make_unique<ChartFixture>(samples);
            state.ResumeTiming();
        }
        f->add(static_cast<double>(++f->held));
    }
    state.counters["samples_per_series"] = static_cast<double>(samples);
}
BENCHMARK(BM_LiveChartAppend)->Arg(1000)->Arg(10000000)->Iterations(200000);

// Bytes per sample per series for 10^6 samples each: the samples and their pyramids as the
// series hold them, and the heap in use (allocated bytes, whatever pages are resident).
void BM_LiveChartMemoryPerSample(benchmark::State& state)
{
    constexpr int kSamples = 1000000;
    double heapPerSample = 0;
    double heldPerSample = 0;
    for (auto _ : state) {
        RecordingUserMessages messages;
        LiveChartWidget widget(messages);
        malloc_trim(0);
        const double before = heapInUse();
        for (int i = 1; i <= kSamples; ++i) {
            widget.addTemperaturePoint(i, 20 + (i % 7));
            widget.addConductivityPoint(i, 80000 + (i % 13));
        }
        heapPerSample = (heapInUse() - before) / (2.0 * kSamples);
        heldPerSample = static_cast<double>(widget.sampleBytes()) / (2.0 * kSamples);
        benchmark::DoNotOptimize(widget.conductivitySeries()->dataCount());
    }
    state.counters["heap_bytes_per_sample"] = heapPerSample;
    state.counters["held_bytes_per_sample"] = heldPerSample;
    state.counters["point_bytes"] = static_cast<double>(sizeof(QCPGraphData));
}
BENCHMARK(BM_LiveChartMemoryPerSample)->Iterations(1)->Unit(benchmark::kMillisecond);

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
