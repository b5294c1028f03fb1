// konfig-cli's link commands, run as the built program against the simulated transmitter.

#include "base/crc.h"
#include "base/version.h"
#include "sim/default_block.h"
#include "sim/reply_builder.h"
#include "support/cli_run.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// Each test runs konfig-cli as its own process through runCli and judges it by exit code, output
// lines and error text, so no test depends on another. The offline tests pass hex bytes on the
// command line, built here with BuildReply and DefaultConfigurationBlock where a whole reply is
// needed. The simulated ones choose a device with --simulate, a plain number for a current type
// and old:N for an older family. The hardware ones leave that option out to see how a missing
// transmitter is reported. Throughout, 0 means success, 1 a failure at the transmitter and 2 wrong
// usage.
double germanNumber(QString text)
{
    // The grouping points must go before the comma becomes a point: "12.345,0" turns into
    // "12345,0" and then "12345.0". In the other order the decimal point would be removed too,
    // giving 123450. Text that is no number yields 0.0, which the callers' lower bounds reject.
    return text.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

} // namespace

TEST(CliOffline, CrcAndFrame)
{
    // The operands are hex bytes, here the ASCII codes of "abc".
    const CliRun crc = runCli({"crc", "61", "62", "63"});
    EXPECT_EQ(crc.exitCode, 0);
    EXPECT_EQ(crc.out, QStringList{"5749"});

    const CliRun frame = runCli({"frame", "--type", "1", "4D"});
    EXPECT_EQ(frame.exitCode, 0);
    ASSERT_EQ(frame.out.size(), 1);
    const QStringList pairs = frame.out.first().split(QLatin1Char(' '));
    EXPECT_EQ(pairs.size(), 64);
    EXPECT_TRUE(frame.out.first().startsWith(QStringLiteral("42 08 01 03 02 07 4D 63 A5 00")));
    // Nine pairs carry content, so the remaining 64 - 9 = 55 must be zero padding up to the full
    // frame length.
    EXPECT_EQ(pairs.mid(9), QStringList(55, QStringLiteral("00")));
}

TEST(CliOffline, DecodePrintsTheEffectsOfAMeasuredValuesReport)
{
    // Indexes below are written as reply offset minus 7, so they can be compared with reply
    // offsets directly. The last field, at 33, fills bytes 26 and 27 and so ends exactly at the
    // end of the body.
    QByteArray body(28, '\0'); // reply bytes 7..34
    body[0] = 'M';
    body[11 - 7] = 0x01;            // cell constant 0.1: multiplier 10
    PutLe32(body, 13 - 7, 12345);   // resistance, tenths of an ohm / multiplier
    PutLe16(body, 17 - 7, 235);     // 23.5 °C
    PutLe32(body, 19 - 7, 1300000); // uncompensated
    PutLe32(body, 23 - 7, 1234567); // compensated: 123.4567 µS
    PutLe16(body, 33 - 7, 42);      // receive counter
    const QByteArray reply = BuildReply(1, body);
    const QString hex = QString::fromLatin1(reply.toHex(' '));

    const CliRun run = runCli({"decode", hex});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList& out = run.out;
    ASSERT_FALSE(out.isEmpty());
    EXPECT_EQ(out.first(), QStringLiteral("MemoLog: Recv.: "));

    // These lines must appear in this order, though others may stand between them. The compensated
    // 123.4567 µS is expected rounded to three decimals with a decimal comma, 123,457.
    const QStringList expected = {
        QStringLiteral("MemoLog: MESSDATEN:"),
        QStringLiteral("LabelZKLive = ZK: 01"),
        QStringLiteral("TempLabel = 23,5 °C"),
        QStringLiteral("LFLabelKomp = 123,457 µS"),
        QStringLiteral("! DrawPositionMarkers"),
        QStringLiteral("LabelRecCount = Rec_OK Count: 42"),
        QStringLiteral("ReportedDeviceType = 1"),
    };
    // indexOf returns -1 for a missing line, which is never greater than last, so the one
    // comparison catches both a missing and a misplaced line.
    qsizetype last = -1;
    for (const QString& line : expected) {
        const qsizetype at = out.indexOf(line);
        EXPECT_GT(at, last) << line.toStdString() << " missing or out of order";
        // Keeping the furthest position means a missing line, at -1, does not loosen the check for
        // the lines after it.
        last = std::max(last, at);
    }
    // 12345 tenths of an ohm times the multiplier 10 is 12345.0 ohm, printed with a grouping point
    // and a decimal comma. Only the presence of these two lines is checked, not their place.
    EXPECT_TRUE(out.contains(QStringLiteral("OhmLabel = 12.345,0 Ohm")));
    EXPECT_TRUE(out.contains(QStringLiteral("! AddTemperaturePoint 1 23,5")));
}

