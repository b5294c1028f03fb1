// Older transmitter generations and the injected faults of the simulated transmitter.

#include "sim/sim_test_support.h"

#include "link/old_hardware.h"
#include "sim/simulated_hid_backend.h"

using namespace simtest;

namespace {

QByteArray identifyRequest()
{
    return IdentifyOldReport().mid(1); // without the report number
}

} // namespace

TEST(SimulatorOldFamily, AnswersThePollWithTheErrorPatternAndIdentifiesItsFamily)
{
    // The family is set independently of the type code, so one type is enough to go through all
    // seven.
    for (int family = 1; family <= 7; ++family) {
        SCOPED_TRACE(family);
        TransmitterSimulator sim(1);
        sim.setOldFamily(family);

        // The old generation does not understand the current format, so a command and a loop test
        // get the same pattern.
        for (const QByteArray& report : {BuildCommandFrame(1, "M"), BuildLoopTestFrame()}) {
            const QList<SimulatedReply> replies = sim.hostWrote(report);
            ASSERT_EQ(replies.size(), 1);
            const QByteArray& r = replies.first().bytes;
            // The explicit length is needed because the pattern contains a zero byte.
            EXPECT_EQ(r.left(5), QByteArray("\x43\x02\x00\x45\x07", 5));
            // Byte 1 must not equal byte 6 plus one, here or in the identification reply below;
            // that relation would make the bytes fit the current format.
            EXPECT_NE(byteAt(r, 1), byteAt(r, 6) + 1);
        }

        // value(0) yields an empty reply if the list is empty, so a missing answer fails at the
        // size check instead of reading past the list.
        const QByteArray id = sim.hostWrote(identifyRequest()).value(0).bytes;
        ASSERT_EQ(id.size(), 64);
        EXPECT_EQ(byteAt(id, 5), 1);
        EXPECT_EQ(byteAt(id, 4), family);
        EXPECT_NE(byteAt(id, 1), byteAt(id, 6) + 1);

        // The host asks for the family after the poll's answer and names it after the reply.
        HostSide host;
        int requests = 0;
        QString notice;
        // A start value that no address has, so an uncalled handler can be told apart from one
        // that delivered an empty address.
        QString address = QStringLiteral("unset");
        QObject::connect(&host.dispatcher, &ReplyDispatcher::identifyOldRequested,
                         [&] { ++requests; });
        QObject::connect(&host.dispatcher, &ReplyDispatcher::oldHardwareIdentified,
                         [&](const QString& label, const QString& url) {
                             notice = label;
                             address = url;
                         });
        // The poll's answer has to come first: it makes the host ask for the identification, and
        // the reply to that request then leads to the notice. One poll must raise exactly one
        // request.
        host.receive(sim.hostWrote(BuildCommandFrame(1, "M")).value(0).bytes);
        EXPECT_EQ(requests, 1);
        host.receive(id);
        EXPECT_EQ(notice, OldHardware::noticeText(family, Texts()));
        EXPECT_EQ(address, host.dispatcher.oldHardware().downloadAddress(family));
    }
}

TEST(SimulatorOldFamily, BackToCurrentFormatWithFamilyZero)
{
    TransmitterSimulator sim(3);
    sim.setOldFamily(5);
    // Family 0 ends the old behaviour on the same object, and the next reply must again pass all
    // the rules of the current format.
    sim.setOldFamily(0);
    EXPECT_EQ(replyRuleViolation(ask(sim, "M")), QString());
}

TEST(SimulatorFaults, DropsTheNextRepliesThenAnswersAgain)
{
    TransmitterSimulator sim(1);
    sim.dropReplies(2);
    // ask() gives an empty array when the simulator sends nothing, which is how a dropped reply
    // shows.
    EXPECT_TRUE(ask(sim, "M").isEmpty());
    EXPECT_TRUE(ask(sim, "R").isEmpty());
    EXPECT_EQ(ask(sim, "M").at(7), 'M');
    // The dropped commands still reached the device.
    EXPECT_EQ(sim.receiveCounter(), 3);
}

TEST(SimulatorFaults, CorruptsOneChecksumOnly)
{
    TransmitterSimulator sim(10);
    // Holds for one reply and then clears itself, so the second read at the end of this test must
    // be intact without any reset.
    sim.corruptNextChecksum();
    const QByteArray bad = ask(sim, "R");
    // The checksum has to be the only rule broken; a second fault could make the host complain
    // about something else.
    EXPECT_EQ(replyRuleViolation(bad), QStringLiteral("checksum"));
    HostSide host;
    QString failure;
    QObject::connect(&host.dispatcher, &ReplyDispatcher::transferFailed,
                     [&](const QString& m) { failure = m; });
    host.receive(bad);
    EXPECT_TRUE(failure.startsWith(QStringLiteral("CRC Fehler. \r")));

    EXPECT_EQ(replyRuleViolation(ask(sim, "R")), QString());
}

