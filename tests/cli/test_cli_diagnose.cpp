// konfig-cli diagnose: the bundle of a simulated transmitter, of none, and a target it cannot
// write.

#include "support/cli_run.h"
#include "support/zip_entries.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(CliDiagnose, BundleOfTheSimulatedTransmitterHoldsItsConfigurationAndTraffic)
{
    QTemporaryDir dir;
    const QHash<QString, QString> data = {{QStringLiteral("XDG_DATA_HOME"), dir.path()}};
    // Without ".zip", which is appended.
    const QString path = dir.filePath(QStringLiteral("diagnose"));
    const CliRun run = runCli({"--simulate=9", "diagnose", "-o", path}, data);
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Messages name paths the platform's way (backslashes on Windows).
    EXPECT_EQ(run.out, QStringList{QStringLiteral("diagnosis saved: ") +
                                   QDir::toNativeSeparators(path + QStringLiteral(".zip"))});
    EXPECT_FALSE(QFileInfo::exists(path));

    const auto entries = ReadZipEntries(path + QStringLiteral(".zip"));
    ASSERT_TRUE(entries);
    for (const char* name : {"summary.txt", "log/MemoLog.txt", "log/IntroMemoLog.txt", "frames.txt",
                             "configuration.kez", "history.csv"})
        EXPECT_TRUE(entries->contains(QLatin1String(name))) << name;

    const QString summary = QString::fromUtf8(entries->value("summary.txt"));
    for (const char* field :
         {"program: konfig-cli 0.0.0.7", "link: simulated transmitter, connected",
          "reported type: 9", "transmitters seen (USB e2b7:0009): 1",
          "configuration: configuration.kez, type 9"})
        EXPECT_TRUE(summary.contains(QLatin1String(field))) << field << "\n"
                                                            << summary.toStdString();
    // The checksum query that identifies the transmitter, the poll and the read, each sent and
    // answered.
    const QString frames = QString::fromUtf8(entries->value("frames.txt"));
    EXPECT_EQ(frames.count(QRegularExpression(QStringLiteral(" sent +64 42 "))), 3)
        << frames.toStdString();
    EXPECT_EQ(frames.count(QRegularExpression(QStringLiteral(" received +64 43 "))), 3);
    // The read the bundle made is in the history it carries.
    EXPECT_TRUE(QString::fromUtf8(entries->value("history.csv"))
                    .contains(QStringLiteral(";read;;verified;")));
    EXPECT_TRUE(entries->value("configuration.kez").contains("[Prog]"));
    // The chain's head goes out with the bundle, where a later rewrite of the history shows.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("history: history.csv, the newest \\d+ "
                                                  "entries; chain head [0-9a-f]{64} \\(entry "
                                                  "\\d+, place \\d+ of the chain\\)"))
                    .match(summary)
                    .hasMatch())
        << summary.toStdString();
}

TEST(CliDiagnose, WithoutATransmitterTheBundleSaysWhy)
{
    // No transmitter is attached where the tests run.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("none.zip"));
    const CliRun run = runCli({"--timeout", "300", "diagnose", "-o", path});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("the bundle is written without it")))
        << run.err.toStdString();
    const auto entries = ReadZipEntries(path);
    ASSERT_TRUE(entries);
    EXPECT_FALSE(entries->contains(QStringLiteral("configuration.kez")));
    const QString summary = QString::fromUtf8(entries->value("summary.txt"));
    EXPECT_TRUE(summary.contains(QStringLiteral("link: hidapi, not connected")))
        << summary.toStdString();
    EXPECT_TRUE(summary.contains(QStringLiteral("configuration: not included, ")));
}

TEST(CliDiagnose, AnUnwritableTargetFailsWithTheReasonAndLeavesNothing)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("taken.zip"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const struct
    {
        QStringList arguments;
        int exitCode;
        const char* message;
    } cases[] = {
        {{"--simulate", "diagnose", "-o", folder}, 1, "taken.zip"},
        {{"--simulate", "diagnose", "-o", dir.filePath(QStringLiteral("no/such.zip"))},
         1,
         "no/such.zip"},
        {{"--simulate", "diagnose"}, 2, "diagnose needs -o FILE.zip"},
        {{"--simulate", "diagnose", "-o", folder, "extra"}, 2, "unexpected argument"},
    };
    for (const auto& c : cases) {
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(QDir::toNativeSeparators(QLatin1String(c.message))))
            << run.err.toStdString();
        EXPECT_TRUE(run.out.isEmpty());
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("taken.zip")});
}
