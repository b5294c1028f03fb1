// The history's costs at 10^3, 10^5 and 10^6 entries: they follow what is shown, not what is
// stored. Each figure is a median over its iterations (the counters); the processes are timed
// from outside, from their spawn to their exit.

#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "bench_process.h"
#include "bench_window.h"
#include "config/config_compare.h"
#include "config/config_receiver.h"
#include "editor/editor_actions.h"
#include "gui/dialogs/history_form.h"
#include "gui/shell/intro_form.h"
#include "gui/shell/program.h"
#include "history/history_recorder.h"
#include "history/history_table_model.h"
#include "history/transfer_history.h"
#include "link/hid_link.h"
#include "model/app_state.h"
#include "model/calibration_model.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"
#include "shell/workbench.h"
#include "support/history_files.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

using benchprocess::Clock;
using benchprocess::median;
using benchprocess::Ms;

/// A data folder (XDG_DATA_HOME) whose history holds `entries` sample entries; made once per
/// run of the benchmarks and kept for the others.
QString dataHomeWith(int entries)
{
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    if (const auto it = made.find(entries); it != made.end())
        return it->second;
    const QString home = dir.filePath(QStringLiteral("data-%1").arg(entries));
    const QString path = home + QStringLiteral("/KEZ/Konfigsoftware/history.sqlite");
    if (!historyfiles::fill(path, entries))
        qFatal("the history of %d entries could not be made", entries);
    made.emplace(entries, home);
    return home;
}

QString historyIn(const QString& home)
{
    return home + QStringLiteral("/KEZ/Konfigsoftware/history.sqlite");
}

QByteArray dataHomeVariable(const QString& home)
{
    return QByteArray("XDG_DATA_HOME=") + home.toLocal8Bit();
}

void entriesArguments(benchmark::internal::Benchmark* b)
{
    b->ArgName("entries")->Arg(1000)->Arg(100000)->Arg(1000000);
}

// The program's start as its main function does it, on a simulated transmitter with a history
// of N entries: from the composition root's creation until the start window is exposed.
/// The program's start up to its start window exposed; its time in ms, or -1.
double startProgram(const QString& history)
{
    const Clock::time_point start = Clock::now();
    RecordingUserMessages messages;
    WorkbenchOptions options;
    options.simulate = true;
    options.simulatedType = 9;
    Workbench bench(options, messages);
    bench.keepHistory(history);
    ProgramGui gui(bench);
    gui.show();
    if (!waitExposed(gui.intro()))
        return -1;
    return Ms(Clock::now() - start).count();
}

void BM_ProgramStartToWindowMapped(benchmark::State& state)
{
    const QString history = historyIn(dataHomeWith(static_cast<int>(state.range(0))));
    // Once before the count: the first start in a process also loads fonts and plugins.
    startProgram(history);
    std::vector<double> ms;
    for (auto _ : state) {
        const double started = startProgram(history);
        if (started < 0) {
            state.SkipWithError("the start window was not exposed");
            return;
        }
        ms.push_back(started);
        state.SetIterationTime(started / 1000.0);
    }
    state.counters["start_to_mapped_ms"] = median(ms);
}
BENCHMARK(BM_ProgramStartToWindowMapped)
    ->Apply(entriesArguments)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

/// The history window over a history of N entries, with what it takes over into.
struct HistoryWindowBench
{
    explicit HistoryWindowBench(int entries)
    {
        if (!history.open(historyIn(dataHomeWith(entries))))
            qFatal("%s", qPrintable(history.error()));
        ConfigCompare::prepareModel(editor, 9);
        form = std::make_unique<HistoryForm>(&history, receiver, editor, texts, messages);
    }

    Texts texts;
    RecordingUserMessages messages;
    Logs logs;
    CalibrationModel calibration;
    EditorModel editor{texts};
    ConfigReceiver receiver{editor, calibration, logs, texts};
    TransferHistory history;
    std::unique_ptr<HistoryForm> form;
};

// "Verlauf": from show() until the window is exposed with its first page listed and its
// columns sized.
void BM_HistoryWindowOpen(benchmark::State& state)
{
    HistoryWindowBench b(static_cast<int>(state.range(0)));
    std::vector<double> ms;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        b.form->show();
        if (!waitExposed(*b.form)) {
            state.SkipWithError("the history window was not exposed");
            return;
        }
        ms.push_back(Ms(Clock::now() - start).count());
        state.SetIterationTime(ms.back() / 1000.0);
        b.form->hide();
        QCoreApplication::processEvents();
    }
    state.counters["open_ms"] = median(ms);
    state.counters["rows_listed"] = b.form->model().rowCount();
}
BENCHMARK(BM_HistoryWindowOpen)
    ->Apply(entriesArguments)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// A refresh of the open window (as after every new entry): filter 0 none, 1 type 9 writes.
