#include "gui/shell/envelope_graph.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace {

/// A reading with a slow swing, a ripple and noise, like the simulated transmitter's.
double reading(int i, QRandomGenerator& random)
{
    return 50000 + 30000 * std::sin(i / 5000.0) + 800 * std::sin(i / 7.0) +
           200 * random.generateDouble();
}

struct Chart
{
    Chart()
    {
        plot.resize(800, 400);
        plot.xAxis->setRange(0, 1);
    }
    QImage draw(const QCPRange& keys, const QCPRange& values)
    {
        plot.xAxis->setRange(keys);
        plot.yAxis->setRange(values);
        plot.replot(QCustomPlot::rpImmediateRefresh);
        return plot.toPixmap(800, 400).toImage();
    }
    QCustomPlot plot;
};

/// How many pixel columns of two images of one size differ anywhere.
int differingColumns(const QImage& a, const QImage& b)
{
    int columns = 0;
    for (int x = 0; x < a.width(); ++x) {
        for (int y = 0; y < a.height(); ++y) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

// The pyramid changes how the pixels' lowest and highest values are found, never what is
// drawn.
TEST(EnvelopeGraph, DrawsWhatAdaptiveSamplingDraws)
{
    struct Case
    {
        const char* name;
        int samples;
        QCPRange keys;        // shown part of the history
        bool backwards;       // one key out of order: drawn as a plain graph
        bool outlier = false; // that sample (or, in order, the middle one) far off the others
        double back = 3.5;    // how far back the key out of order lies
    };
    const Case cases[] = {
        {"fewer samples than pixels", 500, {1, 500}, false},
        {"the whole history", 100000, {1, 100000}, false},
        {"a part not on block bounds", 300000, {12345.5, 234567.25}, false},
        {"a few samples per pixel", 5000, {1, 5000}, false},
        {"a key out of order", 20000, {1, 20000}, true},
        // Sorted in among the earlier samples, the outlier lands in blocks already summed and
        // moves every later sample one place on: a pyramid kept on would miss it and put the
        // lows and highs of the samples after it in the wrong columns.
        {"an outlier far out of order", 20000, {1, 20000}, true, true, 1000.5},
        {"an outlier far out of order, many samples per pixel",
         200000,
         {1, 200000},
         true,
         true,
         50000.5},
        {"an outlier in order", 200000, {1, 200000}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chart plain;
        Chart envelope;
        QCPGraph* reference = plain.plot.addGraph();
        auto* graph = new EnvelopeGraph(envelope.plot.xAxis, envelope.plot.yAxis);
        for (QCPGraph* g : {reference, static_cast<QCPGraph*>(graph)}) {
            g->setPen(QPen(Qt::red));
            g->setAdaptiveSampling(true);
        }
        QRandomGenerator random(7);
        for (int i = 1; i <= c.samples; ++i) {
            const bool middle = i == c.samples / 2;
            const double key = c.backwards && middle ? i - c.back : i;
            const double value = c.outlier && middle ? 5000 : reading(i, random);
            reference->addData(key, value);
            graph->append(key, value);
        }
        const QCPRange values(0, 100000);
        const QImage expected = plain.draw(c.keys, values);
        const QImage drawn = envelope.draw(c.keys, values);
        EXPECT_EQ(expected, drawn) << differingColumns(expected, drawn) << " columns differ";
    }
}

/// Per pixel column of `image`, the topmost and lowest row where the red line covers at least
/// half the pixel; -1 for both where it covers none.
std::vector<std::pair<int, int>> redExtents(const QImage& image)
{
    std::vector<std::pair<int, int>> extents(static_cast<std::size_t>(image.width()), {-1, -1});
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 128 || c.green() >= 128 || c.blue() >= 128)
                continue;
            auto& [top, bottom] = extents[static_cast<std::size_t>(x)];
            if (top < 0)
                top = y;
            bottom = y;
        }
    }
    return extents;
}

// Drawn crisp, a line denser than the pixels covers the same rows in each column as the
// antialiased one; a sparse line is drawn exactly as before.
TEST(EnvelopeGraph, ADenseLineDrawnCrispKeepsItsEnvelope)
{
    for (const int samples : {500, 100000}) {
        SCOPED_TRACE(samples);
        Chart soft;
        Chart crisp;
        auto* softGraph = new EnvelopeGraph(soft.plot.xAxis, soft.plot.yAxis);
        auto* crispGraph = new EnvelopeGraph(crisp.plot.xAxis, crisp.plot.yAxis);
        crispGraph->setCrispWhenDense(true);
        for (EnvelopeGraph* g : {softGraph, crispGraph}) {
            g->setPen(QPen(Qt::red));
            g->setAdaptiveSampling(true);
            QRandomGenerator random(7);
            for (int i = 1; i <= samples; ++i)
                g->append(i, reading(i, random));
        }
        const QCPRange keys(1, samples);
        const QCPRange values(0, 100000);
        const QImage before = soft.draw(keys, values);
        const QImage after = crisp.draw(keys, values);
        if (samples < 800) {
            EXPECT_EQ(before, after);
            continue;
        }
        EXPECT_NE(before, after);
        const auto expected = redExtents(before);
        const auto drawn = redExtents(after);
        int columns = 0;
        for (std::size_t x = 0; x < expected.size(); ++x) {
            SCOPED_TRACE(x);
            EXPECT_EQ(drawn[x].first < 0, expected[x].first < 0);
            if (drawn[x].first < 0 || expected[x].first < 0)
                continue;
            ++columns;
            // The soft edge of a steep antialiased line reaches a pixel further at most.
            EXPECT_LE(std::abs(drawn[x].first - expected[x].first), 2);
            EXPECT_LE(std::abs(drawn[x].second - expected[x].second), 2);
        }
        EXPECT_GT(columns, 700);
    }
}

TEST(EnvelopeGraph, ThePyramidStaysSmall)
{
    QCustomPlot plot;
    auto* graph = new EnvelopeGraph(plot.xAxis, plot.yAxis);
    constexpr int kSamples = 1 << 20;
    for (int i = 0; i < kSamples; ++i)
        graph->append(i, i % 1000);
    EXPECT_EQ(graph->dataCount(), kSamples);
    EXPECT_LE(graph->pyramidBytes(), static_cast<std::size_t>(kSamples) * 2);
}

} // namespace
