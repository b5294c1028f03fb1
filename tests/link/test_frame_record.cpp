#include "link/frame_record.h"

#include <gtest/gtest.h>

#include <QDateTime>

#include <array>
#include <atomic>
#include <string>
#include <thread>

namespace {

/// Frame number i: every byte is i's low byte, the result is i, the time i microseconds.
void recordNumbered(FrameRecord& record, int count)
{
    for (int i = 0; i < count; ++i) {
        std::array<unsigned char, 64> bytes{};
        bytes.fill(static_cast<unsigned char>(i));
        record.record(i % 2 ? RecordedFrame::Direction::Received : RecordedFrame::Direction::Sent,
                      bytes.data(), bytes.size(), i, i);
    }
}

struct RingCase
{
    int recorded;
    int kept;
    int oldest; ///< number of the first frame kept
};

class FrameRecordWrap : public ::testing::TestWithParam<RingCase>
{
};

// The ring keeps the newest frames, oldest first, however often it went round.
TEST_P(FrameRecordWrap, KeepsTheNewestInOrder)
{
    const RingCase c = GetParam();
    FrameRecord record;
    recordNumbered(record, c.recorded);
    const std::vector<RecordedFrame> frames = record.frames();
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(c.kept));
    EXPECT_EQ(record.recordedCount(), static_cast<quint64>(c.recorded));
    for (int i = 0; i < c.kept; ++i) {
        const int number = c.oldest + i;
        EXPECT_EQ(frames[i].result, number) << "position " << i;
        EXPECT_EQ(frames[i].timeUs, number);
        EXPECT_EQ(frames[i].bytes[63], static_cast<unsigned char>(number));
        EXPECT_EQ(frames[i].direction,
                  number % 2 ? RecordedFrame::Direction::Received : RecordedFrame::Direction::Sent);
    }
}

INSTANTIATE_TEST_SUITE_P(Counts, FrameRecordWrap,
                         ::testing::Values(RingCase{0, 0, 0}, RingCase{1, 1, 0},
                                           RingCase{500, 500, 0}, RingCase{501, 500, 1},
                                           RingCase{1200, 500, 700}),
                         [](const ::testing::TestParamInfo<RingCase>& row) {
                             return "Recorded" + std::to_string(row.param.recorded);
                         });

TEST(FrameRecord, ShortFrameIsPaddedWithZeros)
{
    FrameRecord record;
    std::array<unsigned char, 64> full{};
    full.fill(0xEE);
    record.record(RecordedFrame::Direction::Received, full.data(), full.size(), 64, 0);
    // The last of these lands in the full frame's slot: its padding clears the older bytes.
    const unsigned char shortFrame[3] = {0x4D, 0x01, 0x02};
    for (std::size_t i = 0; i < FrameRecord::kCapacity; ++i)
        record.record(RecordedFrame::Direction::Received, shortFrame, sizeof shortFrame, 3, 1);
    const RecordedFrame last = record.frames().back();
    EXPECT_EQ(last.bytes[0], 0x4D);
    EXPECT_EQ(last.bytes[2], 0x02);
    EXPECT_EQ(last.bytes[3], 0x00);
    EXPECT_EQ(last.bytes[63], 0x00);
}

TEST(FrameRecord, TextHasTimeDirectionResultAndTheBytes)
{
    FrameRecord record;
    std::array<unsigned char, 64> bytes{};
    bytes[0] = 0x4D;
    bytes[63] = 0xAB;
    const QDateTime time =
        QDateTime::fromString(QStringLiteral("2026-03-04T05:06:07.089Z"), Qt::ISODateWithMs);
    record.record(RecordedFrame::Direction::Sent, bytes.data(), bytes.size(), 64,
                  time.toMSecsSinceEpoch() * 1000);
    record.record(RecordedFrame::Direction::Received, bytes.data(), bytes.size(), -1,
                  time.toMSecsSinceEpoch() * 1000);
    const QStringList lines = FrameRecord::text(record.frames());
    ASSERT_EQ(lines.size(), 2);
    const QStringList fields = lines[0].split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(fields.size(), 3 + 64);
    // Local time with its offset: the same instant read back.
    EXPECT_EQ(QDateTime::fromString(fields[0], Qt::ISODateWithMs), time);
    EXPECT_TRUE(fields[0].contains(QLatin1Char('+')) || fields[0].contains(QLatin1Char('-')) ||
                fields[0].endsWith(QLatin1Char('Z')));
    EXPECT_EQ(fields[1], QStringLiteral("sent"));
    EXPECT_EQ(fields[2], QStringLiteral("64"));
    EXPECT_EQ(fields[3], QStringLiteral("4D"));
    EXPECT_EQ(fields[66], QStringLiteral("AB"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral(" received  -1 4D ")));
}

// The reader thread records while the user-interface thread writes and takes copies: no copy
// ever holds a frame that is half one report and half another.
TEST(FrameRecord, ConcurrentRecordingNeverTearsAFrame)
{
    FrameRecord record;
    std::atomic<bool> stop{false};
    const auto writer = [&record, &stop](unsigned char base) {
        std::array<unsigned char, 64> bytes{};
        for (unsigned char n = 0; !stop.load(); ++n) {
            bytes.fill(static_cast<unsigned char>(base + (n & 0x0F)));
            record.record(RecordedFrame::Direction::Sent, bytes.data(), bytes.size(), 64);
        }
    };
    std::thread reader(writer, 0x10);
    std::thread sender(writer, 0x80);
    int torn = 0;
    // Copies are taken while both go round the ring several times.
    for (int round = 0; round < 50 || record.recordedCount() < 4 * FrameRecord::kCapacity;
         ++round) {
        for (const RecordedFrame& frame : record.frames()) {
            for (unsigned char b : frame.bytes)
                torn += b != frame.bytes[0] ? 1 : 0;
        }
    }
    stop.store(true);
    reader.join();
    sender.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(record.frames().size(), FrameRecord::kCapacity);
}

} // namespace
