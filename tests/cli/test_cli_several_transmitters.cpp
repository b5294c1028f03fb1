// konfig-cli with several transmitters on one computer, run as the built program against two
// simulated transmitters: list, --device, a transmitter that is not there or goes away, and a
// production-line script over every listed one.

#include "sim/transmitter_simulator.h"
#include "support/cli_run.h"
#include "support/config_type_cases.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Simulates a transmitter of type 1 and one of type 9. The order matters to the tests: the first
// becomes sim:0 with serial number SIM0001, the second sim:1 with SIM0002.
const QString kTwo = QStringLiteral("--simulate=1,9");

// Puts the command line and both outputs into one failure message. It returns QString, so callers
// convert it with toStdString() before streaming it to gtest.
QString trace(const QStringList& arguments, const CliRun& run)
{
    return arguments.join(QLatin1Char(' ')) + QStringLiteral("\nstdout: ") + run.text +
           QStringLiteral("\nstderr: ") + run.err;
}

// Asks the simulator for the name instead of repeating it here, so the expected text follows the
// simulator when a product string changes.
QString product(int code)
{
    return TransmitterSimulator(code).productString();
}

/// The show lines that a read answer carries: colours never travel in a block.
QStringList withoutColours(QStringList lines)
{
    // Works on a list passed by value, so the caller's output stays complete.
    lines.removeIf([](const QString& l) { return l.contains(QLatin1String(".color=")); });
    return lines;
}

} // namespace

// The text form is compared whole: one line per transmitter with path, product, serial number and
// state separated by tabs, in the order of the simulation list. The JSON form must carry the same
// values under their own keys, as scripts rely on them.
TEST(CliSeveralTransmitters, ListShowsEveryTransmitterAsTextAndAsJson)
{
    const CliRun text = runCli({kTwo, "list"});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(text.out, (QStringList{
                            QStringLiteral("sim:0\t%1\tSIM0001\taccessible").arg(product(1)),
                            QStringLiteral("sim:1\t%1\tSIM0002\taccessible").arg(product(9)),
                        }));
    EXPECT_TRUE(text.err.isEmpty()) << text.err.toStdString();

    const CliRun json = runCli({kTwo, "list", "--json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.text.toUtf8(), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << json.text.toStdString();
    ASSERT_TRUE(document.isArray());
    const QJsonArray list = document.array();
    // Must hold before the loop, which reads exactly two entries.
    ASSERT_EQ(list.size(), 2);
    const struct
    {
        const char* path;
        const char* serial;
        int code;
    } expected[] = {{"sim:0", "SIM0001", 1}, {"sim:1", "SIM0002", 9}};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QJsonObject device = list.at(i).toObject();
        EXPECT_EQ(device.value(QStringLiteral("path")).toString(), QLatin1String(expected[i].path));
        EXPECT_EQ(device.value(QStringLiteral("serialNumber")).toString(),
                  QLatin1String(expected[i].serial));
        EXPECT_EQ(device.value(QStringLiteral("product")).toString(), product(expected[i].code));
        // Compared as a JSON value, so a missing key or the text "true" fails where a conversion
        // might hide it.
        EXPECT_EQ(device.value(QStringLiteral("accessible")), QJsonValue(true));
    }

    // Numbering follows the position and not the type: a single transmitter of type 8 is still
    // sim:0 with SIM0001.
    const CliRun one = runCli({"--simulate=8", "list"});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_EQ(one.out,
              QStringList{QStringLiteral("sim:0\t%1\tSIM0001\taccessible").arg(product(8))});
}

// The two transmitters differ in type, so the answer of info shows which one was reached. Path and
// serial number must lead to the same one, and without --device the first listed is used.
TEST(CliSeveralTransmitters, DeviceSelectsByPathOrSerialNumber)
{
    const struct
    {
        const char* device; ///< nullptr: no --device
        int code;
    } cases[] = {
        {nullptr, 1}, {"sim:0", 1}, {"sim:1", 9}, {"SIM0001", 1}, {"SIM0002", 9},
    };
    for (const auto& c : cases) {
        QStringList arguments = {kTwo};
        if (c.device)
            arguments << QStringLiteral("--device") << QString::fromLatin1(c.device);
        arguments << QStringLiteral("info");
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(arguments);
        ASSERT_EQ(run.exitCode, 0) << trace(arguments, run).toStdString();
        // Stops the test before at(0) and at(1) could reach past the end of the list.
        ASSERT_EQ(run.out.size(), 2);
        EXPECT_EQ(run.out.at(0), QStringLiteral("product: ") + product(c.code));
        // The space after the number keeps type 1 from matching a longer one: "type: 1 " is no
        // prefix of "type: 12 ".
        EXPECT_TRUE(run.out.at(1).startsWith(QStringLiteral("type: %1 ").arg(c.code)))
            << run.out.at(1).toStdString();
    }
}

// Covers a path one past the last transmitter, a serial number nobody has, and a device path given
// in the form with "=". These lines are well formed, so they end with 1 and not with the 2 of
// wrong usage.
TEST(CliSeveralTransmitters, AnUnknownDeviceEndsTheCommandWithOne)
{
    QTemporaryDir dir;
    const QString kez = dir.filePath(QStringLiteral("x.kez"));
    const QList<QStringList> cases = {
        {kTwo, "--device", "sim:2", "info"},
        {kTwo, "--device", "SIM0003", "read", "-o", kez},
        {kTwo, "--device=/dev/hidraw0", "checksums"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 1) << trace(arguments, run).toStdString();
        EXPECT_TRUE(run.out.isEmpty());
        EXPECT_TRUE(run.err.contains(QStringLiteral("is connected (konfig-cli list")))
            << run.err.toStdString();
        // Named as given, so the technician sees the typo.
        const QString named = arguments.at(1) == QLatin1String("--device")
                                  ? arguments.at(2)
                                  : arguments.at(1).section(QLatin1Char('='), 1);
        // For "--device=/dev/hidraw0" the part after the first "=" is taken, giving /dev/hidraw0.
        // In the other form the value is the next argument.
        EXPECT_TRUE(run.err.contains(QStringLiteral("\"%1\"").arg(named))) << run.err.toStdString();
    }
    // Only the read case names an output file, and it must not leave one behind when there is
    // nothing to read from.
    EXPECT_FALSE(QFile::exists(kez));
}

// Here the line itself is wrong: a surplus argument, an unknown option, --device with no value or
// an empty one, or a simulation list with the code 12 or a trailing comma. Each ends with 2 and
// the usage text.
TEST(CliSeveralTransmitters, WrongUsageExitsWithTwo)
{
    const QList<QStringList> cases = {
        {kTwo, "list", "extra"},     {kTwo, "list", "--csv"},     {kTwo, "info", "--device"},
        {kTwo, "--device=", "info"}, {"--simulate=1,12", "list"}, {"--simulate=1,", "list"},
    };
    for (const QStringList& arguments : cases) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(arguments);
        EXPECT_EQ(run.exitCode, 2) << trace(arguments, run).toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("usage: konfig-cli"))) << run.err.toStdString();
    }
}

