/*
 * Runs the link against a simulated HID backend and checks what its reader thread announces, hands
 * over and records. The reader searches for the configured device, opens it, reads reports and
 * passes each to the test's thread, which has to serve its event loop for the hand-off to finish.
 * Signal spies collect the results, while the backend's call log shows timing and order on the
 * device side. A spy has to exist before the action it observes. Most tests connect first through
 * the fixture; others leave the device absent, locked or the link inactive to check those paths.
 */
#include "link/hid_link.h"
#include "sim/simulated_hid_backend.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <mutex>
#include <thread>

namespace {

/// Serves the event loop until `done` holds; the bound is generous and not a timing check.
bool waitUntil(const std::function<bool()>& done, int boundMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the time, so one that already holds returns at once without
    // serving any event.
    while (!done()) {
        if (timer.elapsed() > boundMs)
            return false;
        // Serving events here is what lets the reader's hand-offs run on this thread; with a plain
        // sleep the spies would stay empty and the reader would wait.
        QTest::qWait(5);
    }
    return true;
}

/// Waits for `done` without serving the event loop, so hand-offs to this thread stay pending.
bool waitWithoutEvents(const std::function<bool()>& done, int boundMs = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > boundMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Ends the whole test process with a message when its scope is not left within `bound`, so a
/// deadlock fails in seconds instead of hanging until the test runner's limit.
class DeadlockWatchdog
{
  public:
    // The text behind `what` is not copied and must outlive the object. The thread starts in the
    // constructor, so the time runs from there until the destructor.
    DeadlockWatchdog(const char* what, std::chrono::seconds bound)
        : m_thread([this, what, bound] {
              std::unique_lock<std::mutex> lock(m_mutex);
              // The flag is checked as well as the signal, so a wake-up without cause does not end
              // the wait, and a scope left before the thread began waiting is still noticed.
              if (!m_done.wait_for(lock, bound, [this] { return m_left; })) {
                  std::fprintf(stderr, "DEADLOCK: %s did not return within %lld s\n", what,
                               static_cast<long long>(bound.count()));
                  std::fflush(stderr);
                  // The blocked thread cannot be unwound from here, so only ending the process
                  // gets the test run moving again.
                  std::abort();
              }
          })
    {
    }
    ~DeadlockWatchdog()
    {
        {
            // The lock is released before the join. The thread needs this mutex to come back from
            // its wait, so joining while holding it would block both for good.
            std::lock_guard<std::mutex> guard(m_mutex);
            m_left = true;
        }
        m_done.notify_all();
        m_thread.join();
    }
    DeadlockWatchdog(const DeadlockWatchdog&) = delete;
    DeadlockWatchdog& operator=(const DeadlockWatchdog&) = delete;

  private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_left = false;
    // Declared last so that the mutex, the condition variable and the flag exist before the thread
    // that uses them starts.
    std::thread m_thread;
};

/// A transmitter that echoes what the host writes, or stays silent.
class EchoDevice : public SimulatedDevice
{
  public:
    QList<SimulatedReply> hostWrote(const QByteArray& report) override
    {
        if (!echo)
            return {};
        return {SimulatedReply{report, 0}};
    }
    QString productString() const override { return QStringLiteral("Test-Transmitter"); }

    // Set before the reader is started; the tests that need silence clear it ahead of
    // connectLink().
    bool echo = true;
};

// The bytes count up from `first`, so within 64 bytes no value repeats and a lost or shifted byte
// shows up. pattern('a') runs from 0x61 to 0xA0.
QByteArray pattern(char first, int size = 64)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(first + i);
    return bytes;
}

// Takes the first argument of each recorded signal, so it fits signals that begin with a text,
// such as OnShowStatus and OnError.
QStringList texts(const QSignalSpy& spy)
{
    QStringList result;
    for (const QList<QVariant>& args : spy)
        result << args[0].toString();
    return result;
}

int countCalls(const std::vector<RecordedHidCall>& calls, HidCall kind)
{
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [kind](const RecordedHidCall& c) { return c.kind == kind; }));
}

class HidLinkTest : public ::testing::Test
{
  protected:
    HidLinkTest()
    {
        // Recording has to be on before the link is used, since many tests judge the link by the
        // backend's call log.
        backend.setRecording(true);
        // These changes happen before any test creates a spy, which is why "USB settings changed."
        // is missing from the status lists expected after a plain connect.
        link->USBSettings().setVID(0xE2B7);
        link->USBSettings().setPID(9);
    }

