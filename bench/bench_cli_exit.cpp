/*
 * Measures how long a command-line process lingers after its output file has appeared. Each
 * iteration watches a temporary directory with inotify, spawns the command, notes when the file's
 * name shows up, then waits for the process to end. Both instants are read from the parent's
 * clock, so the child needs no instrumentation.
 */
#include "bench_process.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using benchprocess::cliPath;
using benchprocess::Clock;

// `konfig-cli --simulate=9 read -o FILE`: from the moment the saved file is in place (the end
// of its work) until the process has exited, in milliseconds; the counter is the median run.
void BM_CliReadTimeAfterTheTransfer(benchmark::State& state)
{
    const QByteArray cli = cliPath().toLocal8Bit();
    QTemporaryDir dir;
    const QByteArray out = dir.filePath(QStringLiteral("read.kez")).toLocal8Bit();
    std::vector<double> runs;
    for (auto _ : state) {
        QFile::remove(QString::fromLocal8Bit(out));
        const int watch = inotify_init1(IN_CLOEXEC);
        // The watch must exist before the spawn, or a fast child could save its file unseen.
        inotify_add_watch(watch, dir.path().toLocal8Bit().constData(), IN_MOVED_TO | IN_CREATE);
        const char* args[] = {cli.constData(), "--simulate=9", "read", "-o",
                              out.constData(), nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, cli.constData(), nullptr, nullptr, const_cast<char**>(args),
                        environ) != 0) {
            state.SkipWithError("konfig-cli did not start");
            close(watch);
            return;
        }
        // The file is saved atomically: it appears under its name (linked or renamed) complete.
        Clock::time_point saved{};
        alignas(inotify_event) char buffer[4096];
        while (saved == Clock::time_point{}) {
            pollfd p{watch, POLLIN, 0};
            // Ten seconds without an event ends the loop with saved still zero; the child is still
            // reaped below before the run is reported as failed.
            if (poll(&p, 1, 10000) <= 0)
                break;
            const ssize_t n = read(watch, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + i);
                if (event->len > 0 && QByteArray(event->name) == "read.kez")
                    saved = Clock::now();
                // Records vary in length, as len counts the name's NUL padding: read.kez takes 16
                // bytes after the 16-byte header, so the next record starts 32 bytes on.
                i += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        int status = 0;
        waitpid(pid, &status, 0);
        const Clock::time_point exited = Clock::now();
        close(watch);
        if (saved == Clock::time_point{} || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("konfig-cli read did not save its file");
            return;
        }
        runs.push_back(std::chrono::duration<double, std::milli>(exited - saved).count());
        // Manual time is given in seconds, so a run of 250 ms is reported as 0.25.
        state.SetIterationTime(runs.back() / 1000.0);
    }
    state.counters["after_transfer_ms"] = benchprocess::median(runs);
}
BENCHMARK(BM_CliReadTimeAfterTheTransfer)
    ->UseManualTime()
    ->Iterations(10)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