void BM_HistoryWindowRefresh(benchmark::State& state)
{
    HistoryWindowBench b(static_cast<int>(state.range(0)));
    b.form->show();
    waitExposed(*b.form);
    if (state.range(1)) {
        b.form->findChild<QComboBox*>(QStringLiteral("CB_Type"))->setCurrentIndex(5);
        b.form->findChild<QComboBox*>(QStringLiteral("CB_Action"))->setCurrentIndex(2);
    }
    std::vector<double> ms;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        b.form->refresh();
        ms.push_back(Ms(Clock::now() - start).count());
        state.SetIterationTime(ms.back() / 1000.0);
    }
    state.counters["refresh_ms"] = median(ms);
    state.counters["rows_listed"] = b.form->model().rowCount();
}
BENCHMARK(BM_HistoryWindowRefresh)
    ->ArgNames({"entries", "filter"})
    ->ArgsProduct({{1000, 100000, 1000000}, {0, 1}})
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

// `konfig-cli history` over N entries: its first line, all of them, and its peak memory.
void BM_CliHistoryListing(benchmark::State& state)
{
    const QString home = dataHomeWith(static_cast<int>(state.range(0)));
    std::vector<double> first, whole, peak;
    for (auto _ : state) {
        const benchprocess::Run r =
            benchprocess::run(benchprocess::cliPath(), {"history"}, {dataHomeVariable(home)});
        if (!r.exited || r.exitCode != 0 || r.lines != state.range(0)) {
            state.SkipWithError("konfig-cli history did not list every entry");
            return;
        }
        first.push_back(r.firstLineMs);
        whole.push_back(r.wallMs);
        peak.push_back(r.peakMiB);
        state.SetIterationTime(r.firstLineMs / 1000.0);
    }
    state.counters["first_line_ms"] = median(first);
    state.counters["all_lines_ms"] = median(whole);
    state.counters["peak_MiB"] = median(peak);
}
BENCHMARK(BM_CliHistoryListing)
    ->Apply(entriesArguments)
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

/// A konfig-cli command over a history of N entries, its whole run timed.
void cliCommand(benchmark::State& state, const QStringList& arguments, const char* counter)
{
    const QString home = dataHomeWith(static_cast<int>(state.range(0)));
    QTemporaryDir out;
    std::vector<double> ms;
    for (auto _ : state) {
        QStringList line = arguments;
        line.replaceInStrings(QStringLiteral("OUT"), out.path());
        const benchprocess::Run r =
            benchprocess::run(benchprocess::cliPath(), line, {dataHomeVariable(home)});
        if (!r.exited || r.exitCode != 0) {
            state.SkipWithError("the command failed");
            return;
        }
        ms.push_back(r.wallMs);
        state.SetIterationTime(r.wallMs / 1000.0);
    }
    state.counters[counter] = median(ms);
}

// `konfig-cli --simulate=9 read -o FILE` with the history of N entries, the entry included.
void BM_CliSimulatedRead(benchmark::State& state)
{
    cliCommand(state, {"--simulate=9", "read", "-o", "OUT/read.kez"}, "wall_ms");
}
BENCHMARK(BM_CliSimulatedRead)
    ->Apply(entriesArguments)
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// `konfig-cli --simulate=9 diagnose -o FILE.zip`: it bundles the newest 50 entries of N.
void BM_CliDiagnose(benchmark::State& state)
{
    cliCommand(state, {"--simulate=9", "diagnose", "-o", "OUT/bundle.zip"}, "wall_ms");
}
BENCHMARK(BM_CliDiagnose)
    ->Apply(entriesArguments)
    ->UseManualTime()
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