    /// Switches the reader on and waits for the announced connection.
    void connectLink()
    {
        link->setActive(true);
        // A failed assertion here leaves only this helper; the calling test carries on and fails
        // at its own checks.
        ASSERT_TRUE(waitUntil([this] { return link->IsConnected(); }));
    }

    // The order of these members matters. The link is destroyed first, while the backend its
    // reader uses still exists, and the backend goes before the device it points to.
    EchoDevice device;
    SimulatedHidBackend backend{&device};
    std::unique_ptr<THidLink> link = std::make_unique<THidLink>(backend);
};

TEST(HidLinkCreation, StartsInactiveWithTheComponentDefaults)
{
    SimulatedHidBackend backend(nullptr);
    THidLink link(backend);
    EXPECT_EQ(link.About(), QString());
    EXPECT_EQ(link.Version(), QStringLiteral("0.01e"));
    EXPECT_EQ(link.USBSettings().VID(), 1240);
    EXPECT_EQ(link.USBSettings().PID(), 63);
    EXPECT_EQ(link.OutputReportByteLength(), 64);
    EXPECT_FALSE(link.IsConnected());
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.GetProductString(), QString());
}

TEST_F(HidLinkTest, ConnectAnnouncesOnce)
{
    QSignalSpy events(link.get(), &THidLink::OnConnectionEvent);
    QSignalSpy status(link.get(), &THidLink::OnShowStatus);
    connectLink();
    QTest::qWait(300); // room for a wrong second announcement
    ASSERT_EQ(events.size(), 1);
    EXPECT_TRUE(events[0][0].toBool());
    EXPECT_EQ(texts(status),
              (QStringList{QStringLiteral("ReadThread wird nun gestartet"),
                           QStringLiteral("Device is open, now going to read data from it")}));
    // The last status stays readable from the link after the signal, so a caller that connected no
    // handler can still ask for it.
    EXPECT_EQ(link->LastStatus(), QStringLiteral("Device is open, now going to read data from it"));
    EXPECT_EQ(link->GetProductString(), QStringLiteral("Test-Transmitter"));
}

// Each report is handed over once, whole and in order, before the reader reads the next.
TEST_F(HidLinkTest, ReceivedReportsArriveOnceEachInOrder)
{
    QSignalSpy data(link.get(), &THidLink::OnRecvData);
    connectLink();
    backend.pushReply(pattern('A'));
    backend.pushReply(pattern('B'));
    ASSERT_TRUE(waitUntil([&] { return data.size() == 2; }));
    EXPECT_EQ(data[0][0].toByteArray(), pattern('A'));
    EXPECT_EQ(data[0][1].toLongLong(), 64);
    EXPECT_EQ(data[1][0].toByteArray(), pattern('B'));
    EXPECT_EQ(data[1][1].toLongLong(), 64);
}

TEST_F(HidLinkTest, WrittenReportReachesTheDeviceAndItsEchoComesBack)
{
    QSignalSpy data(link.get(), &THidLink::OnRecvData);
    connectLink();
    // These are 65 bytes, the report number 0 and 64 frame bytes. The write length of 64 includes
    // the number, so the frame bytes 0x61 to 0x9F go out and the last one, 0xA0, is dropped.
    const QByteArray report = QByteArray(1, '\0') + pattern('a');
    EXPECT_EQ(link->WriteReport(report), 64);
    ASSERT_TRUE(waitUntil([&] { return data.size() == 1; }));
    // The write length counts the report number, so frame byte 63 never reaches the device.
    EXPECT_EQ(data[0][0].toByteArray(), pattern('a', 63) + QByteArray(1, '\0'));
}

