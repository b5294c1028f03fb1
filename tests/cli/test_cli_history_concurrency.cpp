// Several konfig-cli processes against one history at once, from its first use on, with
// another program (this test) holding it open and a listing running all the while: every
// entry lands, none is taken for damage.

#include "support/cli_run.h"
#include "support/history_files.h"
#include "support/test_marks.h"

#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWriters = 4;
constexpr int kWritesEach = 10;

/// Runs `arguments` again and again in one process slot until `times` runs are done or stop()
/// (0: until stop() alone), counting what went wrong.
class Slot
{
  public:
    Slot(const QStringList& arguments, const QProcessEnvironment& env, int times, QEventLoop& loop,
         int& running)
        : m_arguments(arguments), m_times(times), m_loop(loop), m_running(running)
    {
        m_process.setProcessEnvironment(env);
        QObject::connect(&m_process, &QProcess::finished, &m_process,
                         [this](int code, QProcess::ExitStatus status) { finished(code, status); });
    }
    void start()
    {
        ++m_running;
        next();
    }
    /// Ends the runs after the one under way.
    void stop() { m_stopped = true; }

    int runs() const { return m_runs; }
    int failures() const { return m_failures; }
    QStringList notes() const { return m_notes; }
    /// Lines of each listing, in order (for the reader).
    std::vector<int> lines() const { return m_lines; }

  private:
    void next() { m_process.start(QStringLiteral(KONFIG_CLI_PATH), m_arguments); }
    void finished(int code, QProcess::ExitStatus status)
    {
        ++m_runs;
        const QString err = QString::fromUtf8(m_process.readAllStandardError());
        m_lines.push_back(static_cast<int>(m_process.readAllStandardOutput().count('\n')));
        if (status != QProcess::NormalExit || code != 0)
            ++m_failures;
        if (!err.isEmpty())
            m_notes << err;
        if (!m_stopped && (m_times == 0 || m_runs < m_times)) {
            next();
            return;
        }
        if (--m_running == 0)
            m_loop.quit();
    }

    QStringList m_arguments;
    int m_times;
    QEventLoop& m_loop;
    int& m_running;
    QProcess m_process;
    int m_runs = 0;
    bool m_stopped = false;
    int m_failures = 0;
    QStringList m_notes;
    std::vector<int> m_lines;
};

/// kWriters writer processes of kWritesEach writes each, a listing process all the while and
/// this process holding the history open, on a history of `before` entries (0: none yet).
void everyEntryLands(int before)
{
    QTemporaryDir dir;
    const QString kez = dir.filePath(QStringLiteral("a.kez"));
    {
        // The file to write, made without touching the history.
        const CliRun read = runCli({"--simulate=9", "read", "-o", kez},
                                   {{QStringLiteral("XDG_DATA_HOME"), dir.filePath("elsewhere")}});
        ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path());
    const QString history = dir.filePath(QStringLiteral("konfigsoftware/history.sqlite"));
    if (before > 0) {
        ASSERT_TRUE(historyfiles::fill(history, before));
    }

    QEventLoop loop;
    int running = 0;
    std::vector<std::unique_ptr<Slot>> writers;
    for (int i = 0; i < kWriters; ++i)
        writers.push_back(std::make_unique<Slot>(QStringList{"--simulate=9", "write", kez}, env,
                                                 kWritesEach, loop, running));
    int readersRunning = 0;
    QEventLoop readerLoop;
    Slot reader({"history"}, env, 0, readerLoop, readersRunning);
    // Every writer starts at once on a history that does not exist yet.
    for (auto& w : writers)
        w->start();
    // Another program keeps the history open all the while, as the program's window does.
    std::unique_ptr<TransferHistory> window;
    QTimer::singleShot(100, &loop, [&] {
        window = std::make_unique<TransferHistory>();
        EXPECT_TRUE(window->open(history)) << window->error().toStdString();
        reader.start();
    });
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    loop.exec();
    reader.stop();
    if (readersRunning > 0)
        readerLoop.exec();

    int writes = 0;
    for (const auto& w : writers) {
        EXPECT_EQ(w->runs(), kWritesEach);
        EXPECT_EQ(w->failures(), 0);
        EXPECT_TRUE(w->notes().isEmpty()) << w->notes().join('\n').toStdString();
        writes += w->runs();
    }
    EXPECT_EQ(reader.failures(), 0) << reader.notes().join('\n').toStdString();
    EXPECT_GT(reader.runs(), 0);
    // A listing never shows fewer entries than one before it.
    const std::vector<int> listed = reader.lines();
    for (std::size_t i = 1; i < listed.size(); ++i)
        EXPECT_LE(listed[i - 1], listed[i]);

    ASSERT_TRUE(window);
    const std::optional<std::vector<HistoryEntry>> entries = window->list();
    ASSERT_TRUE(entries) << window->error().toStdString();
    const int recorded = static_cast<int>(entries->size()) - before;
    std::cout << "[ recorded ] " << recorded << " of " << writes << " entries\n";
    EXPECT_EQ(recorded, kWriters * kWritesEach);
    for (std::size_t i = 0; i < entries->size(); ++i)
        ASSERT_EQ(entries->at(i).id, static_cast<qint64>(entries->size() - i));
    for (int i = 0; i < recorded && i < static_cast<int>(entries->size()); ++i)
        EXPECT_EQ(entries->at(static_cast<std::size_t>(i)).outcome, QStringLiteral("verified"));
    EXPECT_TRUE(
        QDir(QFileInfo(history).path()).entryList({QStringLiteral("*.damaged-*")}).isEmpty());
}

} // namespace

TEST(CliHistoryConcurrency, EveryEntryLandsFromTheFirstUseOn)
{
    everyEntryLands(0);
}
KONFIG_POSIX_ONLY(CliHistoryConcurrency, EveryEntryLandsFromTheFirstUseOn);

// A long history: each listing reads for a while, and no writer waits for it.
TEST(CliHistoryConcurrency, EveryEntryLandsBesideLongListings)
{
    everyEntryLands(100000);
}
KONFIG_POSIX_ONLY(CliHistoryConcurrency, EveryEntryLandsBesideLongListings);
