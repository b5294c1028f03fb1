// konfig-cli's configuration commands, run as the built program: offline encode, apply and show,
// and the transfers against the simulated transmitter.

#include "base/crc.h"
#include "support/cli_run.h"
#include "support/config_type_cases.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString trace(const QStringList& arguments, const CliRun& run)
{
    return arguments.join(QLatin1Char(' ')) + QStringLiteral("\nstderr: ") + run.err;
}

QString withChecksum(const QString& hex)
{
    const QByteArray block = QByteArray::fromHex(hex.toLatin1());
    const std::uint16_t crc = CalcCrc16(QByteArrayView(block).sliced(1));
    return hex + QStringLiteral(" %1 %2")
                     .arg(crc & 0xFF, 2, 16, QLatin1Char('0'))
                     .arg(crc >> 8, 2, 16, QLatin1Char('0'))
                     .toUpper();
}

/// The show lines that a read answer carries: colours never travel in a block.
QStringList withoutColours(QStringList lines)
{
    lines.removeIf([](const QString& l) { return l.contains(QLatin1String(".color=")); });
    return lines;
}

class CliConfigTest : public ::testing::Test
{
  protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QString writeKez(const QString& name, const QString& fields) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(e2ecases::kProgSection) + fields.toUtf8());
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(CliConfigCases, HandWorkedBlockOfTypeNineIsTheKnownExample)
{
    // The one block whose checksum is documented: the table's arithmetic and CRC placement.
    const e2ecases::TypeCase& nine = e2ecases::caseOf(9);
    EXPECT_EQ(withChecksum(QLatin1String(nine.blockWithoutCrc)),
              QStringLiteral("57 18 00 0A E8 03 00 00 01 E8 03 00 00 02 E8 03 00 00 9E EF"));
}

TEST_F(CliConfigTest, EncodeGivesTheBlockOfEachType)
{
    for (const e2ecases::TypeCase& c : e2ecases::kTypeCases) {
        SCOPED_TRACE(c.code);
        const QString file = writeKez(QStringLiteral("in%1.kez").arg(c.code), c.fields);
        const QStringList arguments = {"encode", "--type", QString::number(c.code), file};
        const CliRun run = runCli(arguments);
        ASSERT_EQ(run.exitCode, 0) << trace(arguments, run).toStdString();
        EXPECT_EQ(run.out, QStringList{withChecksum(QLatin1String(c.blockWithoutCrc))});
        // The loader had nothing to say about these files.
        EXPECT_FALSE(run.err.contains(QStringLiteral("konfig-cli: "))) << run.err.toStdString();
    }
}

TEST_F(CliConfigTest, ApplyingTheEncodedBlockGivesBackEveryField)
{
    for (const e2ecases::TypeCase& c : e2ecases::kTypeCases) {
        SCOPED_TRACE(c.code);
        const QString type = QString::number(c.code);
        const QString in = writeKez(QStringLiteral("in%1.kez").arg(c.code), c.fields);
        const QString out = path(QStringLiteral("out%1.kez").arg(c.code));

        const CliRun encoded = runCli({"encode", "--type", type, in});
        ASSERT_EQ(encoded.exitCode, 0) << encoded.err.toStdString();
        QString answer = encoded.out.value(0);
        answer.replace(0, 2, QStringLiteral("52")); // the read answer carries R where W was
        const QStringList applyArguments = {"apply", "--type", type, answer, "-o", out};
        const CliRun applied = runCli(applyArguments);
        ASSERT_EQ(applied.exitCode, 0) << trace(applyArguments, applied).toStdString();

        const CliRun shownIn = runCli({"show", "--type", type, in});
        const CliRun shownOut = runCli({"show", "--type", type, out});
        ASSERT_EQ(shownIn.exitCode, 0);
        ASSERT_EQ(shownOut.exitCode, 0) << shownOut.err.toStdString();
        EXPECT_EQ(withoutColours(shownOut.out), withoutColours(shownIn.out));
        EXPECT_GT(withoutColours(shownIn.out).size(), 5);
    }
}

