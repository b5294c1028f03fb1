// konfig-cli calibrate on the simulated sensor: the closed loop from the command line, its exit
// codes, what it prints and what it keeps.

#include "support/cli_run.h"
#include "support/test_marks.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// Runs against one simulated type 9 whose trims are kept in a folder, with a private history
/// and settings store.
class CliCalibrate : public ::testing::Test
{
  protected:
    // The state folder has to exist before the first run. A failed assertion here keeps the test
    // body from running.
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(m_dir.filePath("state"))); }

    // Each call starts a new process, so a trim written by one run reaches the next only through
    // the state folder. History and settings are likewise shared by the runs of one test. The
    // global options go in front of the command, and without a sensor text the simulation gets no
    // --simulate-sensor at all.
    CliRun run(QStringList arguments, const QString& sensor = QString()) const
    {
        QStringList global = {QStringLiteral("--simulate=9"),
                              QStringLiteral("--simulate-state=") + m_dir.filePath("state")};
        if (!sensor.isEmpty())
            global << QStringLiteral("--simulate-sensor=") + sensor;
        return runProgram(QStringLiteral(KONFIG_CLI_PATH), global + arguments, {}, 240000,
                          {{QStringLiteral("XDG_DATA_HOME"), m_dir.filePath("data")},
                           {QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath("config")}});
    }
    // Gives the first line of the output with this beginning, or an empty string, so a missing
    // line shows up as a failed comparison.
    static QString line(const CliRun& r, const char* start)
    {
        for (const QString& l : r.out)
            if (l.startsWith(QLatin1String(start)))
                return l;
        return QString();
    }

    // GoogleTest builds a new fixture for each test, so every test starts with an empty folder and
    // the simulation's initial trim of 1,2 %.
    QTemporaryDir m_dir;
};

// A cell reading 3 % high in a solution of 1273.03 µS/cm at 20 °C.
const QString kSensor = QStringLiteral("cell-error=3,solution=KCl-1413,temperature=20");
// Shortens the stability window from 30 s to 2 s for the tests that do not check the default.
const QStringList kFast = {QStringLiteral("--stable-time"), QStringLiteral("2")};

TEST_F(CliCalibrate, TheExampleAsWritten)
{
    // The stability window is the default 30 s here, so this runs for about a minute.
    const CliRun r = run({"calibrate", "cell", "--standard", "KCl-1413"}, kSensor);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString() << r.text.toStdString();
    // The trim is kept in tenths, so a small remainder is left: 1.03 * 0.971 is about 0.01 % high.
    // The simulated ripple can turn its sign, so both are accepted.
    EXPECT_TRUE(line(r, "as left: ").contains(QStringLiteral("deviation +0,0")) ||
                line(r, "as left: ").contains(QStringLiteral("deviation -0,0")))
        << r.text.toStdString();
    EXPECT_EQ(line(r, "verdict: "), QStringLiteral("verdict: passed (tolerance ±1,00 %)"));
    // Read back by a separate process, which shows that the trim reached the kept state and not
    // just the report.
    const CliRun trim = run({"trim-zk"});
    ASSERT_EQ(trim.exitCode, 0) << trim.err.toStdString();
    EXPECT_EQ(trim.out, QStringList{QStringLiteral("-2,9")});
}

