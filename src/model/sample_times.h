#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

/// The wall-clock times of the live samples, in ms since the epoch, one per sample in arrival
/// order. Held as a base time per block of kBlock samples and a 4-byte offset per sample, so a
/// day at 1 Hz costs about 340 kB and growing never copies what is held. A block whose times
/// do not fit offsets from its first (the clock was set back, or polling paused for more than
/// 49 days) keeps its times whole instead.
class SampleTimes
{
  public:
    static constexpr qsizetype kBlock = 4096;

    void append(qint64 ms);
    /// The time of sample `index` (0-based); index must be below size().
    qint64 at(qsizetype index) const;
    qsizetype size() const { return m_size; }
    /// Bytes held for the times.
    std::size_t bytes() const;

  private:
    struct Block
    {
        qint64 base = 0;
        std::unique_ptr<quint32[]> offsets; ///< while every time fits
        std::unique_ptr<qint64[]> whole;    ///< once one did not
    };

    std::vector<Block> m_blocks;
    qsizetype m_size = 0;
};