TEST_F(CliConfigTest, ShowListsTheFieldsInWriteOrder)
{
    const QString file =
        writeKez(QStringLiteral("show.kez"), QLatin1String(e2ecases::caseOf(9).fields));
    const CliRun run = runCli({"show", "--type", "9", file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              (QStringList{"Device.Zellenkonstante=0", "Device.Messbereich=10", "Device.TK_Nat=1",
                           "Device.TK_Lin=0", "Device.LinWert=0", "Temp.PTC=0", "Temp.NTC=1",
                           "ANALOG1.Quelle=1", "ANALOG1.Scale=0", "ANALOG1.color=65280",
                           "ANALOG2.Quelle=0", "ANALOG2.Scale=1", "ANALOG2.color=65535"}));
}

TEST_F(CliConfigTest, ApplyRefusesABlockWithAWrongChecksum)
{
    QString answer = withChecksum(QLatin1String(e2ecases::caseOf(9).blockWithoutCrc));
    answer.replace(0, 2, QStringLiteral("52"));
    answer.chop(5);
    answer += QStringLiteral("34 12");
    const QString out = path(QStringLiteral("never.kez"));
    const CliRun run = runCli({"apply", "--type", "9", answer, "-o", out});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("CRC Fehler. ")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("Erwartet: EF9E")));
    EXPECT_TRUE(run.err.contains(QStringLiteral("Empfangen: 1234")));
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(CliConfigTest, RejectedFilesAndFieldsExitWithOne)
{
    struct Case
    {
        const char* what;
        QString file;
        int code;
        const char* message;
    };
    const QString wrongType = path(QStringLiteral("type.kez"));
    {
        QFile f(wrongType);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Prog]\nType=konfigsoftware\n");
    }
    const Case cases[] = {
        {"Prog.Type in lower case", wrongType, 9, "Nicht unterstütztes Gerät konfigsoftware"},
        {"no such file", path(QStringLiteral("missing.kez")), 9, "missing.kez"},
        {"an opto delay that is no number",
         writeKez(QStringLiteral("opto.kez"), QStringLiteral("[OPTO1]\nVerzEin=zwei\n")), 3,
         "zwei"},
        {"a relay delay beyond 255",
         writeKez(QStringLiteral("relay.kez"), QStringLiteral("[RELAIS1]\nVerzEin=300\n")), 1,
         "300"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CliRun run = runCli({"encode", "--type", QString::number(c.code), c.file});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
    }
}

TEST_F(CliConfigTest, WrongUsageOfTheOfflineCommandsExitsWithTwo)
{
    const QString file =
        writeKez(QStringLiteral("u.kez"), QLatin1String(e2ecases::caseOf(9).fields));
    const QString out = path(QStringLiteral("u-out.kez"));
    const QString nine =
        QLatin1String(e2ecases::caseOf(9).blockWithoutCrc) + QStringLiteral(" 9E EF");
    QString nineAnswer = nine;
    nineAnswer.replace(0, 2, QStringLiteral("52"));
    const QList<QStringList> cases = {
        {"encode", file},
        {"encode", "--type", "9"},
        {"encode", "--type", "9", file, file},
        {"show", file},
        {"show", "--type", "9", "--frobnicate", file},
        {"apply", "--type", "9", nineAnswer},
        {"apply", nineAnswer, "-o", out},
        {"apply", "--type", "9", nine, "-o", out},       // a write block, not a read answer
        {"apply", "--type", "8", nineAnswer, "-o", out}, // the length of another type
        {"apply", "--type", "9", nineAnswer + "0", "-o", out},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: konfig-cli"))) << run.err.toStdString();
    }
    EXPECT_FALSE(QFile::exists(out));
}

TEST_F(CliConfigTest, ReadThenWriteBackSucceedsForEveryType)
{
    for (const e2ecases::TypeCase& c : e2ecases::kTypeCases) {
        SCOPED_TRACE(c.code);
        const QString simulate = QStringLiteral("--simulate=%1").arg(c.code);
        const QString file = path(QStringLiteral("read%1.kez").arg(c.code));
        const QStringList readArguments = {simulate, "read", "-o", file};
        const CliRun read = runCli(readArguments);
        ASSERT_EQ(read.exitCode, 0) << trace(readArguments, read).toStdString();
        ASSERT_TRUE(QFile::exists(file));

        // What was read is a valid file of the type, and the transmitter takes it back.
        const CliRun shown = runCli({"show", "--type", QString::number(c.code), file});
        EXPECT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        EXPECT_TRUE(shown.out.value(0).startsWith(QStringLiteral("Device.")));
        const QStringList writeArguments = {simulate, "write", file};
        const CliRun written = runCli(writeArguments);
        EXPECT_EQ(written.exitCode, 0) << trace(writeArguments, written).toStdString();
        EXPECT_EQ(written.out, QStringList{"OK"});

        // A configuration unlike the stored one is echoed and verified as well.
        const QString own = writeKez(QStringLiteral("own%1.kez").arg(c.code), c.fields);
        const CliRun ownWritten = runCli({simulate, "write", own});
        EXPECT_EQ(ownWritten.exitCode, 0) << ownWritten.err.toStdString();
        EXPECT_EQ(ownWritten.out, QStringList{"OK"});
    }
}