TEST_F(CliCalibrate, CellConstantIsRecordedInTheHistory)
{
    // The standard is given in lower case here, while the record below must carry the id as the
    // solutions file spells it.
    const CliRun r = run(QStringList{"calibrate", "cell", "--standard", "kcl-1413", "--lot", "A1",
                                     "--technician", "M. Muster"} +
                             kFast,
                         kSensor);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // 1,03 x 1,012 high, with the simulated ripple on the last digits.
    EXPECT_TRUE(line(r, "as found: ").startsWith(QStringLiteral("as found: 1.327,")))
        << r.text.toStdString();
    // 1.03 * 1.012 = 1.04236, hence about 4,2 % above the standard.
    EXPECT_TRUE(
        line(r, "as found: ")
            .contains(QStringLiteral(" at 20,0 °C; standard 1.273,0 µS/cm; deviation +4,2")))
        << r.text.toStdString();
    // Taking out the old trim leaves 1 / 1.03 - 1 = -2.913 %, which is rounded to a tenth.
    EXPECT_EQ(line(r, "trim: "), QStringLiteral("trim: 1,2 % -> -2,9 %"));
    // Progress goes to standard error, so a script sees the wait.
    EXPECT_TRUE(r.err.contains(QStringLiteral("waiting for a stable reading (2 s)")));

    const CliRun history = run({"history", "--action", "calibration"});
    ASSERT_EQ(history.exitCode, 0) << history.err.toStdString();
    // Under the listing's header, one line: the record's lines are written escaped in it.
    ASSERT_EQ(history.out.size(), 2) << history.text.toStdString();
    // The record uses a decimal point (trim.old=1.2) where the printed report uses a comma (1,2
    // %).
    const QString entry = history.out.at(1);
    for (const char* part :
         {" calibration 9 verified ", "kind=cell", "verdict=passed", "standard.id=KCl-1413",
          "lot=A1", "trim.old=1.2", "trim.new=-2.9", "technician=M. Muster",
          "asfound.value=", "asleft.deviation=", "standard.source=NIST"})
        EXPECT_TRUE(entry.contains(QString::fromUtf8(part)))
            << part << " in " << entry.toStdString();
    // The write itself is in the history as the fine-tuning dialog's write would be.
    EXPECT_EQ(run({"history", "--action", "trim-write"}).out.size(), 2);
}
// Its history is kept apart through XDG_DATA_HOME, which Windows does not follow.
KONFIG_POSIX_ONLY(CliCalibrate, CellConstantIsRecordedInTheHistory);