TEST(SimulatorFaults, DelaysEveryReply)
{
    TransmitterSimulator sim(1);
    EXPECT_EQ(sim.hostWrote(BuildCommandFrame(1, "M")).value(0).delayMs, 0);
    // The delay is handed over with the reply in delayMs and not waited for inside hostWrote(), so
    // the test runs without sleeping. It stays in force until changed, unlike the faults that
    // apply to one reply.
    sim.setReplyDelay(750);
    for (const char* c : {"M", "C"})
        EXPECT_EQ(sim.hostWrote(BuildCommandFrame(1, c)).value(0).delayMs, 750);
}

TEST(SimulatorFaults, AnswersAsAnotherTypeUntilReset)
{
    TransmitterSimulator sim(1);
    // Changes the type shown in the answers while the frame stays valid, so the host has nothing
    // but the type to object to.
    sim.setAnsweredType(8);
    const QByteArray r = ask(sim, "R");
    EXPECT_EQ(byteAt(r, 3), 8);
    EXPECT_EQ(replyRuleViolation(r), QString());

    HostSide host; // selects type 1
    int refused = 0;
    QObject::connect(&host.dispatcher, &ReplyDispatcher::wrongHardware, [&] { ++refused; });
    // The refusal is tested with a type marked as chosen: the host then holds type 1 while the
    // reply says 8.
    host.state.setDeviceTypeChosen(true);
    host.receive(r);
    EXPECT_EQ(refused, 1);

    // 0 is no type of its own here but removes the override, and the transmitter answers as type 1
    // again.
    sim.setAnsweredType(0);
    EXPECT_EQ(byteAt(ask(sim, "R"), 3), 1);
}

TEST(SimulatorFaults, UnplugsAndReplugsThroughTheBackend)
{
    TransmitterSimulator sim(1);
    SimulatedHidBackend backend(&sim);
    // The link runs both ways: the backend passes reports to the simulator, and the simulator
    // needs the backend to pull and restore the cable. Both objects must live while either is in
    // use.
    sim.setBackend(&backend);
    ASSERT_TRUE(backend.init());
    HidBackend::Handle h = backend.open(0xE2B7, 9);
    ASSERT_NE(h, nullptr);

    sim.unplug();
    EXPECT_FALSE(backend.plugged());
    unsigned char buf[64] = {};
    // The handle opened earlier reports an error with -1, even with a timeout of 0. That is how
    // the loss is told apart from having no data yet.
    EXPECT_EQ(backend.read(h, buf, sizeof buf, 0), -1);
    // The handle still has to be closed after the loss. Plugging in again does not revive it; a
    // new one is opened further down.
    backend.close(h);
    EXPECT_EQ(backend.open(0xE2B7, 9), nullptr);

    sim.replug();
    EXPECT_TRUE(backend.plugged());
    h = backend.open(0xE2B7, 9);
    EXPECT_NE(h, nullptr);
    backend.close(h);
    backend.exit();
}

TEST(SimulatorFaults, UnplugOnNextCommandPullsTheCableInsteadOfAnswering)
{
    TransmitterSimulator sim(1);
    SimulatedHidBackend backend(&sim);
    sim.setBackend(&backend);
    ASSERT_TRUE(backend.init());
    HidBackend::Handle h = backend.open(0xE2B7, 9);
    ASSERT_NE(h, nullptr);

    sim.unplugOnNextCommand();
    // The backend expects the report number as the first byte, and the frame builder does not
    // supply it. The byte counts in the length that write() returns.
    QByteArray report(1, '\0');
    report += BuildCommandFrame(1, "R");
    // The command reaches the transmitter; its answer is the pulled cable.
    EXPECT_EQ(backend.write(h, reinterpret_cast<const unsigned char*>(report.constData()),
                            static_cast<std::size_t>(report.size())),
              static_cast<int>(report.size()));
    EXPECT_FALSE(backend.plugged());
    unsigned char buf[64] = {};
    EXPECT_EQ(backend.read(h, buf, sizeof buf, 0), -1);
    backend.close(h);

    sim.replug();
    h = backend.open(0xE2B7, 9);
    ASSERT_NE(h, nullptr);
    // The unplug order is used up by the one command, so this one is answered. It goes straight to
    // the simulator and does not pass through the new handle.
    EXPECT_EQ(ask(sim, "M").at(7), 'M');
    backend.close(h);
    backend.exit();
}