// The frame record holds the write before its answer, each as the wire carried it.
TEST_F(HidLinkTest, WrittenAndReceivedReportsAreRecordedInOrder)
{
    QSignalSpy data(link.get(), &THidLink::OnRecvData);
    connectLink();
    ASSERT_EQ(link->WriteReport(QByteArray(1, '\0') + pattern('a')), 64);
    ASSERT_TRUE(waitUntil([&] { return data.size() == 1; }));
    const std::vector<RecordedFrame> frames = link->frames().frames();
    ASSERT_EQ(frames.size(), 2u);
    // Both records hold the 63 frame bytes that were sent and a zero in the last place, without
    // the report number.
    const QByteArray wire = pattern('a', 63) + QByteArray(1, '\0');
    const auto bytesOf = [](const RecordedFrame& f) {
        return QByteArray(reinterpret_cast<const char*>(f.bytes.data()), 64);
    };
    EXPECT_EQ(frames[0].direction, RecordedFrame::Direction::Sent);
    EXPECT_EQ(frames[0].result, 64);
    EXPECT_EQ(bytesOf(frames[0]), wire);
    EXPECT_EQ(frames[1].direction, RecordedFrame::Direction::Received);
    EXPECT_EQ(frames[1].result, 64);
    EXPECT_EQ(bytesOf(frames[1]), wire);
    EXPECT_LE(frames[0].timeUs, frames[1].timeUs);
}

// Listed whether or not the link has it open; one that cannot be opened says so.
TEST_F(HidLinkTest, AttachedDevicesAreListedWithTheirAccess)
{
    std::vector<HidDeviceInfo> devices = link->ListDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].vid, 0xE2B7);
    EXPECT_EQ(devices[0].pid, 9);
    EXPECT_EQ(devices[0].product, QStringLiteral("Test-Transmitter"));
    EXPECT_FALSE(devices[0].path.isEmpty());
    EXPECT_EQ(devices[0].accessible, true);

    backend.setAccessible(false);
    devices = link->ListDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].accessible, false);

    backend.setPlugged(false);
    EXPECT_TRUE(link->ListDevices().empty());
    // The list is filtered by the link's settings: the device is plugged in again but has product
    // ID 9, so a search for 10 finds nothing.
    link->USBSettings().setPID(10);
    backend.setPlugged(true);
    EXPECT_TRUE(link->ListDevices().empty());
}

TEST_F(HidLinkTest, ShortReadKeepsTheOlderBytesBeyondIt)
{
    QSignalSpy data(link.get(), &THidLink::OnRecvData);
    connectLink();
    backend.pushReply(QByteArray(64, '\xAA'));
    backend.pushReply(QByteArray::fromHex("112233"));
    ASSERT_TRUE(waitUntil([&] { return data.size() == 2; }));
    EXPECT_EQ(data[1][1].toLongLong(), 3);
    // The read buffer is not cleared between reports, so bytes 3 to 63 still come from the first
    // one. Only the count in the second argument tells a handler how much is new.
    EXPECT_EQ(data[1][0].toByteArray(), QByteArray::fromHex("112233") + QByteArray(61, '\xAA'));
}

TEST_F(HidLinkTest, UnplugAndReplugAnnounceOnceEach)
{
    QSignalSpy events(link.get(), &THidLink::OnConnectionEvent);
    QSignalSpy data(link.get(), &THidLink::OnRecvData);
    connectLink();
    // One report is received first so that the status text after the unplug starts with a 1.
    backend.pushReply(pattern('x'));
    ASSERT_TRUE(waitUntil([&] { return data.size() == 1; }));

    backend.setPlugged(false);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }));
    QTest::qWait(300); // the reader keeps searching; it must not announce again
    ASSERT_EQ(events.size(), 2);
    EXPECT_FALSE(events[1][0].toBool());
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(link->LastStatus(), QStringLiteral("1, -1 : Device link broken / unplugged"));
    // A broken connection must close its handle. Otherwise the replug below would leave two open
    // instead of one.
    EXPECT_EQ(backend.openHandles(), 0);

    backend.setPlugged(true);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 3; }));
    QTest::qWait(300);
    EXPECT_EQ(events.size(), 3);
    EXPECT_TRUE(events[2][0].toBool());
    EXPECT_EQ(backend.openHandles(), 1);
}

TEST_F(HidLinkTest, ActivatingTwiceStartsOneReader)
{
    QSignalSpy status(link.get(), &THidLink::OnShowStatus);
    QSignalSpy events(link.get(), &THidLink::OnConnectionEvent);
    link->setActive(true);
    link->setActive(true);
    ASSERT_TRUE(waitUntil([this] { return link->IsConnected(); }));
    QTest::qWait(300);
    // A second reader would announce its own start, so a single start text shows that the repeated
    // activation was ignored.
    EXPECT_EQ(texts(status).count(QStringLiteral("ReadThread wird nun gestartet")), 1);
    EXPECT_EQ(events.size(), 1);
    EXPECT_EQ(backend.openHandles(), 1);
}

