#include "base/user_messages.h"
#include "link/hid_link.h"
#include "shell/workbench.h"
#include "sim/simulated_hid_backend.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>
#include <map>
#include <thread>

#include <unistd.h>

namespace {

/// Voluntary context switches (sleeps that ended) of every thread but the calling one, by
/// thread id.
std::map<QString, double> otherThreadsWakeups()
{
    std::map<QString, double> counts;
    const QString self = QString::number(gettid());
    for (const QString& task :
         QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (task == self)
            continue;
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:"))
                counts[task] = line.mid(24).trimmed().toDouble();
    }
    return counts;
}

/// The wake-ups between two samples, of the threads present in both: a thread that ended or
/// began in between would count its whole life (or its absence) as a change.
double wakeupsBetween(const std::map<QString, double>& before,
                      const std::map<QString, double>& after)
{
    double total = 0;
    for (const auto& [task, count] : after) {
        const auto then = before.find(task);
        if (then != before.end())
            total += count - then->second;
    }
    return total;
}

// Wake-ups per second of the link's reader, arg 0 with nothing attached, arg 1 with the
// simulated transmitter connected and nothing sent.
void BM_IdleReaderWakeupsPerSecond(benchmark::State& state)
{
    WorkbenchOptions options;
    options.simulate = true;
    RecordingUserMessages messages;
    Workbench bench(options, messages);
    if (!bench.init()) {
        state.SkipWithError("the simulated transmitter could not be set up");
        return;
    }
    if (state.range(0) == 0)
        bench.simulatedBackend()->setPlugged(false);
    QEventLoop connecting;
    QObject::connect(&bench.link(), &THidLink::OnConnectionEvent, &connecting, &QEventLoop::quit);
    bench.setLinkActive(true);
    if (state.range(0) != 0) {
        QTimer::singleShot(5000, &connecting, &QEventLoop::quit);
        connecting.exec();
    }
    if (state.range(0) != 0 && !bench.link().IsConnected()) {
        state.SkipWithError("the simulated transmitter did not connect");
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    double perSecond = 0;
    for (auto _ : state) {
        const std::map<QString, double> before = otherThreadsWakeups();
        std::this_thread::sleep_for(std::chrono::seconds(2));
        perSecond = wakeupsBetween(before, otherThreadsWakeups()) / 2.0;
    }
    state.counters["wakeups_per_s"] = perSecond;
}
BENCHMARK(BM_IdleReaderWakeupsPerSecond)
    ->ArgName("connected")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