// Covers info, read, write and monitor, each losing its transmitter in the middle of the command.
// All must end with 1 and say which transmitter went away, and the read must leave no file.
TEST(CliSeveralTransmitters, ATransmitterUnpluggedDuringACommandEndsItWithOne)
{
    QTemporaryDir dir;
    const QString kez = dir.filePath(QStringLiteral("lost.kez"));
    const QString own = dir.filePath(QStringLiteral("own.kez"));
    QFile file(own);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The fields are those of type 9, matching sim:1, so that write has a fitting configuration to
    // send and fails only through the lost connection.
    file.write(QByteArray(e2ecases::kProgSection) + e2ecases::caseOf(9).fields);
    file.close();
    // The second simulated transmitter is pulled out by the first command it receives.
    const QString unplug = QStringLiteral("--simulate-unplug=1");
    const struct
    {
        QStringList arguments;
        // The transmitter is named the way --device selected it: sim:1 when chosen by path,
        // SIM0002 when chosen by serial number.
        const char* message;
    } cases[] = {
        {{kTwo, unplug, "--device", "sim:1", "info"}, "the transmitter sim:1 was disconnected"},
        {{kTwo, unplug, "--device", "SIM0002", "--type", "9", "read", "-o", kez},
         "the transmitter SIM0002 was disconnected"},
        {{kTwo, unplug, "--device", "sim:1", "--type", "9", "write", own},
         "the transmitter sim:1 was disconnected"},
        {{kTwo, unplug, "--device", "sim:1", "monitor", "--count", "3", "--interval", "50"},
         "the transmitter sim:1 was disconnected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CliRun run = runCli(c.arguments);
        EXPECT_EQ(run.exitCode, 1) << trace(c.arguments, run).toStdString();
        EXPECT_TRUE(run.err.contains(QLatin1String(c.message))) << run.err.toStdString();
        // A completed write answers "OK", as the script test below shows, so the word must not
        // appear once the transmitter is gone.
        EXPECT_FALSE(run.text.contains(QStringLiteral("OK")));
    }
    EXPECT_FALSE(QFile::exists(kez));

    // The other transmitter is not touched by it.
    const QStringList other = {kTwo, unplug, "--device", "sim:0", "info"};
    const CliRun run = runCli(other);
    EXPECT_EQ(run.exitCode, 0) << trace(other, run).toStdString();
}

// What an end-of-line station runs: every listed transmitter gets its configuration, which is
// read back, compared and printed. The simulated transmitters keep what was written between the
// runs in a state folder, as real ones keep it across commands.
TEST(CliSeveralTransmitters, AScriptConfiguresEveryListedTransmitterAndPrintsItsReport)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Each command is a process of its own. Without the shared state folder a read would not find
    // what an earlier write stored, so this option goes into every command that talks to a
    // transmitter.
    const QStringList simulate = {kTwo, QStringLiteral("--simulate-state=") +
                                            dir.filePath(QStringLiteral("transmitters"))};
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("transmitters")));

    const CliRun listed = runCli(simulate + QStringList{"list", "--json"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QJsonArray devices = QJsonDocument::fromJson(listed.text.toUtf8()).array();
    // Also catches unreadable JSON: parsing then yields an empty document whose array has no
    // entries.
    ASSERT_EQ(devices.size(), 2);

    QSet<int> typesSeen;
    for (const QJsonValue& entry : devices) {
        const QString path = entry.toObject().value(QStringLiteral("path")).toString();
        SCOPED_TRACE(path.toStdString());
        // The path comes from the list and is not written out here, just as a real script would
        // address whatever is connected.
        const QStringList device = simulate + QStringList{QStringLiteral("--device"), path};

        const CliRun info = runCli(device + QStringList{"info"});
        ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
        // The type stands in the second line of info. From a line starting with "type: 9 " the
        // expression captures "9", and a missing line gives an empty string that does not match.
        const QRegularExpressionMatch type =
            QRegularExpression(QStringLiteral("^type: (\\d+) ")).match(info.out.value(1));
        ASSERT_TRUE(type.hasMatch()) << info.text.toStdString();
        const int code = type.captured(1).toInt();
        typesSeen.insert(code);

        // Only the part after the colon is used, since a colon is not allowed in Windows file
        // names. "sim:1" gives 1.kez, then 1-back.kez and 1.pdf, so the transmitters do not
        // overwrite each other's files.
        const QString written = dir.filePath(path.section(QLatin1Char(':'), 1) + ".kez");
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(e2ecases::kProgSection) + e2ecases::caseOf(code).fields);
        // Closed before the command runs, so the other process finds the complete content.
        file.close();
        const QStringList write = device + QStringList{"write", written};
        const CliRun wrote = runCli(write);
        ASSERT_EQ(wrote.exitCode, 0) << trace(write, wrote).toStdString();
        EXPECT_EQ(wrote.out, QStringList{"OK"});

        const QString back = dir.filePath(path.section(QLatin1Char(':'), 1) + "-back.kez");
        const QStringList read = device + QStringList{"read", "-o", back};
        const CliRun readBack = runCli(read);
        ASSERT_EQ(readBack.exitCode, 0) << trace(read, readBack).toStdString();
        // show and report work on a file here and not on a transmitter, so they are given the type
        // that info reported.
        const QString codeText = QString::number(code);
        const CliRun shownWritten = runCli({"show", "--type", codeText, written});
        const CliRun shownBack = runCli({"show", "--type", codeText, back});
        ASSERT_EQ(shownBack.exitCode, 0) << shownBack.err.toStdString();
        // Both files are compared through show and not byte by byte, so only the settings count
        // and not how each file is laid out.
        EXPECT_EQ(withoutColours(shownBack.out), withoutColours(shownWritten.out));
        // Two empty outputs would also be equal, so the comparison counts only if there is
        // something in it.
        EXPECT_GT(shownBack.out.size(), 5);

        const QString pdf = dir.filePath(path.section(QLatin1Char(':'), 1) + ".pdf");
        // Prints the configuration read back from the transmitter and not the file that was sent,
        // so the paper shows what the device holds.
        const CliRun report = runCli({"--type", codeText, "report", back, "-o", pdf});
        ASSERT_EQ(report.exitCode, 0) << report.err.toStdString();
        QFile printed(pdf);
        ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
        EXPECT_EQ(printed.read(4), QByteArray("%PDF"));
    }
    // Would fail if --device led both rounds to the same transmitter, although each round on its
    // own had passed.
    EXPECT_EQ(typesSeen, (QSet<int>{1, 9}));

    // Writing the second transmitter left the first with its own configuration.
    const CliRun first = runCli(simulate + QStringList{"--device", "sim:0", "read", "-o",
                                                       dir.filePath(QStringLiteral("again.kez"))});
    // Read only after the loop, when both writes are done. 0.kez is the file written to sim:0, the
    // transmitter of type 1, so a write that went to the wrong state would show as a difference.
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(withoutColours(runCli({"show", "--type", "1", dir.filePath("again.kez")}).out),
              withoutColours(runCli({"show", "--type", "1", dir.filePath("0.kez")}).out));
}
