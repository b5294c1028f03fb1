// The built programs against file-system faults: a full disk, a folder without room for a
// temporary file, an empty name, and special files where a configuration is expected.

#include "support/cli_run.h"
#include "support/file_faults.h"

#include "model/trend_csv.h"
#include "support/test_marks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QByteArray kOldKez = "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.7\r\n\r\n[Eigenes]\r\n"
                           "notiz=bleibt\r\n";

class CliFileFaultTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString file = path(name);
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return file;
    }

    static QByteArray read(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }

    QTemporaryDir m_dir;
};
KONFIG_FILE_FAULT_SUITE(CliFileFaultTest);

std::string trace(const QStringList& arguments, const CliRun& run)
{
    return (arguments.join(QLatin1Char(' ')) + QStringLiteral("\nexit ") +
            QString::number(run.exitCode) + QStringLiteral("\nstdout: ") + run.text +
            QStringLiteral("\nstderr: ") + run.err)
        .toStdString();
}

TEST_F(CliFileFaultTest, FullDiskFailsAndKeepsTheOldFile)
{
    const QString kez = write("anlage.kez", kOldKez);
    const QString pdf = write("bericht.pdf", "alter Bericht");
    const QString txt = write("bericht.txt", "alter Bericht");
    const std::vector<QStringList> cases = {
        {"--simulate=9", "read", "-o", kez},
        {"--type", "9", "report", kez, "-o", pdf},
        {"--type", "9", "report", kez, "-o", txt},
    };
    const QStringList before = QDir(m_dir.path()).entryList(QDir::Files);
    for (const QStringList& arguments : cases) {
        const QString target = arguments.last();
        const QByteArray old = read(target);
        const CliRun run = runCli(arguments, limitChildFileSize);
        EXPECT_NE(run.exitCode, 0) << trace(arguments, run);
        EXPECT_TRUE(run.err.contains(target)) << trace(arguments, run);
        // The reason of the file system, not a generic one.
        EXPECT_TRUE(run.err.contains(QLatin1String("File too large"))) << trace(arguments, run);
        EXPECT_FALSE(run.text.contains(QLatin1String("written:"))) << trace(arguments, run);
        EXPECT_EQ(read(target), old) << trace(arguments, run);
    }
    // No temporary file is left behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), before);
}
KONFIG_POSIX_ONLY(CliFileFaultTest, FullDiskFailsAndKeepsTheOldFile);

TEST_F(CliFileFaultTest, WritePotOnAFullDiskGivesTheReason)
{
    const QString pot = write("konfigsoftware.pot", "alt");
    const QStringList arguments = {"--write-pot", pot};
    const CliRun run =
        runProgram(testsupport::builtFile(KONFIG_GUI_PATH), arguments, limitChildFileSize);
    EXPECT_EQ(run.exitCode, 1) << trace(arguments, run);
    EXPECT_TRUE(run.err.contains(pot)) << trace(arguments, run);
    EXPECT_TRUE(run.err.contains(QLatin1String("File too large"))) << trace(arguments, run);
    EXPECT_EQ(read(pot), "alt");
}
KONFIG_POSIX_ONLY(CliFileFaultTest, WritePotOnAFullDiskGivesTheReason);

TEST_F(CliFileFaultTest, FolderWithoutRoomForATemporaryFileIsRefused)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("fest"));
    const QString kez = write("fest/anlage.kez", kOldKez);
    const ReadOnlyFolder folder(path("fest"));
    if (!folder.active())
        GTEST_SKIP() << "no way to make a folder read-only here";
    const QStringList arguments = {"--simulate=9", "read", "-o", kez};
    const CliRun run = runCli(arguments);
    EXPECT_NE(run.exitCode, 0) << trace(arguments, run);
    EXPECT_TRUE(run.err.contains(kez)) << trace(arguments, run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("temporäre Datei"))) << trace(arguments, run);
    EXPECT_TRUE(run.err.contains(QLatin1String("anderen Ordner"))) << trace(arguments, run);
    EXPECT_EQ(read(kez), kOldKez);
}
KONFIG_POSIX_ONLY(CliFileFaultTest, FolderWithoutRoomForATemporaryFileIsRefused);

TEST_F(CliFileFaultTest, EmptyFileNameIsRefused)
{
    const auto inDir = [this](QProcess& p) { p.setWorkingDirectory(m_dir.path()); };
    for (const QStringList& arguments : {QStringList{"--simulate=9", "read", "-o", ""},
                                         {"--simulate=9", "read", "-o", m_dir.path() + "/"}}) {
        const CliRun run = runCli(arguments, inDir);
        EXPECT_NE(run.exitCode, 0) << trace(arguments, run);
        EXPECT_TRUE(run.err.contains(QLatin1String("Kein Dateiname"))) << trace(arguments, run);
    }
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST_F(CliFileFaultTest, SpecialFilesAreNeitherReadNorWrittenOver)
{
    const UnansweredFifo fifo(path("fifo.kez"));
    ASSERT_TRUE(fifo.made());
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), path("zero.kez")));
    const QString kez = write("anlage.kez", kOldKez);
    for (const QString& special : {path("fifo.kez"), path("zero.kez")}) {
        const std::vector<QStringList> cases = {
            {"--simulate=9", "read", "-o", special},
            {"--type", "9", "show", special},
            {"--simulate=9", "write", special},
            {"--type", "9", "report", special, "-o", path("bericht.txt")},
        };
        for (const QStringList& arguments : cases) {
            // A hang or an allocation without end fails here instead of stalling the suite.
            const CliRun run = runCli(arguments, {}, 15000);
            EXPECT_GT(run.exitCode, 0) << trace(arguments, run);
            EXPECT_TRUE(run.err.contains(special)) << trace(arguments, run);
        }
    }
    EXPECT_TRUE(QFileInfo(path("zero.kez")).isSymLink());
    EXPECT_EQ(read(kez), kOldKez);
}
KONFIG_POSIX_ONLY(CliFileFaultTest, SpecialFilesAreNeitherReadNorWrittenOver);

TEST_F(CliFileFaultTest, AFullDiskDuringMonitorLeavesOnlyWholeLines)
{
    const QString csv = path("messung.csv");
    // Room for the header and a part of the first sample's line only.
    const QByteArray header = TrendCsvWriter::header({QStringLiteral("konfig-cli"), 1});
    const QStringList arguments = {"--simulate=1", "monitor", "--count",  "3", "--interval",
                                   "20",           "--csv",   "--output", csv};
    const CliRun run = runCli(arguments, [&header](QProcess& process) {
        limitChildFileSizeTo(process, header.size() + 9);
    });
    EXPECT_EQ(run.exitCode, 1) << trace(arguments, run);
    EXPECT_TRUE(run.err.contains(QLatin1String("File too large"))) << trace(arguments, run);
    EXPECT_EQ(read(csv), header) << trace(arguments, run);

    // Given room, the next recording into the file continues it with whole lines.
    const CliRun again = runCli(arguments);
    EXPECT_EQ(again.exitCode, 0) << trace(arguments, again);
    const QList<QByteArray> lines = read(csv).split('\n');
    ASSERT_EQ(lines.size(), 2 + 3 + 1) << read(csv).toStdString();
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(lines[i].count(','), 3) << lines[i].toStdString();
    EXPECT_TRUE(lines.last().isEmpty());
}
KONFIG_POSIX_ONLY(CliFileFaultTest, AFullDiskDuringMonitorLeavesOnlyWholeLines);

} // namespace