/// One durable commit of an entry as the history's two journal settings make it:
/// 0 the rollback journal with synchronous=NORMAL (before), 1 WAL with synchronous=FULL (now).
/// Per-process: the connection is opened, the entry added and the connection closed, as each
/// konfig-cli command does; otherwise one long-lived connection, as the program keeps.
void journalCommit(benchmark::State& state, bool perProcess)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("journal.sqlite"));
    const bool wal = state.range(0) != 0;
    const QStringList pragmas = {wal ? QStringLiteral("PRAGMA journal_mode=WAL")
                                     : QStringLiteral("PRAGMA journal_mode=DELETE"),
                                 wal ? QStringLiteral("PRAGMA synchronous=FULL")
                                     : QStringLiteral("PRAGMA synchronous=NORMAL")};
    const auto connect = [&](const QString& name) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.open();
        for (const QString& p : pragmas)
            QSqlQuery(db).exec(p);
        return db;
    };
    {
        QSqlDatabase db = connect(QStringLiteral("schema"));
        QSqlQuery(db).exec(QStringLiteral(
            "CREATE TABLE IF NOT EXISTS entries (id INTEGER PRIMARY KEY AUTOINCREMENT, "
            "time_utc TEXT, file TEXT, block BLOB)"));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("schema"));
    const auto insert = [](const QSqlDatabase& db, int i) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO entries (time_utc, file, block) VALUES (?, ?, ?)"));
        q.addBindValue(QStringLiteral("2026-12-30T12:00:00.000Z"));
        q.addBindValue(QStringLiteral("/home/anna/anlage.kez"));
        q.addBindValue(QByteArray(53, static_cast<char>(i)));
        return q.exec();
    };
    std::vector<double> ms;
    int i = 0;
    if (!perProcess) {
        {
            QSqlDatabase db = connect(QStringLiteral("long"));
            for (auto _ : state) {
                const Clock::time_point start = Clock::now();
                insert(db, ++i);
                ms.push_back(Ms(Clock::now() - start).count());
                state.SetIterationTime(ms.back() / 1000.0);
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("long"));
    } else {
        for (auto _ : state) {
            const Clock::time_point start = Clock::now();
            {
                QSqlDatabase db = connect(QStringLiteral("once"));
                insert(db, ++i);
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("once"));
            ms.push_back(Ms(Clock::now() - start).count());
            state.SetIterationTime(ms.back() / 1000.0);
        }
    }
    state.counters["commit_ms"] = median(ms);
}

void BM_HistoryCommitInTheProgram(benchmark::State& state)
{
    journalCommit(state, false);
}
BENCHMARK(BM_HistoryCommitInTheProgram)
    ->ArgName("wal_full")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

void BM_HistoryCommitPerCommand(benchmark::State& state)
{
    journalCommit(state, true);
}
BENCHMARK(BM_HistoryCommitPerCommand)
    ->ArgName("wal_full")
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Iterations(100)
    ->Unit(benchmark::kMillisecond);

// TransferHistory::add itself on histories of N entries (a synced commit each).
void BM_HistoryAdd(benchmark::State& state)
{
    TransferHistory history;
    if (!history.open(historyIn(dataHomeWith(static_cast<int>(state.range(0)))))) {
        state.SkipWithError("the history could not be opened");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        HistoryEntry e = historyfiles::sampleEntry(++i);
        benchmark::DoNotOptimize(history.add(e));
    }
}
BENCHMARK(BM_HistoryAdd)->Apply(entriesArguments)->Iterations(200)->Unit(benchmark::kMicrosecond);

/// One "Lesen" on the simulated transmitter, with or without the history, until its entry
/// (or the verified answer) is through.
void BM_ReadOnSimulator(benchmark::State& state)
{
    QTemporaryDir dir;
    RecordingUserMessages messages;
    Workbench bench(WorkbenchOptions{true, 1, 0, 1}, messages);
    if (!bench.init()) {
        state.SkipWithError("the simulated transmitter could not be set up");
        return;
    }
    bench.setLinkActive(true);
    QEventLoop wait;
    QTimer bound;
    bound.setSingleShot(true);
    // The wait ends with the connection event or after five seconds, whichever comes first.
    QObject::connect(&bound, &QTimer::timeout, &wait, &QEventLoop::quit);
    QObject::connect(&bench.link(), &THidLink::OnConnectionEvent, &wait, &QEventLoop::quit);
    bound.start(5000);
    wait.exec();
    bench.state().setPolling(false);
    ConfigCompare::prepareModel(bench.editor(), 1);
    if (state.range(0))
        bench.keepHistory(dir.filePath(QStringLiteral("history.sqlite")));
    QObject::connect(&bench.supervisor(), &TransferSupervisor::done, &wait, [&wait] {
        // The entry is written when the event has run through, so wait for that too.
        QTimer::singleShot(0, &wait, &QEventLoop::quit);
    });
    for (auto _ : state) {
        bench.editorActions().BtnLesenClick();
        // Starting the timer again cancels its previous run, so a leftover timeout cannot cut this
        // wait short. A done signal raised during the click is not lost either, since its zero
        // timer fires once the loop runs.
        bound.start(5000);
        wait.exec();
    }
}
BENCHMARK(BM_ReadOnSimulator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
