#pragma once

#include <qcustomplot.h>

#include <vector>

/// A line graph that keeps a min/max pyramid over its samples, so drawing a long history
/// costs per pixel column, not per sample. It draws the line QCPGraph's adaptive sampling
/// draws (crisp where it is dense, if asked); the pyramid only answers "lowest and highest value
/// between two samples" without visiting them. Samples must arrive in ascending key order through
/// append(); otherwise (or when the data is changed behind its back) it draws as a plain QCPGraph.
class EnvelopeGraph : public QCPGraph
{
    Q_OBJECT
  public:
    EnvelopeGraph(QCPAxis* keyAxis, QCPAxis* valueAxis);

    /// Adds one sample; amortised O(1).
    void append(double key, double value);
    /// Bytes the pyramid holds, beyond the samples themselves.
    std::size_t pyramidBytes() const;
    /// With more samples than pixels the line is drawn without antialiasing: the same lowest
    /// and highest value in each pixel column, without the soft edges that cost most of the
    /// drawing of a dense line. Off by default: drawn exactly as QCPGraph draws.
    void setCrispWhenDense(bool crisp) { m_crispWhenDense = crisp; }

  protected:
    void getOptimizedLineData(QVector<QCPGraphData>* lineData,
                              const QCPGraphDataContainer::const_iterator& begin,
                              const QCPGraphDataContainer::const_iterator& end) const override;
    void drawLinePlot(QCPPainter* painter, const QVector<QPointF>& lines) const override;

  private:
    struct Span
    {
        double min;
        double max;
        void add(const Span& s)
        {
            if (s.min < min)
                min = s.min;
            if (s.max > max)
                max = s.max;
        }
    };

    /// Lowest and highest value of the samples first..last-1 (indices into the data).
    Span span(qsizetype first, qsizetype last) const;
    double valueAt(qsizetype index) const;
    /// The first index in from..last-1 whose key is at least `key`, or `last`.
    qsizetype firstAtOrAbove(double key, qsizetype from, qsizetype last) const;
    bool pyramidValid() const;

    // m_levels[k] holds the complete blocks of kBase * kFanOut^k samples.
    std::vector<std::vector<Span>> m_levels;
    qsizetype m_count = 0;
    bool m_ordered = true;
    bool m_crispWhenDense = false;
    // Whether the line last computed was thinned to the pixels.
    mutable bool m_dense = false;
};
