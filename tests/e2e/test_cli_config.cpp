// konfig-cli's configuration commands, run as the built program: offline encode, apply and show,
// and the transfers against the simulated transmitter.

#include "link/crc.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct CliRun
{
    // -1 stands for a run that crashed, timed out or did not start, so it matches none of the exit
    // codes 0, 1 and 2 that the tests expect.
    int exitCode = -1;
    QStringList out;
    QString err;
};

CliRun runCli(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(KONFIG_CLI_PATH), arguments);
    CliRun run;
    // waitForFinished also returns false when the program could not be started. The second wait
    // lets the killed process end before QProcess is destroyed.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        run.err = QStringLiteral("did not finish");
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    // Dropping empty parts removes the piece after the last newline, so a one-line answer compares
    // equal to a list of one string.
    run.out = QString::fromUtf8(process.readAllStandardOutput())
                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString trace(const QStringList& arguments, const CliRun& run)
{
    return arguments.join(QLatin1Char(' ')) + QStringLiteral("\nstderr: ") + run.err;
}

// Every file from writeKez starts with this section. The spelling of Type matters: the same word
// with a small k is rejected in a test below, so a case about a bad field needs the right one to
// get that far.
const char* const kProgSection = "[Prog]\nType=Konfigsoftware\nVersion=0.0.0.7\n\n";

/// One configuration per device type and its WriteConfig block without the checksum, worked
/// out by hand from the field values (points in device units: tenths of µS/cm divided by the
/// cell constant, temperatures in tenths of °C).
struct TypeCase
{
    int code;
    const char* fields;
    const char* blockWithoutCrc;
};