TEST_F(HidLinkTest, DeactivatingReportsTheLostConnection)
{
    QSignalSpy events(link.get(), &THidLink::OnConnectionEvent);
    connectLink();
    link->setActive(false);
    EXPECT_FALSE(link->Active());
    EXPECT_FALSE(link->IsConnected());
    EXPECT_EQ(link->LastStatus(), QStringLiteral("ReadThread wird beendet..."));
    // No events are served between the deactivation and this check, so the lost connection has to
    // be announced before setActive returns.
    ASSERT_EQ(events.size(), 2);
    EXPECT_FALSE(events[1][0].toBool());
}

TEST_F(HidLinkTest, EqualSettingsChangeNothing)
{
    QSignalSpy changed(&link->USBSettings(), &TUSBSettings::OnChanged);
    connectLink();
    // Created after the connection is up, so any text it catches comes from the two setters below.
    QSignalSpy status(link.get(), &THidLink::OnShowStatus);
    link->USBSettings().setVID(0xE2B7);
    link->USBSettings().setPID(9);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_TRUE(status.isEmpty());
    EXPECT_TRUE(link->IsConnected());
}

TEST_F(HidLinkTest, ChangedSettingsWhileActiveRestartTheReaderWithThem)
{
    link->USBSettings().setVID(0x1234); // nothing with this ID is attached
    QSignalSpy status(link.get(), &THidLink::OnShowStatus);
    link->setActive(true);
    // Two attempts to open show that the reader is searching with the wrong ID before the setting
    // is changed under it.
    ASSERT_TRUE(waitUntil([this] { return countCalls(backend.calls(), HidCall::Open) >= 2; }));
    EXPECT_FALSE(link->IsConnected());

    QSignalSpy changed(&link->USBSettings(), &TUSBSettings::OnChanged);
    link->USBSettings().setVID(0xE2B7);
    EXPECT_EQ(changed.size(), 1);
    ASSERT_TRUE(waitUntil([this] { return link->IsConnected(); }));
    // The change stops the running reader and starts a new one, in that order and without another
    // call to setActive. The device is found because the new reader searches with the new ID.
    EXPECT_EQ(texts(status),
              (QStringList{QStringLiteral("ReadThread wird nun gestartet"),
                           QStringLiteral("USB settings changed."),
                           QStringLiteral("ReadThread wird beendet..."),
                           QStringLiteral("ReadThread wird nun gestartet"),
                           QStringLiteral("Device is open, now going to read data from it")}));
}

TEST_F(HidLinkTest, ChangedSettingsWhileInactiveOnlySayItSo)
{
    QSignalSpy status(link.get(), &THidLink::OnShowStatus);
    link->USBSettings().setPID(10);
    EXPECT_EQ(texts(status), QStringList{QStringLiteral("USB settings changed.")});
    EXPECT_FALSE(link->Active());
}

TEST_F(HidLinkTest, WriteWithoutDeviceFails)
{
    QSignalSpy errors(link.get(), &THidLink::OnError);
    EXPECT_EQ(link->WriteReport(QByteArray(65, '\0')), -1);
    EXPECT_EQ(link->LastStatus(),
              QStringLiteral("Error: Cannot write data. Device not connected."));
    EXPECT_EQ(texts(errors),
              QStringList{QStringLiteral("HID write operation failed with result -1.")});
    // The write is refused inside the link, before anything reaches the backend; the caller gets
    // -1, a status text and an error signal.
    EXPECT_EQ(countCalls(backend.calls(), HidCall::Write), 0);
}

enum class StopBy { Deactivate, Destroy };

// HidLinkTest already brings the test base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class HidLinkStopTest : public HidLinkTest, public ::testing::WithParamInterface<StopBy>
{
};

