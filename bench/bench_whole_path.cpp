#include "base/user_messages.h"
#include "bench_memory.h"
#include "bench_process.h"
#include "editor/editor_actions.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/editor/main_form.h"
#include "gui/shell/live_chart_widget.h"
#include "gui/shell/program.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "link/reply_dispatcher.h"
#include "model/app_state.h"
#include "model/readings.h"
#include "shell/workbench.h"
#include "sim/simulated_hid_backend.h"
#include "sim/transmitter_simulator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <vector>

namespace {

/// The program on its simulated transmitter. One report is one poll ("M") written through the
/// link to the transmitter and one of its measured-values answers handed to the dispatcher, as
/// the reader hands them over, followed by one pass of the event loop (coalesced redraws).
/// The answers are the simulator's own, recorded first, with a second of its time between
/// two of them. With `windows`, every window is built: the start window and the
/// configuration window shown, the log window hidden as it is at start.
class PollBench
{
  public:
    explicit PollBench(bool windows) : m_bench(options(), m_messages)
    {
        if (!m_bench.init() || !m_historyDir.isValid())
            qFatal("the simulated transmitter could not be set up");
        // As the program does: every transfer goes into the history file.
        m_bench.keepHistory(m_historyDir.filePath(QStringLiteral("history.sqlite")));
        m_bench.simulator()->setClock([this] { return m_simulatedMs += 1000; });
        if (windows) {
            m_gui = std::make_unique<ProgramGui>(m_bench);
            m_gui->show();
            m_gui->mainForm().show();
        }
        // Only the benchmark polls.
        m_bench.state().setPolling(false);
        QEventLoop loop;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&m_bench.link(), &THidLink::OnConnectionEvent, &loop, &QEventLoop::quit);
        m_bench.setLinkActive(true);
        bound.start(5000);
        loop.exec();
        if (!m_bench.link().IsConnected()) {
            m_bench.simulator()->setClock({});
            return;
        }

        QObject::connect(&m_bench.link(), &THidLink::OnRecvData, &loop,
                         [this, &loop](const QByteArray& data, qint64) {
                             m_answers << data;
                             loop.quit();
                         });
        while (m_answers.size() < kAnswers && bound.isActive()) {
            m_bench.sender().SendCommand("M");
            loop.exec();
        }
        QObject::disconnect(&m_bench.link(), &THidLink::OnRecvData, &loop, nullptr);
        m_bench.simulator()->setClock({});
        QObject::connect(&m_bench.readings(), &Readings::conductivityPointAdded, &m_answered,
                         &QEventLoop::quit);
    }

    bool ready() const { return m_answers.size() == kAnswers; }
    Workbench& workbench() { return m_bench; }
    ProgramGui* gui() { return m_gui.get(); }
    /// What the samples' history holds: the live chart's points and pyramids (0 without
    /// windows) and the samples' times, which the trend keeps in the models.
    double sampleBytes()
    {
        const LiveChartWidget* chart =
            m_gui ? m_gui->intro().findChild<LiveChartWidget*>() : nullptr;
        const std::size_t times = m_bench.readings().sampleTimes().bytes();
        return static_cast<double>((chart ? chart->sampleBytes() : 0) + times);
    }

    /// The whole way: the poll is written, the transmitter answers, the reader hands the
    /// answer over.
    void roundTrip()
    {
        m_bench.sender().SendCommand("M");
        ++m_pollsSent;
        m_answered.exec();
    }
    qint64 pollsSent() const { return m_pollsSent; }

    /// The answer handling alone, fed as fast as the program takes it: a recorded answer to
    /// the dispatcher and, with `events`, one pass of the event loop (redraws, timers).
    void dispatch(bool events = true)
    {
        m_bench.dispatcher().HidLink1RecvData(m_answers[m_next], 64);
        m_next = (m_next + 1) % kAnswers;
        if (events)
            QCoreApplication::processEvents();
    }

  private:
    static constexpr qsizetype kAnswers = 1000;