// A block opens with 57, a flag byte, the linear value in tenths, the Messbereich index and the
// full scale; four-byte numbers have the low byte first. Zellenkonstante 0, 1 and 2 scale a
// conductivity by 1, 10 and 100: rot_von=12,5 of type 8 is 125 tenths, then 1250, written E2 04 00
// 00, and von=5 of type 3 becomes 5000, written 88 13 00 00. In type 1 the PIEZO bytes precede
// those of RELAIS1, although the file has them the other way round. Tests pick type 9 by index 5,
// so the order counts.
const TypeCase kTypeCases[] = {
    {1,
     "[Device]\nZellenkonstante=0\nMessbereich=10\nTK_Nat=0\nTK_Lin=1\nLinWert=2,5\n"
     "[LED]\nrot_von=20\nrot_bis=95,5\ngruen_von=0\ngruen_bis=50\n"
     "[RELAIS1]\nquelle=0\nFunktion=0\nvon=30\nbis=60\nVerzEin=5\nVerzAus=7\nInvertiert=1\n"
     "[PIEZO]\nAktiv=1\nVon=96\nBis=94\nVerzEin=3\nVerzAus=4\nAlarmfunktion=0\n"
     "[ANALOG1]\nQuelle=1\nScale=1\n",
     // head: TK-Lin + bit 3, 2.5 -> 25, "100µS", full scale 1000
     "57 0C 19 0A E8 03 00 00 "
     "C8 00 00 00 BB 03 00 00 00 00 00 00 F4 01 00 00 " // LED 200 955 0 500
     "02 C0 03 00 00 AC 03 00 00 03 04 "                // signaller on, 960 940, 3 s 4 s
     "08 2C 01 00 00 58 02 00 00 05 07 "                // relay inverted, 300 600, 5 s 7 s
     "03 E8 03 00 00"},                                 // analog 1 temperature 4..20mA, 100 °C
    {11,
     "[Device]\nMessbereich=1\nTK_Nat=1\nTK_Lin=0\nLinWert=6\n"
     "[LED]\nrot_von=100\nrot_bis=250,5\ngruen_von=0\ngruen_bis=400\n"
     "[RELAIS1]\nquelle=1\nFunktion=0\nvon=25,3\nbis=80\nVerzEin=10\nVerzAus=20\nInvertiert=0\n"
     "[PIEZO]\nAktiv=0\nVon=10\nBis=20\nVerzEin=0\nVerzAus=255\nAlarmfunktion=1\n"
     "[ANALOG1]\nQuelle=0\nScale=0\n",
     // 1000 mS head: bit 1, 6.0 -> 60, "500mS", full scale 5,000,000
     "57 02 3C 01 40 4B 4C 00 "
     "40 42 0F 00 28 39 26 00 00 00 00 00 00 09 3D 00 "
     "04 A0 86 01 00 40 0D 03 00 00 FF " // alarm function only, 100,000 200,000
     "01 FD 00 00 00 20 03 00 00 0A 14 " // relay on temperature: 25.3 -> 253, 80 -> 800
     "00 40 4B 4C 00"},
    {8,
     "[Device]\nZellenkonstante=1\nMessbereich=10\nTK_Nat=1\nTK_Lin=0\nLinWert=0\n"
     "[LED]\nrot_von=12,5\nrot_bis=100\ngruen_von=5\ngruen_bis=50,5\n"
     "[ANALOG1]\nQuelle=0\nScale=1\n[ANALOG2]\nQuelle=1\nScale=0\n",
     // ZK 01 (bit 0) + bit 3; every conductivity times 10 for the cell constant
     "57 09 00 0A 10 27 00 00 "
     "E2 04 00 00 10 27 00 00 F4 01 00 00 BA 13 00 00 "
     "02 10 27 00 00 01 E8 03 00 00"},
    {7,
     "[Device]\nMessbereich=6\nTK_Nat=0\nTK_Lin=1\nLinWert=1,5\n"
     "[LED]\nrot_von=2\nrot_bis=8\ngruen_von=0,5\ngruen_bis=10\n"
     "[ANALOG1]\nQuelle=1\nScale=1\n[ANALOG2]\nQuelle=0\nScale=0\n",
     "57 03 0F 06 A0 86 01 00 "
     "20 4E 00 00 80 38 01 00 88 13 00 00 A0 86 01 00 "
     "03 E8 03 00 00 00 A0 86 01 00"},
    {3,
     "[Device]\nZellenkonstante=2\nMessbereich=12\nTK_Nat=0\nTK_Lin=1\nLinWert=0\n"
     "[OPTO1]\nquelle=0\nFunktion=0\nvon=5\nbis=15\nVerzEin=2\nVerzAus=3\nInvertiert=1\nOut1k=1\n"
     "[OPTO2]\nquelle=1\nFunktion=1\nvon=20\nbis=80\nVerzEin=0\nVerzAus=9\nInvertiert=1\nOut1k=0\n",
     // ZK 001 (bit 1) + TK-Lin + bit 3, "20µS"; the opto points are scaled even on temperature
     "57 0E 00 0C 20 4E 00 00 "
     "18 88 13 00 00 98 3A 00 00 02 03 " // inverted, 1 kHz
     "0B 20 4E 00 00 80 38 01 00 00 09"}, // temperature, pulses, inverted
    {9,
     "[Device]\nZellenkonstante=0\nMessbereich=10\nTK_Nat=1\nTK_Lin=0\nLinWert=0\n"
     "[Temp]\nPTC=0\nNTC=1\n[ANALOG1]\nQuelle=1\nScale=0\n[ANALOG2]\nQuelle=0\nScale=1\n",
     "57 18 00 0A E8 03 00 00 01 E8 03 00 00 02 E8 03 00 00"},
    {10,
     "[Device]\nMessbereich=0\nTK_Nat=1\nTK_Lin=0\nLinWert=3\n"
     "[Temp]\nPTC=0\nNTC=1\n[ANALOG1]\nQuelle=0\nScale=1\n[ANALOG2]\nQuelle=1\nScale=0\n",
     "57 06 1E 00 80 96 98 00 02 80 96 98 00 01 E8 03 00 00"},
};