// The handler's thread is busy (it does not serve its queue) while the reader waits for the
// report to be handled; stopping from that thread must still return.
TEST_P(HidLinkStopTest, StopReturnsWhileAHandOffIsPending)
{
    connectLink();
    QSignalSpy data(link.get(), &THidLink::OnRecvData);
    backend.pushReply(pattern('p'));
    // Once a read with data is in the log, the reader has a report to hand over, and it stays
    // pending because this wait serves no events. waitUntil would deliver it and remove the
    // situation under test.
    ASSERT_TRUE(waitWithoutEvents([this] {
        // The log is taken once, so both iterators belong to the same copy while the reader goes
        // on adding calls.
        const auto calls = backend.calls();
        return std::any_of(calls.begin(), calls.end(), [](const RecordedHidCall& c) {
            return c.kind == HidCall::Read && c.result > 0;
        });
    }));

    if (GetParam() == StopBy::Deactivate) {
        {
            // The inner scope ends the watchdog right after the call it guards, so the checks and
            // the wait below do not count towards its limit.
            const DeadlockWatchdog watchdog("stopping the reader", std::chrono::seconds(5));
            link->setActive(false);
        }
        EXPECT_FALSE(link->Active());
        // Serving events gives a hand-off that was wrongly left in the queue the chance to arrive
        // and fail the next check.
        QTest::qWait(50);
        EXPECT_TRUE(data.isEmpty());         // the given-up hand-off does not run later
        EXPECT_EQ(backend.openHandles(), 1); // stopping the reader leaves the device open
    } else {
        {
            const DeadlockWatchdog watchdog("destroying the link", std::chrono::seconds(5));
            link.reset();
        }
        // Destroying the link closes the device as well, unlike deactivating it.
        EXPECT_EQ(backend.openHandles(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(StopBy, HidLinkStopTest,
                         ::testing::Values(StopBy::Deactivate, StopBy::Destroy));

TEST_F(HidLinkTest, WritesDuringReadsAreLetInAndNeverOverlapACall)
{
    device.echo = false; // the reader keeps reading without a hand-off
    connectLink();
    // Drops the calls made while connecting, so the counts below cover only this test's writes and
    // the reads around them.
    backend.clearCalls();
    for (int i = 0; i < 30; ++i) {
        QTest::qWait(3); // land the writes at different points of the reader's slices
        ASSERT_EQ(link->WriteReport(QByteArray(1, '\0') + pattern(static_cast<char>(i))), 64);
    }
    EXPECT_EQ(link->GetProductString(), QStringLiteral("Test-Transmitter"));

    const auto calls = backend.calls();
    EXPECT_EQ(countCalls(calls, HidCall::Write), 30);
    EXPECT_GT(countCalls(calls, HidCall::Read), 0);
    for (const RecordedHidCall& call : calls) {
        if (call.kind == HidCall::Read) {
            // Reads are cut into slices of at most 10 ms. The slice length bounds how long a write
            // can be held up, so longer ones would delay every command.
            EXPECT_LE(call.timeoutMs, 10);
        }
    }
    // Reader and writer use the same device from different threads; the backend counts calls that
    // run at the same time, and there must be none.
    EXPECT_EQ(backend.overlappingCalls(), 0);
}

// The writer is let in when the read slice under way ends: no further read starts between
// the request and the write.
TEST_F(HidLinkTest, AWriteWaitsForAtMostTheReadSliceUnderWay)
{
    device.echo = false;
    connectLink();
    backend.clearCalls();
    std::vector<std::chrono::steady_clock::time_point> requested;
    for (int i = 0; i < 30; ++i) {
        QTest::qWait(3);
        // The time is taken before WriteReport is entered, so it lies slightly ahead of the moment
        // the reader can learn of the request.
        requested.push_back(std::chrono::steady_clock::now());
        ASSERT_EQ(link->WriteReport(QByteArray(1, '\0') + pattern(static_cast<char>(i))), 64);
    }

    const auto calls = backend.calls();
    std::vector<RecordedHidCall> writes;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(writes),
                 [](const RecordedHidCall& c) { return c.kind == HidCall::Write; });
    // All writes come from this thread, so the log has them in the order requested and entry i
    // belongs to request i. Equal sizes are needed for that indexing.
    ASSERT_EQ(writes.size(), requested.size());
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const auto readsStarted =
            std::count_if(calls.begin(), calls.end(), [&](const RecordedHidCall& c) {
                return c.kind == HidCall::Read && c.start > requested[i] &&
                       c.start < writes[i].start;
            });
        // One read is allowed because the reader may start a slice after the time was noted but
        // before the request is visible to it. A second one would mean that the reader went on
        // while a writer was waiting.
        EXPECT_LE(readsStarted, 1) << "write " << i;
    }
}

// With no answer awaited the reader does not sit in reads holding the device: it only looks
// without waiting, once per read time-out. A write wakes it to read in slices again.
TEST_F(HidLinkTest, AnIdleReaderLooksWithoutWaitingUntilAReportIsWritten)
{
    device.echo = false;
    connectLink();
    const auto reads = [this] {
        std::vector<RecordedHidCall> result;
        for (const RecordedHidCall& c : backend.calls())
            if (c.kind == HidCall::Read)
                result.push_back(c);
        return result;
    };
    backend.clearCalls();
    ASSERT_TRUE(waitUntil([&] { return reads().size() >= 2; }));
    // A time-out of 0 returns at once, so an idle reader holds the device only for a moment at
    // each look.
    for (const RecordedHidCall& read : reads())
        EXPECT_EQ(read.timeoutMs, 0);

    ASSERT_EQ(link->WriteReport(QByteArray(1, '\0') + pattern('w')), 64);
    // The device stays silent, so these longer reads come from the write alone and not from a
    // reply.
    ASSERT_TRUE(waitUntil([&] {
        const auto all = reads();
        return std::any_of(all.begin(), all.end(),
                           [](const RecordedHidCall& c) { return c.timeoutMs > 0; });
    }));
    // The log now mixes the idle looks at 0 ms with the slices, and neither may exceed 10 ms.
    for (const RecordedHidCall& read : reads())
        EXPECT_LE(read.timeoutMs, 10);

    // An unplug is still noticed while idle.
    QSignalSpy events(link.get(), &THidLink::OnConnectionEvent);
    // The spy was created after the connection was announced, so the first event it sees is the
    // loss.
    backend.setPlugged(false);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 1; }));
    EXPECT_FALSE(link->IsConnected());
}