    static WorkbenchOptions options()
    {
        WorkbenchOptions o;
        o.simulate = true;
        o.simulatedType = 1;
        return o;
    }

    RecordingUserMessages m_messages;
    QTemporaryDir m_historyDir;
    Workbench m_bench;
    std::unique_ptr<ProgramGui> m_gui;
    QEventLoop m_answered;
    QList<QByteArray> m_answers;
    qsizetype m_next = 0;
    qint64 m_simulatedMs = 0;
    qint64 m_pollsSent = 0;
};

/// A bench past the start (every log list at its cap, the chart with history), or nothing
/// when the simulated transmitter did not answer.
std::unique_ptr<PollBench> warmedUp(benchmark::State& state)
{
    auto bench = std::make_unique<PollBench>(state.range(0) != 0);
    if (!bench->ready()) {
        state.SkipWithError("the simulated transmitter did not answer");
        return nullptr;
    }
    for (int i = 0; i < 12000; ++i)
        bench->dispatch();
    return bench;
}

// CPU of the user-interface thread per measured-values report, windows:0 the models alone,
// windows:1 with every window built: compare the two "CPU" columns. The answers are fed as fast
// as the program takes them; events:1 runs one event-loop pass after each (every visible label
// repainted per report), events:0 measures the handling up to the repaints.
void BM_DispatchAnswerCpu(benchmark::State& state)
{
    const std::unique_ptr<PollBench> bench = warmedUp(state);
    if (!bench)
        return;
    const bool events = state.range(1) != 0;
    for (auto _ : state)
        bench->dispatch(events);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DispatchAnswerCpu)
    ->ArgNames({"windows", "events"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

// The same with the poll written to the transmitter and its answer coming back through the
// link's reader thread (its hand-offs are part of the user-interface thread's CPU).
void BM_PollRoundTripCpu(benchmark::State& state)
{
    const std::unique_ptr<PollBench> bench = warmedUp(state);
    if (!bench)
        return;
    for (auto _ : state)
        bench->roundTrip();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PollRoundTripCpu)->ArgName("windows")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Heap and resident growth over a day of polls at 1 Hz (86,400 reports) and from there to
// 200,000, beyond what the samples' history holds (the chart's points and pyramids, the
// samples' times). Every report is a real poll: "M" sent through SendCommand to the simulated
// transmitter and its answer handed over by the link's reader, as in the program.
void BM_PollMemoryOverADay(benchmark::State& state)
{
    for (auto _ : state) {
        PollBench bench(state.range(0) != 0);
        if (!bench.ready()) {
            state.SkipWithError("the simulated transmitter did not answer");
            return;
        }
        for (int i = 0; i < 100; ++i)
            bench.roundTrip();
        malloc_trim(0);
        const double heap0 = heapInUse() - bench.sampleBytes();
        const double rss0 = residentBytes() - bench.sampleBytes();
        double heapDay = 0;
        double rssDay = 0;
        int done = 100;
        // The curve: heap beyond the samples' history at a day and on to 200,000 reports.
        for (const int until : {86400, 150000, 200000}) {
            for (; done < until; ++done)
                bench.roundTrip();
            malloc_trim(0);
            const double heap = heapInUse() - bench.sampleBytes();
            const double rss = residentBytes() - bench.sampleBytes();
            // The heap counts the chart's reserve capacity, which grows in doublings; the
            // resident set counts the pages actually used.
            const QString at = QStringLiteral("_MB_at_%1k").arg(until / 1000);
            state.counters[(QStringLiteral("heap") + at).toStdString()] = (heap - heap0) / 1e6;
            state.counters[(QStringLiteral("rss") + at).toStdString()] = (rss - rss0) / 1e6;
            if (until == 86400) {
                heapDay = heap;
                rssDay = rss;
            }
            if (until == 200000) {
                state.counters["samples_MB_at_200k"] = bench.sampleBytes() / 1e6;
                state.counters["heap_B_per_report_after_day"] = (heap - heapDay) / (200000 - 86400);
                state.counters["rss_B_per_report_after_day"] = (rss - rssDay) / (200000 - 86400);
                state.counters["polls_sent"] = static_cast<double>(bench.pollsSent());
            }
        }
    }
}
BENCHMARK(BM_PollMemoryOverADay)
    ->ArgName("windows")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

/// CPU time the calling thread has used.
std::chrono::nanoseconds threadCpu()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

/// Notes when the link's thread takes a hand-off from the reader (a queued call to the link)
/// and when a watched window is hidden, which ends a loop.
class HideWatch : public QObject
{
  public:
    explicit HideWatch(QEventLoop& loop) : m_loop(loop) {}
    std::chrono::steady_clock::time_point hidden{};
    std::chrono::steady_clock::time_point handedOver{};
    std::chrono::nanoseconds cpuHidden{};
    std::chrono::nanoseconds cpuHandedOver{};

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MetaCall &&
            hidden == std::chrono::steady_clock::time_point{}) {
            handedOver = std::chrono::steady_clock::now();
            cpuHandedOver = threadCpu();
        }
        if (event->type() == QEvent::Hide) {
            cpuHidden = threadCpu();
            hidden = std::chrono::steady_clock::now();
            m_loop.quit();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QEventLoop& m_loop;
};

// "Lesen" with every window built and the history kept, as the program runs: from the moment
// the transmitter's final answer left the simulated device (the end of the reader's read)
// until the progress dialog is hidden, in milliseconds. The manual time is that wall time; it
// includes waking the user-interface thread. Of it, own_cpu_ms is the program's own time: the
// user-interface thread's CPU from taking the answer over from the reader until the dialog is
// hidden (the dispatcher, the receiver, the windows following the model, the dialog);
// handoff_ms is the wait from the read to that hand-over. Counters are medians.
void BM_FinalAnswerToProgressDialogHidden(benchmark::State& state)
{
    const std::unique_ptr<PollBench> bench = warmedUp(state);
    if (!bench)
        return;
    Workbench& w = bench->workbench();
    SimulatedHidBackend& backend = *w.simulatedBackend();
    QWidget& dialog = bench->gui()->kommunikationForm();
    QEventLoop loop;
    HideWatch watch(loop);
    dialog.installEventFilter(&watch);
    w.link().installEventFilter(&watch);
    std::vector<double> wallMs;
    std::vector<double> ownMs;
    std::vector<double> handoffMs;
    for (auto _ : state) {
        // The previous transfer's bookkeeping (its history entry) is done before the next
        // "Lesen", as when a technician clicks it.
        QTimer::singleShot(50, &loop, &QEventLoop::quit);
        loop.exec();
        backend.setRecording(true);
        backend.clearCalls();
        watch.hidden = {};
        watch.handedOver = {};
        QTimer::singleShot(5000, &loop, &QEventLoop::quit);
        w.editorActions().BtnLesenClick();
        loop.exec();
        backend.setRecording(false);
        std::chrono::steady_clock::time_point answered{};
        for (const RecordedHidCall& call : backend.calls())
            if (call.kind == HidCall::Read && call.result > 0)
                answered = call.end;
        if (watch.hidden == std::chrono::steady_clock::time_point{} ||
            answered == std::chrono::steady_clock::time_point{} || watch.handedOver < answered) {
            state.SkipWithError("the read transfer did not end with the dialog hidden");
            return;
        }
        using Ms = std::chrono::duration<double, std::milli>;
        wallMs.push_back(Ms(watch.hidden - answered).count());
        ownMs.push_back(Ms(watch.cpuHidden - watch.cpuHandedOver).count());
        handoffMs.push_back(Ms(watch.handedOver - answered).count());
        state.SetIterationTime(wallMs.back() / 1000.0);
    }
    state.counters["answer_to_hidden_ms"] = benchprocess::median(wallMs);
    state.counters["own_cpu_ms"] = benchprocess::median(ownMs);
    state.counters["handoff_ms"] = benchprocess::median(handoffMs);
}
BENCHMARK(BM_FinalAnswerToProgressDialogHidden)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

} // namespace
