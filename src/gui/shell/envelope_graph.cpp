#include "gui/shell/envelope_graph.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

/// Samples per block of the lowest level, and blocks of one level per block of the next.
/// 16 B per 16 samples plus a third of that again above: 1.3 B per sample.
constexpr qsizetype kBase = 16;
constexpr qsizetype kFanOut = 4;

qsizetype roundUp(qsizetype v, qsizetype unit)
{
    return (v + unit - 1) / unit * unit;
}

qsizetype roundDown(qsizetype v, qsizetype unit)
{
    return v / unit * unit;
}

} // namespace

EnvelopeGraph::EnvelopeGraph(QCPAxis* keyAxis, QCPAxis* valueAxis) : QCPGraph(keyAxis, valueAxis) {}

void EnvelopeGraph::append(double key, double value)
{
    if (m_count > 0 && key < (mDataContainer->constEnd() - 1)->key)
        m_ordered = false;
    addData(key, value);
    ++m_count;
    if (!m_ordered || m_count % kBase != 0)
        return;

    // A block is summed once, when it is complete: from its samples, or from the four blocks
    // below it.
    Span block{value, value};
    for (qsizetype i = m_count - kBase; i < m_count; ++i)
        block.add({valueAt(i), valueAt(i)});
    std::size_t level = 0;
    for (;;) {
        if (m_levels.size() <= level)
            m_levels.emplace_back();
        m_levels[level].push_back(block);
        const std::vector<Span>& done = m_levels[level];
        if (done.size() % kFanOut != 0)
            break;
        block = done.back();
        for (std::size_t i = done.size() - kFanOut; i < done.size(); ++i)
            block.add(done[i]);
        ++level;
    }
}

std::size_t EnvelopeGraph::pyramidBytes() const
{
    std::size_t bytes = 0;
    for (const std::vector<Span>& level : m_levels)
        bytes += level.capacity() * sizeof(Span);
    return bytes;
}

double EnvelopeGraph::valueAt(qsizetype index) const
{
    return (mDataContainer->constBegin() + index)->value;
}

qsizetype EnvelopeGraph::firstAtOrAbove(double key, qsizetype from, qsizetype last) const
{
    // Galloping from `from`: a pixel's samples lie close together, so the search stays in
    // cache and costs the logarithm of one pixel's samples, not of the whole history.
    const QCPGraphDataContainer::const_iterator origin = mDataContainer->constBegin();
    if (from >= last)
        return last;
    // Sample numbers usually go up by one: try where that puts the key first.
    const double ahead = std::ceil(key - (origin + from)->key);
    if (ahead >= 0 && ahead < static_cast<double>(last - from)) {
        const qsizetype guess = from + static_cast<qsizetype>(ahead);
        if ((origin + guess)->key >= key && (guess == from || (origin + guess - 1)->key < key))
            return guess;
    }
    qsizetype low = from;
    qsizetype step = 1;
    while (low + step < last && (origin + low + step - 1)->key < key) {
        low += step;
        step *= 2;
    }
    const qsizetype high = std::min(last, low + step);
    return std::partition_point(origin + low, origin + high,
                                [key](const QCPGraphData& d) { return d.key < key; }) -
           origin;
}

bool EnvelopeGraph::pyramidValid() const
{
    return m_ordered && mDataContainer->size() == m_count;
}

