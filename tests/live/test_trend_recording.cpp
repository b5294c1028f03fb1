// "Aufzeichnen" on the simulated transmitter: the recording goes on through an unplug.

#include "base/user_messages.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "live/readings_presenter.h"
#include "live/trend_recorder.h"
#include "model/readings.h"
#include "shell/workbench.h"
#include "sim/transmitter_simulator.h"
#include "support/trend_files.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trendtest;

namespace {

// The longest wait for one signal; QSignalSpy::wait() returns as soon as it arrives.
constexpr int kWaitMs = 5000;
/// The injected wall clock: it reads one millisecond later at each sample.
constexpr qint64 kClockStart = 1766300000000;

// Joins a simulated workbench to a recorder: each sample added to the readings goes on to the
// recorder, stamped by a counter instead of the real clock, so the tests can compute the times.
struct RecordingBench
{
    RecordingBench()
    {
        QObject::connect(&bench.readings(), &Readings::sampleAdded, &recorder,
                         &TrendRecorder::append);
        // Raised before it is returned, so the first sample gets kClockStart + 1. The lambda keeps
        // this, so the object has to stay where it is.
        bench.presenter().setWallClock([this] { return ++clockMs; });
    }

    // wait() counts only signals that arrive after it begins, so the event has to come through the
    // event loop, not from within cause(). The last one must carry the expected state.
    bool connectionEvent(bool connected, const std::function<void()>& cause)
    {
        QSignalSpy events(&bench.link(), &THidLink::OnConnectionEvent);
        cause();
        return events.wait(kWaitMs) && events.last().at(0).toBool() == connected;
    }

    bool poll()
    {
        QSignalSpy samples(&bench.readings(), &Readings::sampleAdded);
        bench.sender().SendCommand("M");
        return samples.wait(kWaitMs);
    }

    // Declared before bench, which receives it in its constructor.
    RecordingUserMessages messages;
    Workbench bench{WorkbenchOptions{true, 9, 0, 1}, messages};
    TrendRecorder recorder;
    qint64 clockMs = kClockStart;
};

} // namespace

TEST(TrendRecording, SamplesKeepArrivingThroughAnUnplugAndReplug)
{
    RecordingBench s;
    ASSERT_TRUE(s.bench.init());
    ASSERT_TRUE(s.connectionEvent(true, [&] { s.bench.setLinkActive(true); }));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.csv"));
    QString error;
    ASSERT_TRUE(s.recorder.start(path, {QStringLiteral("konfigsoftware"), 9}, &error))
        << error.toStdString();

    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.poll());
    ASSERT_TRUE(s.connectionEvent(false, [&] { s.bench.simulator()->unplug(); }));
    // Polls while unplugged reach nothing and leave no line.
    s.bench.sender().SendCommand("M");
    ASSERT_TRUE(s.connectionEvent(true, [&] { s.bench.simulator()->replug(); }));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(s.poll());

    EXPECT_TRUE(s.recorder.isRecording());
    // Three samples before the unplug and three after; the poll in between added none.
    EXPECT_EQ(s.recorder.count(), 6);
    const ReadBack back = readTrendFile(path);
    EXPECT_EQ(back.faults, QStringList());
    ASSERT_EQ(back.samples.size(), 6u);
    const SampleTimes& times = s.bench.readings().sampleTimes();
    ASSERT_EQ(times.size(), 6);
    for (std::size_t i = 0; i < back.samples.size(); ++i) {
        // The sample numbers run on across the unplug, each with the time it arrived.
        EXPECT_EQ(back.samples[i].number, static_cast<qint64>(i + 1));
        EXPECT_EQ(back.samples[i].timeMs, times.at(static_cast<qsizetype>(i)));
        // The clock is read once for each sample: index 0 has kClockStart + 1, index 5 has
        // kClockStart + 6. A reading for the lost poll would shift the last three.
        EXPECT_EQ(times.at(static_cast<qsizetype>(i)), kClockStart + static_cast<qint64>(i) + 1);
        EXPECT_GE(back.samples[i].temperatureC, 15.0);
        EXPECT_LE(back.samples[i].temperatureC, 30.0);
    }
}
