#include "base/user_messages.h"
#include "bench_memory.h"
#include "gui/shell/live_chart_widget.h"

#include <benchmark/benchmark.h>
#include <qcustomplot.h>

#include <cmath>
#include <memory>

namespace {

/// A chart the size of the start window's page, shown on the offscreen platform.
struct ChartFixture
{
    explicit ChartFixture(int samples)
    {
        widget = std::make_unique<LiveChartWidget>(messages);
        widget->resize(800, 450);
        widget->show();
        for (int i = 1; i <= samples; ++i)
            add(i);
        widget->fitAxes();
        widget->chart()->replot(QCustomPlot::rpImmediateRefresh);
    }

    void add(double x)
    {
        widget->addTemperaturePoint(x, 20 + 5 * std::sin(x / 600));
        widget->addConductivityPoint(x, 80000 + 20000 * std::sin(x / 900));
    }

    RecordingUserMessages messages;
    std::unique_ptr<LiveChartWidget> widget;
};

// One poll's worth of work: both points, the axis fit and an immediate redraw.
void BM_LiveChartAppendReplot(benchmark::State& state)
{
    ChartFixture f(static_cast<int>(state.range(0)));
    double x = static_cast<double>(state.range(0));
    for (auto _ : state) {
        f.add(++x);
        f.widget->fitAxes();
        f.widget->chart()->replot(QCustomPlot::rpImmediateRefresh);
    }
    state.counters["samples_per_series"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LiveChartAppendReplot)->Arg(1000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The append alone must not depend on how many samples are already held.
void BM_LiveChartAppend(benchmark::State& state)
{
    ChartFixture f(static_cast<int>(state.range(0)));
    double x = static_cast<double>(state.range(0));
    for (auto _ : state)
        f.add(++x);
    state.counters["samples_per_series"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_LiveChartAppend)->Arg(1000)->Arg(1000000);

// Resident growth per stored sample while both series fill up to 10^6 samples each.
void BM_LiveChartMemoryPerSample(benchmark::State& state)
{
    constexpr int kSamples = 1000000;
    double perSample = 0;
    for (auto _ : state) {
        RecordingUserMessages messages;
        LiveChartWidget widget(messages);
        const double before = residentBytes();
        for (int i = 1; i <= kSamples; ++i) {
            widget.addTemperaturePoint(i, 20);
            widget.addConductivityPoint(i, 80000);
        }
        perSample = (residentBytes() - before) / (2.0 * kSamples);
        benchmark::DoNotOptimize(widget.conductivitySeries()->dataCount());
    }
    state.counters["rss_bytes_per_sample"] = perSample;
    state.counters["point_bytes"] = static_cast<double>(sizeof(QCPGraphData));
}
BENCHMARK(BM_LiveChartMemoryPerSample)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
