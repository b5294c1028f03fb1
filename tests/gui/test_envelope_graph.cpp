#include "gui/shell/envelope_graph.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <qcustomplot.h>

#include <cmath>
#include <memory>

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

// The pyramid changes how the pixels' lowest and highest values are found, never what is
// drawn.
TEST(EnvelopeGraph, DrawsWhatAdaptiveSamplingDraws)
{
    struct Case
    {
        const char* name;
        int samples;
        QCPRange keys;  // shown part of the history
        bool backwards; // one key out of order: drawn as a plain graph
    };
    const Case cases[] = {
        {"fewer samples than pixels", 500, {1, 500}, false},
        {"the whole history", 100000, {1, 100000}, false},
        {"a part not on block bounds", 300000, {12345.5, 234567.25}, false},
        {"a few samples per pixel", 5000, {1, 5000}, false},
        {"a key out of order", 20000, {1, 20000}, true},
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
            const double key = c.backwards && i == c.samples / 2 ? i - 3.5 : i;
            const double value = reading(i, random);
            reference->addData(key, value);
            graph->append(key, value);
        }
        const QCPRange values(0, 100000);
        EXPECT_EQ(plain.draw(c.keys, values), envelope.draw(c.keys, values));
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