TEST_F(CliCalibrate, ATransmitterThatDividesIsCorrectedFromItsOwnReadings)
{
    // Such a transmitter shows 1.03 / 1.012 = 1.0178 times the standard at first. The direct
    // formula then gives -0.6 %, which makes it worse: 1.03 / 0.994 = 1.0362. A straight line
    // through both points leads to about 2.9 %, close to the exact 3 %.
    const CliRun r = run(QStringList{"calibrate", "cell", "--standard", "KCl-1413"} + kFast,
                         kSensor + QStringLiteral(",trim=inverse"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Two writes: the first attempt and the one corrected from its effect.
    EXPECT_EQ(r.err.count(QStringLiteral("writing the trim")), 2) << r.err.toStdString();
    EXPECT_TRUE(line(r, "trim: ").endsWith(QStringLiteral("-> 3,0 %")) ||
                line(r, "trim: ").endsWith(QStringLiteral("-> 2,9 %")))
        << r.text.toStdString();
}

TEST_F(CliCalibrate, RefusalDryRunAndTemperature)
{
    // A cell 30 % high would need a trim of 1 / 1.3 - 1 = -23 %, beyond the ±20 % named in the
    // message.
    const CliRun refused = run(QStringList{"calibrate", "cell", "--standard", "KCl-1413"} + kFast,
                               QStringLiteral("cell-error=30,solution=KCl-1413,temperature=20"));
    // Exit code 1 stands for a calibration that did not succeed; wrong use of the command line
    // gives 2, as the last test shows.
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(line(refused, "verdict: "), QStringLiteral("verdict: refused (tolerance ±1,00 %)"));
    EXPECT_TRUE(refused.err.contains(QString::fromUtf8("±20 %"))) << refused.err.toStdString();
    // The refusal comes before any write, so the initial trim is still there.
    EXPECT_EQ(run({"trim-zk"}).out, QStringList{QStringLiteral("1,2")});

    const CliRun dry = run(
        QStringList{"calibrate", "cell", "--standard", "KCl-1413", "--dry-run"} + kFast, kSensor);
    EXPECT_EQ(dry.exitCode, 1); // 4 % off is outside 1 %
    EXPECT_EQ(line(dry, "trim: "), QStringLiteral("trim: 1,2 % -> -2,9 % (dry run: not written)"));
    // The dry run works out the new trim but leaves the kept one alone.
    EXPECT_EQ(run({"trim-zk"}).out, QStringList{QStringLiteral("1,2")});

    // With no cell error, the simulated 0.8 K is the only deviation: 20 °C reads as 20,80 °C. The
    // sensor type matters because the compensation is a resistance: a Pt1000 changes by about 3.9
    // Ohm per kelvin, a Pt100 by a tenth of that.
    const CliRun cable =
        run(QStringList{"calibrate", "temperature", "--reference", "20,0", "--sensor", "pt1000"} +
                kFast,
            QStringLiteral("cell-error=0,solution=KCl-1413,temperature=20,temperature-error=0.8"));
    ASSERT_EQ(cable.exitCode, 0) << cable.err.toStdString();
    EXPECT_EQ(line(cable, "as found: "),
              QStringLiteral("as found: 20,80 °C; reference 20,00 °C; deviation +0,80 K"));
    // Only a run without --dry-run changes the kept value, which a new process reads here.
    EXPECT_EQ(run({"trim-temp"}).out, QStringList{QStringLiteral("-0,4")});

    // Goes through runCli because run() always puts --simulate=9 in front, and this needs type 1.
    const CliRun noCable = runCli(
        {"--simulate=1", "calibrate", "temperature", "--reference", "20", "--stable-time", "2"});
    // The command line itself is correct and the device cannot do it, so the code is 1 and not 2.
    EXPECT_EQ(noCable.exitCode, 1);
    EXPECT_TRUE(noCable.err.contains(QStringLiteral("no cable compensation")));
}

TEST_F(CliCalibrate, StandardsAndWrongUse)
{
    const CliRun standards = run({"calibrate", "standards"});
    ASSERT_EQ(standards.exitCode, 0) << standards.err.toStdString();
    // One line for each shipped solution and no header, unlike the history listing.
    ASSERT_EQ(standards.out.size(), 3) << standards.text.toStdString();
    EXPECT_TRUE(standards.out.at(0).startsWith(QStringLiteral("KCl-1413\t")));
    EXPECT_TRUE(standards.out.at(0).contains(QStringLiteral("NIST")));
    for (const QString& l : standards.out)
        EXPECT_EQ(l.split(QLatin1Char('\t')).size(), 5) << l.toStdString();

    // Each entry has one mistake in an otherwise usable call: a missing or unknown kind, standard
    // or reference, a number outside its span, a date in the wrong form, a sensor that is not
    // offered, or an argument too many.
    const QList<QStringList> usage = {
        {"calibrate"},
        {"calibrate", "everything"},
        {"calibrate", "cell"},
        {"calibrate", "cell", "--standard", "KCl-99"},
        {"calibrate", "cell", "--standard", "KCl-1413", "--tolerance", "50"},
        {"calibrate", "cell", "--standard", "KCl-1413", "--expiry", "31.12.2027"},
        {"calibrate", "cell", "--standard", "KCl-1413", "--stable-time", "0"},
        {"calibrate", "cell", "--standard", "KCl-1413", "extra"},
        {"calibrate", "temperature"},
        {"calibrate", "temperature", "--reference", "warm"},
        {"calibrate", "temperature", "--reference", "20", "--sensor", "ni100"},
        {"calibrate", "standards", "--all"},
    };
    for (const QStringList& arguments : usage) {
        // The sensor text is a valid one, so exit code 2 can only come from the arguments.
        const CliRun r = run(arguments, kSensor);
        EXPECT_EQ(r.exitCode, 2) << arguments.join(' ').toStdString() << ": "
                                 << r.err.toStdString();
    }
    // The sensor text lacks its solution and temperature. It is refused even though listing the
    // standards takes no reading, and the message names the option to correct.
    const CliRun badSensor = run({"calibrate", "standards"}, QStringLiteral("cell-error=3"));
    EXPECT_EQ(badSensor.exitCode, 2);
    EXPECT_TRUE(badSensor.err.contains(QStringLiteral("--simulate-sensor")))
        << badSensor.err.toStdString();
}

} // namespace