TEST_F(CliConfigTest, WriteWithAnInvalidDelayStopsBeforeSending)
{
    const QString file =
        writeKez(QStringLiteral("bad.kez"), QStringLiteral("[RELAIS1]\nVerzEin=300\n"));
    const CliRun run = runCli({"--simulate=1", "write", file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_TRUE(run.err.contains(QStringLiteral("\"300\""))) << run.err.toStdString();
    // Nothing was supervised, so there is no time-out either.
    EXPECT_FALSE(run.err.contains(QStringLiteral("Die Zeit ist abgelaufen")));
}

TEST_F(CliConfigTest, DroppedAnswerTimesOutUnlessResent)
{
    const QString lost = path(QStringLiteral("lost.kez"));
    const CliRun timedOut = runCli({"--simulate=9", "read", "--simulate-drop", "1", "-o", lost});
    EXPECT_EQ(timedOut.exitCode, 1);
    EXPECT_TRUE(
        timedOut.err.contains(QStringLiteral("Die Zeit ist abgelaufen. Verbindungsproblem.")))
        << timedOut.err.toStdString();
    EXPECT_FALSE(QFile::exists(lost));

    // The resent frame is answered: the configuration arrives after all.
    const QString resent = path(QStringLiteral("resent.kez"));
    const CliRun run =
        runCli({"--simulate=9", "read", "--simulate-drop", "1", "--retries", "1", "-o", resent});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(QFile::exists(resent));
}

TEST(CliTransfers, OutputTestsAndTrimsAreAcknowledged)
{
    const QList<QStringList> cases = {
        {"--simulate=9", "test-analog", "1", "20"},
        {"--simulate=8", "test-analog", "2", "measure"},
        {"--simulate=1", "test-freq", "50"},
        {"--simulate=11", "test-freq", "measure"},
        {"--simulate=9", "trim-zk", "--set", "-20"},
        {"--simulate=10", "trim-temp", "--set", "-1,5"},
    };
    for (const QStringList& arguments : cases) {
        const CliRun run = runCli(arguments);
        SCOPED_TRACE(trace(arguments, run).toStdString());
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, QStringList{"OK"});
    }
}

TEST(CliTransfers, TrimReadPrintsTheFieldValue)
{
    for (const char* command : {"trim-zk", "trim-temp"}) {
        const QStringList arguments = {"--simulate=9", QLatin1String(command)};
        const CliRun run = runCli(arguments);
        SCOPED_TRACE(trace(arguments, run).toStdString());
        EXPECT_EQ(run.exitCode, 0);
        ASSERT_EQ(run.out.size(), 1);
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("^-?\\d+,\\d$")).match(run.out.first()).hasMatch())
            << run.out.first().toStdString();
    }
    const CliRun noCable = runCli({"--simulate=1", "trim-temp"});
    EXPECT_EQ(noCable.exitCode, 1);
    EXPECT_TRUE(noCable.err.contains(QStringLiteral("no cable compensation")));
}

TEST(CliTransfers, WrongUsageOfTheTransferCommandsExitsWithTwo)
{
    const QList<QStringList> cases = {
        {"--simulate", "read"},
        {"--simulate", "read", "-o"},
        {"--simulate", "read", "--retries", "-1", "-o", "x.kez"},
        {"read", "--simulate-drop", "1", "-o", "x.kez"}, // only a simulator drops answers
        {"--simulate", "write"},
        {"--simulate", "trim-zk", "--set", "20,1"},
        {"--simulate=9", "trim-temp", "--set", "viel"},
        // "nan" passes no range test, and "inf" is no value either.
        {"--simulate", "trim-zk", "--set", "nan"},
        {"--simulate=9", "trim-temp", "--set", "nan"},
        {"--simulate", "trim-zk", "--set", "-inf"},
        {"--simulate", "trim-zk", "extra"},
        {"--simulate", "test-analog", "3", "20"},
        {"--simulate", "test-analog", "1", "5"},
        {"--simulate", "test-analog", "1"},
        {"--simulate", "test-freq", "2"},
        {"--simulate", "test-freq", "101"},
        {"--simulate", "test-freq"},
    };
    for (const QStringList& arguments : cases) {
        const CliRun run = runCli(arguments);
        SCOPED_TRACE(trace(arguments, run).toStdString());
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: konfig-cli")));
    }
}