TEST_F(HidLinkTest, UnplugIsSaidOnceWhileTheReaderSearches)
{
    QSignalSpy status(link.get(), &THidLink::OnShowStatus);
    QSignalSpy events(link.get(), &THidLink::OnConnectionEvent);
    QSignalSpy data(link.get(), &THidLink::OnRecvData);
    connectLink();
    backend.pushReply(pattern('u'));
    ASSERT_TRUE(waitUntil([&] { return data.size() == 1; }));
    backend.setPlugged(false);
    ASSERT_TRUE(waitUntil([&] { return events.size() == 2; }));
    QTest::qWait(300); // several search rounds
    // The text counts the reports received before the break.
    EXPECT_EQ(texts(status).mid(2),
              QStringList{QStringLiteral("1, -1 : Device link broken / unplugged")});
    EXPECT_EQ(events.size(), 2);
}

TEST_F(HidLinkTest, AttachedButNotOpenableIsSaidOncePerArrival)
{
    QSignalSpy notAccessible(link.get(), &THidLink::deviceNotAccessible);
    backend.setAccessible(false);
    link->setActive(true);
    ASSERT_TRUE(waitUntil([&] { return notAccessible.size() == 1; }));
    const int opensSoFar = countCalls(backend.calls(), HidCall::Open);
    // Three more attempts show that the reader keeps trying to open the device, so the single
    // signal is not due to it having given up.
    ASSERT_TRUE(
        waitUntil([&] { return countCalls(backend.calls(), HidCall::Open) >= opensSoFar + 3; }));
    QTest::qWait(20);
    EXPECT_EQ(notAccessible.size(), 1);
    EXPECT_FALSE(link->IsConnected());

    // Gone and back again, still without permission: a new arrival.
    backend.setPlugged(false);
    // The reader must have looked while the device was gone. If it were plugged back in between
    // two looks, the absence would go unnoticed and no new arrival would be announced.
    const auto absentSeen = [this] {
        const auto calls = backend.calls();
        return std::any_of(calls.begin(), calls.end(), [](const RecordedHidCall& c) {
            return c.kind == HidCall::IsPresent && c.result == 0;
        });
    };
    ASSERT_TRUE(waitUntil(absentSeen));
    backend.setPlugged(true);
    ASSERT_TRUE(waitUntil([&] { return notAccessible.size() == 2; }));

    // The reader is still searching, so granting access is enough to connect, with neither a
    // replug nor a new activation.
    backend.setAccessible(true);
    ASSERT_TRUE(waitUntil([this] { return link->IsConnected(); }));
    EXPECT_EQ(notAccessible.size(), 2);
}

} // namespace
