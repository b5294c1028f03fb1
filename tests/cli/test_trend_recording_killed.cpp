// A recording survives the end of the program it runs in: killed mid-run (SIGKILL, on Windows
// TerminateProcess), every line whole.

#include "support/cli_run.h"
#include "support/trend_files.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

using namespace trendtest;

namespace {

qsizetype lineCount(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().count('\n') : 0;
}

} // namespace

TEST(TrendRecordingKilled, FileHoldsEverySampleUpToTheLastWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.csv"));
    // Two runs into one file: the second continues it under the first's header.
    qint64 runs[2] = {};
    for (qint64& samples : runs) {
        const qsizetype before = lineCount(path);
        const qsizetype header = before == 0 ? 2 : 0;
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir.path());
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KONFIG_CLI_PATH),
                      {"--simulate=9", "monitor", "--interval", "5", "--output", path});
        ASSERT_TRUE(process.waitForStarted());
        // Killed while it writes: once a few dozen samples are in the file.
        const QDeadlineTimer deadline(30000);
        while (lineCount(path) < before + header + 40 && !deadline.hasExpired() &&
               process.state() == QProcess::Running)
            QThread::msleep(5);
        ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().constData();
        process.kill();
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
        samples = lineCount(path) - before - header;
        EXPECT_GE(samples, 40);
    }

    const ReadBack back = readTrendFile(path);
    EXPECT_EQ(back.faults, QStringList());
    ASSERT_EQ(back.header.size(), 2);
    EXPECT_TRUE(back.header[0].startsWith(QStringLiteral("# konfig-cli ")))
        << back.header[0].toStdString();
    ASSERT_EQ(static_cast<qint64>(back.samples.size()), runs[0] + runs[1]);
    // Each run numbers its samples from 1, without a gap, in time order.
    for (std::size_t i = 1; i < back.samples.size(); ++i) {
        const TrendSample& s = back.samples[i];
        const qint64 expected =
            i == static_cast<std::size_t>(runs[0]) ? 1 : back.samples[i - 1].number + 1;
        EXPECT_EQ(s.number, expected) << i;
        EXPECT_GE(s.timeMs, back.samples[i - 1].timeMs) << i;
    }
}
