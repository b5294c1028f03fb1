/*
 * Keeps recent reports in a ring of slots allocated once. m_count only grows: it gives the next
 * slot modulo kCapacity and also tells how many slots are filled. record and frames share m_mutex,
 * while text works on a copy, so the slow formatting never holds up a thread that records.
 */
#include "link/frame_record.h"

#include <QDateTime>

#include <algorithm>
#include <chrono>
#include <cstring>

FrameRecord::FrameRecord() : m_slots(kCapacity) {}

void FrameRecord::record(RecordedFrame::Direction direction, const unsigned char* bytes,
                         std::size_t length, qint32 result)
{
    // The time is taken before the lock, so frames from two threads may be stored slightly out of
    // time order.
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    record(direction, bytes, length, result,
           std::chrono::duration_cast<std::chrono::microseconds>(now).count());
}

void FrameRecord::record(RecordedFrame::Direction direction, const unsigned char* bytes,
                         std::size_t length, qint32 result, qint64 timeUs)
{
    const std::size_t copied = std::min<std::size_t>(length, 64);
    std::lock_guard<std::mutex> guard(m_mutex);
    // With 500 frames recorded, 500 % 500 = 0 and the oldest slot is overwritten.
    RecordedFrame& slot = m_slots[m_count % kCapacity];
    slot.timeUs = timeUs;
    slot.direction = direction;
    slot.result = result;
    std::memcpy(slot.bytes.data(), bytes, copied);
    // Clears what an older, longer frame left in the slot.
    std::memset(slot.bytes.data() + copied, 0, slot.bytes.size() - copied);
    ++m_count;
}

std::vector<RecordedFrame> FrameRecord::frames() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    const std::size_t kept = static_cast<std::size_t>(std::min<quint64>(m_count, kCapacity));
    std::vector<RecordedFrame> result;
    result.reserve(kept);
    // The oldest kept frame sits where the next one will go once the ring is full.
    const std::size_t first = m_count > kCapacity ? m_count % kCapacity : 0;
    // After 503 frames, `first` is 3: the copy runs from slot 3 to 499 and then from 0 to 2, the
    // newest.
    for (std::size_t i = 0; i < kept; ++i)
        result.push_back(m_slots[(first + i) % kCapacity]);
    return result;
}

quint64 FrameRecord::recordedCount() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_count;
}

QStringList FrameRecord::text(const std::vector<RecordedFrame>& frames)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(frames.size()));
    for (const RecordedFrame& frame : frames) {
        const QDateTime time = QDateTime::fromMSecsSinceEpoch(frame.timeUs / 1000);
        const QByteArray hex = QByteArray(reinterpret_cast<const char*>(frame.bytes.data()),
                                          static_cast<qsizetype>(frame.bytes.size()))
                                   .toHex(' ')
                                   .toUpper();
        // The conversion to a fixed offset makes the ISO text carry that offset, which Qt omits
        // for plain local time. "sent" is padded to the width of "received" to keep the columns
        // aligned.
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODateWithMs),
                          frame.direction == RecordedFrame::Direction::Sent
                              ? QStringLiteral("sent    ")
                              : QStringLiteral("received"))
                     .arg(frame.result, 3)
                     .arg(QString::fromLatin1(hex));
    }
    return lines;
}
