#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

/// One report as the link sent or received it.
struct RecordedFrame
{
    enum class Direction : std::uint8_t { Sent, Received };

    qint64 timeUs = 0; ///< wall-clock time, microseconds since 1970 (UTC)
    Direction direction = Direction::Sent;
    /// Received: bytes read. Sent: the result of the write (-1 failed).
    qint32 result = 0;
    std::array<unsigned char, 64> bytes{}; ///< the 64 report bytes, without the report number
};

/// The most recent reports sent and received, oldest overwritten first. The slots are allocated
/// once; recording copies 64 bytes into the next one. The reader thread records what it reads and
/// the user-interface thread what it writes, so every access is under one short lock.
class FrameRecord
{
  public:
    static constexpr std::size_t kCapacity = 500;

    FrameRecord();

    /// Copies up to 64 bytes of `bytes`; missing ones are zero.
    void record(RecordedFrame::Direction direction, const unsigned char* bytes, std::size_t length,
                qint32 result);
    /// The same with a given time, for tests.
    void record(RecordedFrame::Direction direction, const unsigned char* bytes, std::size_t length,
                qint32 result, qint64 timeUs);

    /// The frames kept, oldest first.
    std::vector<RecordedFrame> frames() const;
    /// How many frames were recorded in all, including the ones overwritten.
    quint64 recordedCount() const;

    /// One line per frame: local ISO 8601 time with milliseconds and UTC offset, "sent" or
    /// "received", the result, and the 64 bytes in hex.
    static QStringList text(const std::vector<RecordedFrame>& frames);

  private:
    mutable std::mutex m_mutex;
    std::vector<RecordedFrame> m_slots;
    quint64 m_count = 0;
};
