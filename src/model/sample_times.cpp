/*
 * Packs sample times into blocks that are filled in order and addressed by plain division. A block
 * starts with 4-byte offsets and switches to full 8-byte times when one does not fit. Readers tell
 * the two forms apart by whether offsets is set.
 */
#include "model/sample_times.h"

#include <limits>

void SampleTimes::append(qint64 ms)
{
    const std::size_t slot = static_cast<std::size_t>(m_size % kBlock);
    if (slot == 0)
        m_blocks.push_back({ms, std::make_unique<quint32[]>(kBlock), nullptr});
    Block& block = m_blocks.back();
    const qint64 offset = ms - block.base;
    // With base 1000, a time of 900 gives offset -100, which quint32 cannot hold, so the block's
    // earlier times are rebuilt first.
    if (block.offsets && (offset < 0 || offset > std::numeric_limits<quint32>::max())) {
        block.whole = std::make_unique<qint64[]>(kBlock);
        for (std::size_t i = 0; i < slot; ++i)
            block.whole[i] = block.base + block.offsets[i];
        block.offsets.reset();
    }
    if (block.offsets)
        block.offsets[slot] = static_cast<quint32>(offset);
    else
        block.whole[slot] = ms;
    ++m_size;
}

qint64 SampleTimes::at(qsizetype index) const
{
    const Block& block = m_blocks[static_cast<std::size_t>(index / kBlock)];
    const std::size_t slot = static_cast<std::size_t>(index % kBlock);
    return block.offsets ? block.base + block.offsets[slot] : block.whole[slot];
}

std::size_t SampleTimes::bytes() const
{
    std::size_t bytes = m_blocks.capacity() * sizeof(Block);
    for (const Block& block : m_blocks)
        bytes +=
            static_cast<std::size_t>(kBlock) * (block.offsets ? sizeof(quint32) : sizeof(qint64));
    return bytes;
}
