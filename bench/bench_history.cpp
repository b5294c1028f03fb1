#include "base/user_messages.h"
#include "config/config_compare.h"
#include "editor/editor_actions.h"
#include "history/history_recorder.h"
#include "history/transfer_history.h"
#include "link/hid_link.h"
#include "model/app_state.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"
#include "shell/workbench.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

HistoryEntry sampleEntry(int i)
{
    HistoryEntry e;
    e.timeUtc = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i * 60);
    e.user = QStringLiteral("anna");
    e.host = QStringLiteral("werkstatt");
    e.version = QStringLiteral("0.0.0.7");
    static const int kTypes[] = {1, 3, 7, 8, 9, 10, 11};
    e.typeCode = kTypes[i % 7];
    e.typeName = QStringLiteral("VKT");
    e.product = QStringLiteral("KEZ LF-Messumformer");
    static const char* kActions[] = {"read", "write", "trim-write", "output-test"};
    e.action = QLatin1String(kActions[i % 4]);
    e.block = QByteArray(53, static_cast<char>(i));
    e.checksum = QStringLiteral("ABCD");
    e.outcome = QStringLiteral("verified");
    return e;
}

/// A history file with `count` entries, filled in one transaction.
QString filledHistory(const QTemporaryDir& dir, int count)
{
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    {
        TransferHistory schema;
        schema.open(path);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "fill");
        db.setDatabaseName(path);
        db.open();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO entries (time_utc, user, host, version, type_code, "
                                 "type_name, action, file, block, checksum, outcome, message) "
                                 "VALUES (?, 'anna', 'werkstatt', '0.0.0.7', ?, 'VKT', ?, '', ?, "
                                 "'ABCD', 'verified', '')"));
        for (int i = 0; i < count; ++i) {
            const HistoryEntry e = sampleEntry(i);
            q.addBindValue(e.timeUtc.toString(Qt::ISODateWithMs));
            q.addBindValue(e.typeCode);
            q.addBindValue(e.action);
            q.addBindValue(e.block);
            q.exec();
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return path;
}

void BM_HistoryAdd(benchmark::State& state)
{
    QTemporaryDir dir;
    TransferHistory history;
    history.open(filledHistory(dir, static_cast<int>(state.range(0))));
    int i = 0;
    for (auto _ : state) {
        HistoryEntry e = sampleEntry(++i);
        benchmark::DoNotOptimize(history.add(e));
    }
}
BENCHMARK(BM_HistoryAdd)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_HistoryListFiltered(benchmark::State& state)
{
    QTemporaryDir dir;
    TransferHistory history;
    history.open(filledHistory(dir, 100000));
    HistoryFilter filter;
    filter.typeCode = 9;
    filter.action = state.range(0) ? QStringLiteral("write") : QString();
    std::size_t found = 0;
    for (auto _ : state)
        found = history.list(filter).size();
    state.counters["entries"] = static_cast<double>(found);
}
BENCHMARK(BM_HistoryListFiltered)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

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
        bound.start(5000);
        wait.exec();
    }
}
BENCHMARK(BM_ReadOnSimulator)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