EnvelopeGraph::Span EnvelopeGraph::span(qsizetype first, qsizetype last) const
{
    Span result{std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    qsizetype lo = first;
    qsizetype hi = last;
    qsizetype unit = 1; // samples per unit of the current level; 1: the samples themselves
    int level = -1;
    const auto scan = [&](qsizetype from, qsizetype to) {
        if (level < 0) {
            for (qsizetype i = from; i < to; ++i)
                result.add({valueAt(i), valueAt(i)});
            return;
        }
        const std::vector<Span>& blocks = m_levels[static_cast<std::size_t>(level)];
        for (qsizetype b = from / unit; b < to / unit; ++b)
            result.add(blocks[static_cast<std::size_t>(b)]);
    };
    while (lo < hi) {
        const qsizetype next = level < 0 ? kBase : unit * kFanOut;
        const bool nextExists = level + 1 < std::ssize(m_levels);
        const qsizetype up = roundUp(lo, next);
        const qsizetype down = roundDown(hi, next);
        if (!nextExists || up >= down) {
            scan(lo, hi);
            break;
        }
        scan(lo, up);
        scan(down, hi);
        lo = up;
        hi = down;
        unit = next;
        ++level;
    }
    return result;
}

// QCPGraph's adaptive sampling, interval for interval, with each pixel's samples found by
// a guess or a galloping search and their lowest and highest value taken from the pyramid.
void EnvelopeGraph::getOptimizedLineData(QVector<QCPGraphData>* lineData,
                                         const QCPGraphDataContainer::const_iterator& begin,
                                         const QCPGraphDataContainer::const_iterator& end) const
{
    m_dense = false;
    QCPAxis* keyAxis = mKeyAxis.data();
    if (!lineData || !keyAxis || !mValueAxis || begin == end || !mAdaptiveSampling ||
        !pyramidValid() || keyAxis->scaleType() == QCPAxis::stLogarithmic) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    const int dataCount = static_cast<int>(end - begin);
    int maxCount = std::numeric_limits<int>::max();
    const double keyPixelSpan =
        qAbs(keyAxis->coordToPixel(begin->key) - keyAxis->coordToPixel((end - 1)->key));
    if (2 * keyPixelSpan + 2 < static_cast<double>(std::numeric_limits<int>::max()))
        maxCount = static_cast<int>(2 * keyPixelSpan + 2);
    if (dataCount < maxCount) {
        QCPGraph::getOptimizedLineData(lineData, begin, end);
        return;
    }
    m_dense = true;

    const QCPGraphDataContainer::const_iterator origin = mDataContainer->constBegin();
    const qsizetype last = end - origin;
    const auto keyAt = [&origin](qsizetype i) { return (origin + i)->key; };
    const int reversedFactor = keyAxis->pixelOrientation();
    const int reversedRound = reversedFactor == -1 ? 1 : 0;
    const auto intervalStart = [&](qsizetype i) {
        return keyAxis->pixelToCoord(
            static_cast<int>(keyAxis->coordToPixel(keyAt(i)) + reversedRound));
    };

    qsizetype p = begin - origin;
    double start = intervalStart(p);
    double lastIntervalEndKey = start;
    const double eps =
        qAbs(start - keyAxis->pixelToCoord(keyAxis->coordToPixel(start) + 1.0 * reversedFactor));
    for (;;) {
        const double limit = start + eps;
        const qsizetype q = firstAtOrAbove(limit, p + 1, last);
        if (q - p >= 2) {
            if (lastIntervalEndKey < start - eps)
                lineData->append(QCPGraphData(start + eps * 0.2, valueAt(p)));
            const Span s = span(p, q);
            lineData->append(QCPGraphData(start + eps * 0.25, s.min));
            lineData->append(QCPGraphData(start + eps * 0.75, s.max));
            if (q < last && keyAt(q) > start + eps * 2)
                lineData->append(QCPGraphData(start + eps * 0.8, valueAt(q - 1)));
        } else {
            lineData->append(QCPGraphData(keyAt(p), valueAt(p)));
        }
        if (q >= last)
            break;
        lastIntervalEndKey = keyAt(q - 1);
        p = q;
        start = intervalStart(p);
    }
}

void EnvelopeGraph::drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const
{
    const QPen& pen = painter->pen();
    if (!m_crispWhenDense || !m_dense || pen.style() != Qt::SolidLine || pen.color().alpha() == 0 ||
        painter->modes().testFlag(QCPPainter::pmVectorized)) {
        QCPGraph::drawLinePlot(painter, lines);
        return;
    }
    // The painter's half-pixel shift of antialiased drawing stays, so each pixel's samples
    // land in the same columns as the antialiased line's.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::Antialiasing, false);
    drawPolyline(painter, lines);
    painter->setRenderHint(QPainter::Antialiasing, antialiased);
}