TEST(CliOffline, DecodePrintsAConfigurationAnswerInTheOrderItsEffectsHappen)
{
    struct Case
    {
        const char* what;
        bool corruptBlock;
        QStringList inOrder;
    };
    // Both cases log the reception first; the verdict on the block only shows in the ending,
    // TransferDone or else CRC Fehler followed by TransferFailed.
    const Case cases[] = {
        {"a verified read answer",
         false,
         {"! ReceiveConfiguration ", "Memo1: Konfig empfangen", "MemoLog: Konfig empfangen",
          "! TransferDone"}},
        {"a block with a wrong checksum",
         true,
         {"! ReceiveConfiguration ", "MemoLog: Konfig empfangen", "MemoLog: CRC Fehler",
          "! TransferFailed \"CRC Fehler. \\rErwartet: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray body = DefaultConfigurationBlock(1);
        // The first body byte is the letter that tells answers apart: R here, M in the measured
        // values report above.
        body[0] = 'R';
        // XOR with a non-zero value is certain to change the byte. It happens before BuildReply
        // wraps the body, so the damage lies in the block and not in the reply's own checksum,
        // which CorruptReplyChecksum breaks in a later test.
        if (c.corruptBlock)
            body[body.size() - 1] = static_cast<char>(body[body.size() - 1] ^ 0x5A);
        const CliRun run =
            runCli({"decode", "--selected", "1", QString::fromLatin1(BuildReply(1, body).toHex())});
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        qsizetype last = -1;
        // Each search begins behind the previous hit and compares only the start of a line,
        // because some lines go on with text that is not fixed here.
        for (const QString& start : c.inOrder) {
            const auto at =
                std::find_if(run.out.begin() + (last + 1), run.out.end(),
                             [&](const QString& line) { return line.startsWith(start); });
            // This has to be an ASSERT: with nothing found, last would become the size of the list
            // and the next search would start beyond its end.
            ASSERT_NE(at, run.out.end()) << start.toStdString() << " missing or out of order in:\n"
                                         << run.out.join(QLatin1Char('\n')).toStdString();
            last = at - run.out.begin();
        }
    }
}

TEST(CliOffline, DecodeShowsACarriageReturnAsEscape)
{
    // A body of one letter is enough, since the broken reply checksum alone makes the decoding
    // report a failed transfer.
    QByteArray reply = BuildReply(1, "R");
    CorruptReplyChecksum(reply);
    const CliRun run = runCli({"decode", QString::fromLatin1(reply.toHex())});
    EXPECT_EQ(run.exitCode, 0);
    // The expected text holds a backslash followed by the letter r, so a raw carriage return in
    // the output would not match.
    const QStringList failed = run.out.filter(QStringLiteral("! TransferFailed "));
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(
        failed.first().startsWith(QStringLiteral("! TransferFailed \"CRC Fehler. \\rErwartet: ")));
}

#ifdef Q_OS_WIN
// Windows has no udev: the command is neither offered nor run.
TEST(CliOffline, NoUdevRuleOnWindows)
{
    const CliRun run = runCli({"udev-rule"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("unknown command \"udev-rule\"")))
        << run.err.toStdString();
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_FALSE(help.text.contains(QStringLiteral("udev"))) << help.text.toStdString();
}
#else
TEST(CliOffline, UdevRuleIsThePackagedRule)
{
    QFile file(QStringLiteral(KONFIG_SOURCE_DIR "/packaging/70-konfigsoftware.rules"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList rules;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // Only rule lines are compared; blank lines and comments in the packaged file are not
        // expected in the command's output.
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            rules << line;
    }
    const CliRun run = runCli({"udev-rule"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, rules);
    // value(0) gives an empty string for an empty list, so missing output fails the check instead
    // of indexing out of range.
    EXPECT_TRUE(run.out.value(0).contains(QStringLiteral("e2b7")));
}
#endif

TEST(CliUsage, WrongUsageExitsWithTwo)
{
    // Each entry breaks one rule, from no command at all to a surplus operand. In between, "4G" is
    // not hex, "123" has an odd number of digits, and 65 * 2 zeros make 65 bytes, one more than
    // the 64 of a frame.
    const QList<QStringList> cases = {
        {},
        {"bogus"},
        {"--simulate=12", "info"},
        {"--simulate=old:x", "identify"},
        {"--type", "2", "info"},
        {"--frobnicate", "info"},
        {"crc"},
        {"crc", "4G"},
        {"crc", "123"},
        {"frame", "--type", "1"},
        {"decode", QString(65 * 2, QLatin1Char('0'))},
        {"--simulate", "monitor", "--count", "0"},
        {"--simulate", "monitor", "--interval"},
        {"--simulate", "checksums", "extra"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: konfig-cli"))) << run.err.toStdString();
    }
}

TEST(CliUsage, HelpAndVersionExitWithZero)
{
    const CliRun version = runCli({QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.out, QStringList{QStringLiteral("konfig-cli ") + GetFileVersion()});
    const CliRun help = runCli({QStringLiteral("--help")});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.text.contains(QStringLiteral("--version"))) << help.text.toStdString();
}

TEST(CliSimulated, MonitorPrintsOneLinePerAnswer)
{
    const CliRun text = runCli({"--simulate", "monitor", "--count", "2", "--interval", "50"});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    ASSERT_EQ(text.out.size(), 2);
    // The groups are 1 compensated, 2 uncompensated, 3 resistance and 4 temperature. The checks
    // below, also those for type 7, use these numbers, so a new group must not shift them.
    const QRegularExpression line(QStringLiteral(
        "^\\d\\d:\\d\\d:\\d\\d  LF komp\\. ([\\d.,]+) µS  LF unkomp\\. ([\\d.,]+) µS  "
        "([\\d.,]+) Ohm  ([\\d,]+) °C  ZK 1$"));
    for (const QString& l : text.out) {
        const QRegularExpressionMatch m = line.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        // The simulated type 1 leaves the factory on the 100 µS range.
        EXPECT_GT(germanNumber(m.captured(1)), 0.0);
        EXPECT_LE(germanNumber(m.captured(1)), 100.0);
        EXPECT_GE(germanNumber(m.captured(4)), 15.0);
        EXPECT_LE(germanNumber(m.captured(4)), 30.0);
    }

    // 1000 mS types leave the factory on 10 mS: R x kappa is the cell constant 1/cm x 1e6.
    const CliRun text7 = runCli({"--simulate=7", "monitor", "--count", "2", "--interval", "50"});
    EXPECT_EQ(text7.exitCode, 0) << text7.err.toStdString();
    ASSERT_EQ(text7.out.size(), 2);
    for (const QString& l : text7.out) {
        const QRegularExpressionMatch m = line.match(l);
        ASSERT_TRUE(m.hasMatch()) << l.toStdString();
        const double uncompensated = germanNumber(m.captured(2));
        EXPECT_GT(uncompensated, 0.0);
        EXPECT_LE(uncompensated, 10000.0);
        // For example, 5000 µS belongs with 200 Ohm: 200 * 5000 / 1e6 = 1.0. The uncompensated
        // value is taken because the temperature correction would break this relation; the
        // tolerance leaves room for the rounding of printed values.
        EXPECT_NEAR(germanNumber(m.captured(3)) * uncompensated / 1e6, 1.0, 0.01);
    }

    // --csv: the trend file format, with the date and the offset in the time column.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const CliRun csv =
        runCli({"--simulate=7", "monitor", "--count", "2", "--interval", "50", "--csv"});
    EXPECT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    // One comment line, one header line and the two samples asked for.
    ASSERT_EQ(csv.out.size(), 4);
    EXPECT_EQ(csv.out[0], QStringLiteral("# konfig-cli %1; device type: 7 VKT-2x Analog 1000mS; "
                                         "decimal separator: \".\"; field separator: \",\"")
                              .arg(GetFileVersion()));
    EXPECT_EQ(csv.out[1], QStringLiteral("sample,time,conductivity_uS_per_cm,temperature_C"));
    const QRegularExpression time(
        QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[+-]\\d\\d:\\d\\d$"));
    for (int i = 2; i < 4; ++i) {
        const QString& row = csv.out[i];
        // The split gives four fields only if the numbers use a decimal point; a decimal comma
        // would add fields.
        const QStringList fields = row.split(QLatin1Char(','));
        ASSERT_EQ(fields.size(), 4) << row.toStdString();
        // Samples count from 1 and start at line index 2, hence i - 1.
        EXPECT_EQ(fields[0], QString::number(i - 1));
        EXPECT_TRUE(time.match(fields[1]).hasMatch()) << row.toStdString();
        const QDateTime at = QDateTime::fromString(fields[1], Qt::ISODateWithMs);
        // The offset in the text makes this a comparison of instants, whatever the local time
        // zone. The lower bound lies a second before the run started.
        EXPECT_GE(at, before) << row.toStdString();
        EXPECT_LE(at, QDateTime::currentDateTime()) << row.toStdString();
        const double compensated = fields[2].toDouble();
        EXPECT_GT(compensated, 0.0);
        EXPECT_LE(compensated, 10000.0);
        EXPECT_GE(fields[3].toDouble(), 15.0);
        EXPECT_LE(fields[3].toDouble(), 30.0);
    }
}

TEST(CliSimulated, InfoNamesTheReportedType)
{
    const CliRun run = runCli({"--simulate=10", "info"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.out.size(), 2);
    EXPECT_TRUE(run.out[0].startsWith(QStringLiteral("product: ")));
    EXPECT_GT(run.out[0].size(), QStringLiteral("product: ").size());
    EXPECT_EQ(run.out[1], QStringLiteral("type: 10 WOX-2x Analog 1000mS"));
}

TEST(CliSimulated, ChecksumsAreTheSixLines)
{
    const CliRun run = runCli({"--simulate", "checksums"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    ASSERT_EQ(run.out.size(), 6);
    const QStringList labels = {
        "Flash CRC aktuell: ", "Flash CRC beim start: ",  "Flash CRC nach Prog: ",
        "Konfig CRC soll: ",   "Konfig CRC beim start: ", "Konfig CRC aktuel: "};
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(run.out[i].startsWith(labels[i])) << run.out[i].toStdString();
        // What follows the label is exactly four characters, the checksum in the form Hex4
        // produces.
        EXPECT_EQ(run.out[i].size(), labels[i].size() + 4);
    }
    // --simulate without a number stands for type 1, so the expected configuration checksum can be
    // computed from that type's default block.
    const QString blockChecksum = Hex4(StoredBlockChecksum(DefaultConfigurationBlock(1)));
    EXPECT_EQ(run.out[3], labels[3] + blockChecksum);
}

TEST(CliSimulated, LoopTestIsEchoed)
{
    const CliRun run = runCli({"--simulate=3", "loop-test"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringList{"Looptest OK"});
}

TEST(CliSimulated, IdentifyNamesAnOlderFamily)
{
    const CliRun modbus = runCli({"--simulate=old:5", "identify"});
    EXPECT_EQ(modbus.exitCode, 0) << modbus.err.toStdString();
    EXPECT_EQ(modbus.out, (QStringList{"family: 5 alte Modbus", "download: (none)"}));

    const CliRun led = runCli({"--simulate=old:1", "identify"});
    EXPECT_EQ(led.exitCode, 0) << led.err.toStdString();
    ASSERT_EQ(led.out.size(), 2);
    EXPECT_EQ(led.out[0], QStringLiteral("family: 1 alte VKT-LED "));
    // Only the start and the end of the address are fixed; the host in between may change without
    // touching this test.
    EXPECT_TRUE(led.out[1].startsWith(QStringLiteral("download: https://")));
    EXPECT_TRUE(led.out[1].endsWith(QStringLiteral("/download/Setup_VKT-LED.exe")));
}

TEST(CliSimulated, FailuresExitWithOne)
{
    // identify refuses a current transmitter, while monitor and checksums refuse an older one. The
    // commands themselves are well formed, so the exit code is 1 and not 2.
    const struct
    {
        QStringList arguments;
        const char* message;
    } cases[] = {
        {{"--simulate", "identify"}, "not an older transmitter"},
        {{"--simulate=old:3", "monitor", "--count", "1"}, "an older transmitter answered"},
        {{"--simulate=old:6", "checksums"}, "alte Norkel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        // A failed command leaves standard output empty, so a script reading it does not take an
        // error message for data.
        EXPECT_TRUE(run.out.isEmpty());
    }
}

TEST(CliHardware, NoTransmitterExitsWithOneWithinTheBound)
{
    // No transmitter is attached where the tests run: the tool says so instead of hanging.
    const CliRun run = runCli({"--timeout", "300", "info"});
    EXPECT_EQ(run.exitCode, 1);
    // Which message comes depends on the machine: no device, one that may not be opened, or USB
    // access that does not start. The exit code is the same for all three.
    EXPECT_TRUE(run.err.contains(QStringLiteral("no transmitter found")) ||
                run.err.contains(QStringLiteral("not accessible")) ||
                run.err.contains(QStringLiteral("could not be initialised")))
        << run.err.toStdString();
}

// A script's command opens the transmitter that is there, or says at once that none is; only
// --wait-for-device waits for one to be plugged in (up to --timeout).
TEST(CliHardware, WithoutATransmitterOnlyWaitForDeviceWaits)
{
    const CliRun now = runCli({"--timeout", "300", "info"});
    const CliRun waited = runCli({"--timeout", "300", "--wait-for-device", "info"});
    // The skip is decided by the run without waiting, and it ends the whole test, including the
    // simulated run at the end.
    if (now.err.contains(QStringLiteral("could not be initialised")) ||
        now.err.contains(QStringLiteral("not accessible")))
        GTEST_SKIP() << "no USB HID here, or a transmitter is attached";
    EXPECT_EQ(now.exitCode, 1);
    EXPECT_TRUE(now.err.contains(QStringLiteral("--wait-for-device waits")))
        << now.err.toStdString();
    EXPECT_EQ(waited.exitCode, 1);
    // The message repeats the --timeout value, so the 300 here and in the call above must change
    // together.
    EXPECT_TRUE(waited.err.contains(QStringLiteral("within 300 ms"))) << waited.err.toStdString();
    // Its transmitter named, waiting finds it even so.
    const CliRun simulated =
        runCli({"--simulate=9", "--wait-for-device", "--device", "SIM0001", "info"});
    EXPECT_EQ(simulated.exitCode, 0) << simulated.err.toStdString();
}