QString withChecksum(const QString& hex)
{
    const QByteArray block = QByteArray::fromHex(hex.toLatin1());
    // The sum leaves out the first byte. A write block starting with 57 and a read answer starting
    // with 52 therefore carry the same checksum, which lets the tests below swap that byte without
    // working the sum out again.
    const std::uint16_t crc = CalcCrc16(QByteArrayView(block).sliced(1));
    // Low byte first: a sum of EF9E is appended as 9E EF. arg prints hex digits in lower case,
    // hence toUpper, which acts on the appended part alone.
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
        file.write(QByteArray(kProgSection) + fields.toUtf8());
        // The file is closed and flushed when it goes out of scope here, so its content is written
        // before the caller starts the program.
        return file.fileName();
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(CliConfigCases, HandWorkedBlockOfTypeNineIsTheKnownExample)
{
    // The one block whose checksum is documented: the table's arithmetic and CRC placement.
    const TypeCase& nine = kTypeCases[5];
    // Fails first if the table is reordered, since the index 5 is fixed here and in later tests.
    ASSERT_EQ(nine.code, 9);
    EXPECT_EQ(withChecksum(QLatin1String(nine.blockWithoutCrc)),
              QStringLiteral("57 18 00 0A E8 03 00 00 01 E8 03 00 00 02 E8 03 00 00 9E EF"));
}

TEST_F(CliConfigTest, EncodeGivesTheBlockOfEachType)
{
    for (const TypeCase& c : kTypeCases) {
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
    for (const TypeCase& c : kTypeCases) {
        SCOPED_TRACE(c.code);
        const QString type = QString::number(c.code);
        const QString in = writeKez(QStringLiteral("in%1.kez").arg(c.code), c.fields);
        const QString out = path(QStringLiteral("out%1.kez").arg(c.code));

        // The file is turned into a block and back into a second file. show then prints both, so
        // the fields are compared as text and not byte by byte.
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
        // Guards against two empty lists, which would compare equal although show had printed
        // nothing.
        EXPECT_GT(withoutColours(shownIn.out).size(), 5);
    }
}

TEST_F(CliConfigTest, ShowListsTheFieldsInWriteOrder)
{
    const QString file = writeKez(QStringLiteral("show.kez"), QLatin1String(kTypeCases[5].fields));
    const CliRun run = runCli({"show", "--type", "9", file});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The input file sets no colours, so the two color lines are values the program supplies
    // itself. Order and completeness count, as the whole list is compared.
    EXPECT_EQ(run.out, (QStringList{
                           "Device.Zellenkonstante=0", "Device.Messbereich=10", "Device.TK_Nat=1",
                           "Device.TK_Lin=0", "Device.LinWert=0", "Temp.PTC=0", "Temp.NTC=1",
                           "ANALOG1.Quelle=1", "ANALOG1.Scale=0", "ANALOG1.color=65280",
                           "ANALOG2.Quelle=0", "ANALOG2.Scale=1", "ANALOG2.color=65535"}));
}

TEST_F(CliConfigTest, ApplyRefusesABlockWithAWrongChecksum)
{
    QString answer = withChecksum(QLatin1String(kTypeCases[5].blockWithoutCrc));
    answer.replace(0, 2, QStringLiteral("52"));
    // Takes off the five characters 9E EF and leaves the space before them, so that 34 12 can
    // follow. Read low byte first, this is the 1234 in the message.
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

// Exit code 1 means that the command was well formed but its data was refused, in contrast to 2
// for wrong usage in the next test.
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
        // Written by hand because writeKez would put the accepted section in front. The inner
        // braces close the file before the program reads it.
        QFile f(wrongType);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Prog]\nType=konfigsoftware\n");
    }
    // Each case expects the offending text itself in the message. The type picks the section under
    // test: 3 has OPTO1, 1 has RELAIS1. A delay takes one byte in the block, so 300 does not fit
    // while 255 does.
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
    const QString file = writeKez(QStringLiteral("u.kez"), QLatin1String(kTypeCases[5].fields));
    const QString out = path(QStringLiteral("u-out.kez"));
    // 9E EF completes the type 9 block. With 57 swapped for 52 it is a valid read answer, so the
    // apply cases below fail for their one mistake and not for a wrong checksum.
    const QString nine = QLatin1String(kTypeCases[5].blockWithoutCrc) + QStringLiteral(" 9E EF");
    QString nineAnswer = nine;
    nineAnswer.replace(0, 2, QStringLiteral("52"));
    // The block of type 9 has 20 bytes with its checksum and that of type 8 has 36, so the length
    // alone gives the wrong type away. The last case adds a single hex digit, which is half a
    // byte.
    const QList<QStringList> cases = {
        {"encode", file},
        {"encode", "--type", "9"},
        {"encode", "--type", "9", file, file},
        {"show", file},
        {"show", "--type", "9", "--frobnicate", file},
        {"apply", "--type", "9", nineAnswer},
        {"apply", nineAnswer, "-o", out},
        {"apply", "--type", "9", nine, "-o", out},         // a write block, not a read answer
        {"apply", "--type", "8", nineAnswer, "-o", out},   // the length of another type
        {"apply", "--type", "9", nineAnswer + "0", "-o", out},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: konfig-cli"))) << run.err.toStdString();
    }
    // Several cases name a valid output path, so this catches a command that complains and still
    // writes.
    EXPECT_FALSE(QFile::exists(out));
}
