// The outcomes callers act on come as signals with values, not as log lines.

#include "link/test_dispatch_fixture.h"

#include <QSignalSpy>

namespace {

TEST_F(DispatchTest, ChecksumReplyGivesItsSixWordsInReplyOrder)
{
    // The optional keeps "no signal came" apart from a signal whose words are all zero, and the
    // ASSERT below guards the dereference.
    std::optional<DeviceChecksums> received;
    QObject::connect(&dispatcher, &ReplyDispatcher::checksumsReceived, &dispatcher,
                     [&received](const DeviceChecksums& c) { received = c; });
    feed(ChecksumReply(9));
    ASSERT_TRUE(received);
    const std::array<quint16, 6> expected = {0xA211, 0x00FF, 0x1234, 0xBEEF, 0x0001, 0xC0DE};
    EXPECT_EQ(received->words, expected);
}

TEST_F(DispatchTest, OnlyAVerifiedReplyOfItsKindGivesATypedResult)
{
    QByteArray corrupted = ChecksumReply(1);
    // One flipped bit in the contents leaves the stored checksum as it was, so the two no longer
    // agree.
    corrupted[12] = static_cast<char>(corrupted[12] ^ 0x01);
    DispatchReplyBuilder corruptedEcho(0, 'M', 20);
    QByteArray echoWithBadCrc = corruptedEcho.build();
    // With N = 20 the checksum sits in bytes N + 2 and N + 3, so byte 22 is its low byte; here the
    // contents stay intact and the checksum is spoiled.
    echoWithBadCrc[22] = static_cast<char>(echoWithBadCrc[22] ^ 0xFF);

    const struct
    {
        const char* what;
        QByteArray report;
        int checksums;
        int loopTests;
    } cases[] = {
        {"checksum reply", ChecksumReply(1), 1, 0},
        {"checksum reply, bad CRC", corrupted, 0, 0},
        {"loop-test echo", DispatchReplyBuilder(0, 'M').build(), 0, 1},
        {"loop-test echo, bad CRC", echoWithBadCrc, 0, 0},
        {"measured values", DispatchReplyBuilder(1, 'M').build(), 0, 0},
        {"device error", DispatchReplyBuilder(1, 'E').build(), 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // New spies for each row start at zero, so the sizes below count the signals of this one
        // report.
        QSignalSpy checksums(&dispatcher, &ReplyDispatcher::checksumsReceived);
        QSignalSpy loopTests(&dispatcher, &ReplyDispatcher::loopTestPassed);
        feed(c.report);
        EXPECT_EQ(checksums.size(), c.checksums);
        EXPECT_EQ(loopTests.size(), c.loopTests);
    }
}

} // namespace
