// The calibration run end to end on the simulated transmitter: the real link, sender,
// dispatcher, receiver and progress state machine, with the run's clock and the simulator's
// readings on one clock the test advances a second per poll.

#include "dialogs/calibration_bench.h"

#include "calibration/calibration_texts.h"
#include "dialogs/dialog_actions.h"
#include "model/app_state.h"
#include "model/change_reasons.h"
#include "model/transfer_supervisor.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

using calibrationtest::platinum;
using calibrationtest::RunBench;
using calibrationtest::solutions;
// Runs whole calibrations on a RunBench and checks the resulting CalibrationRecord against the
// trims and commands the simulated transmitter holds. The sensor text sets the error to be found,
// and cellPlan() or temperaturePlan() describes the run that should find it. A case connects
// first, then calls run(), which drives the plan to its end, or start() directly where a refusal
// or a cancel is the point. The simulator keeps its trims as whole tenths while the record holds
// the plain value, hence the factors of ten.
constexpr int kWaitMs = calibrationtest::kWaitMs;

// The looked-up solution is dereferenced unchecked, so the name must be one of the shipped
// standards. The tolerance is in percent.
CalibrationPlan cellPlan(const char* standard = "KCl-1413")
{
    CalibrationPlan plan;
    plan.kind = CalibrationKind::CellConstant;
    plan.standard = *ReferenceData::FindSolution(solutions(), QLatin1String(standard));
    plan.tolerance = 1.0;
    // Without resends a lost answer ends the run, and the number of trim commands equals the
    // number of rounds.
    plan.automaticResends = 0;
    return plan;
}

// The tolerance here is in kelvin, not percent.
CalibrationPlan temperaturePlan(double referenceC)
{
    CalibrationPlan plan;
    plan.kind = CalibrationKind::Temperature;
    plan.referenceC = referenceC;
    plan.platinum = platinum();
    // The sensor is looked up in the plan's own platinum data, which therefore has to be filled in
    // first.
    plan.sensor = *plan.platinum.sensor(QStringLiteral("pt1000"));
    // Only the temperature has to settle; movement in the conductivity does not hold the reading
    // back.
    plan.stability.watchConductivity = false;
    plan.tolerance = 0.2;
    plan.automaticResends = 0;
    return plan;
}

TEST(CalibrationRun, EndsWithinToleranceWhicheverWayTheTransmitterAppliesItsTrim)
{
    struct Case
    {
        const char* label;
        const char* sensor;
        CalibrationKind kind;
        double trimNew;   ///< what the transmitter keeps afterwards
        double slack;     ///< the closed loop may end a tenth beside the exact trim
        int rounds;       ///< trim writes
        bool multiplies;  ///< the live values showed the multiplication
        double deviation; ///< as found, % or K
    };
    // The as-found deviations include the trim already set. Multiplying gives 1.03 x 1.012 =
    // 1.0424, so 4.24 %; dividing gives 1.03 / 1.012 = 1.0178, so 1.78 %; the third case is 0.94 x
    // 1.012 = 0.9513, so -4.87 %, and needs 1 / 0.94 - 1 = 6.4 %. The two cable trims lie 3.1
    // either side of -3.5, which is 0.8 K at roughly 3.9 Ohm per kelvin for a Pt1000.
    const Case cases[] = {
        // 1,03 x 1,012 high: the formula gives 1/1,03 - 1 = -2,9 % in one write.
        {"cell, multiplying", "cell-error=3,solution=KCl-1413,temperature=20",
         CalibrationKind::CellConstant, -2.9, 0.0, 1, true, 4.24},
        // Dividing: the first step goes the wrong way; the measured responses correct it.
        {"cell, dividing", "cell-error=3,solution=KCl-1413,temperature=20,trim=inverse",
         CalibrationKind::CellConstant, 3.0, 0.1, 2, false, 1.78},
        {"cell, 84 µS/cm at 15 °C", "cell-error=-6,solution=KCl-84,temperature=15",
         CalibrationKind::CellConstant, 6.4, 0.0, 1, true, -4.87},
        {"cable, subtracting",
         "cell-error=0,solution=KCl-1413,temperature=20,temperature-error=0.8",
         CalibrationKind::Temperature, -0.4, 0.0, 1, false, 0.8},
        {"cable, adding",
         "cell-error=0,solution=KCl-1413,temperature=20,temperature-error=0.8,trim=inverse",
         CalibrationKind::Temperature, -6.6, 0.1, 2, false, 0.8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunBench b(9, QString::fromUtf8(c.sensor));
        ASSERT_TRUE(b.connect());
        // The plan must name the solution the simulated sensor sits in, or the run would compare
        // with the wrong reference. The 20.0 likewise equals the temperature in both cable cases.
        const CalibrationPlan plan =
            c.kind == CalibrationKind::CellConstant
                ? cellPlan(std::strstr(c.sensor, "KCl-84") ? "KCl-84" : "KCl-1413")
                : temperaturePlan(20.0);
        ASSERT_TRUE(b.run(plan));
        const CalibrationRecord& r = b.calibration().record();
        EXPECT_EQ(r.verdict, CalibrationVerdict::Passed) << r.reason.toStdString();
        // Both readings are optional and are dereferenced below, so their absence has to stop the
        // test here.
        ASSERT_TRUE(r.asFound);
        ASSERT_TRUE(r.asLeft);
        EXPECT_NEAR(r.asFound->deviation, c.deviation, 0.05);
        // Stricter than the verdict requires: a quarter of the tolerance is 0.25 % for the cell
        // and 0.05 K for the cable.
        EXPECT_LE(std::abs(r.asLeft->deviation), plan.tolerance / 4.0);
        // The small addition absorbs binary rounding where the slack is zero, since -2.9 has no
        // exact double.
        EXPECT_NEAR(r.trimNew, c.trimNew, c.slack + 1e-9);
        EXPECT_EQ(r.rounds, c.rounds);
        EXPECT_TRUE(r.written);
        if (c.kind == CalibrationKind::CellConstant) {
            EXPECT_EQ(r.multiplies, c.multiplies);
            EXPECT_DOUBLE_EQ(r.trimOld, TransmitterSimulator::kFactoryCellTrim / 10.0);
            // Rounds rather than truncates, so a product just short of -29 still compares as -29.
            EXPECT_EQ(b.simulator().cellTrim(), std::lround(r.trimNew * 10));
        } else {
            EXPECT_DOUBLE_EQ(r.trimOld, TransmitterSimulator::kFactoryTempTrim / 10.0);
            EXPECT_EQ(b.simulator().tempTrim(), std::lround(r.trimNew * 10));
        }
        // Every write went out as "Schreiben" of the fine-tuning dialog sends it.
        int writes = 0;
        // TZ is the command that writes the cell trim, TK the one for the cable.
        for (const QByteArray& command : b.simulator().receivedCommands())
            writes += command.startsWith(c.kind == CalibrationKind::CellConstant ? "TZ" : "TK");
        EXPECT_EQ(writes, c.rounds);
        // Each stable reading took the whole window of the simulated clock.
        EXPECT_GE(b.now(), (1 + c.rounds) * plan.stability.windowMs);
    }
}

// A run that writes asks its reason once, before anything is sent; its trim writes then go
// out under it. Cancelled, nothing is sent; a dry run writes nothing and asks nothing.
TEST(CalibrationRun, AsksTheReasonOnceForTheWholeRun)
{
    // The dividing transmitter needs two writes, which is what makes a single question meaningful;
    // with one write, asking per write would look the same.
    const QString sensor = QStringLiteral("cell-error=3,solution=KCl-1413,temperature=20,"
                                          "trim=inverse");
    {
        RunBench b(9, sensor);
        ASSERT_TRUE(b.connect());
        b.messages().reasonAnswers = {
            AuditReason{QStringLiteral("calibration"), QStringLiteral("Jahresprüfung")}};
        ASSERT_TRUE(b.run(cellPlan()));
        EXPECT_EQ(b.calibration().record().rounds, 2);
        ASSERT_EQ(b.messages().reasonQuestions.size(), 1u);
        EXPECT_EQ(b.messages().reasonQuestions.front().change, QStringLiteral("Kalibrierung"));
        EXPECT_EQ(b.bench().reasons().current().text, QStringLiteral("Jahresprüfung"));
        // The trim dialogs ask again afterwards.
        b.bench().dialogActions().writeCellTrim();
        EXPECT_EQ(b.messages().reasonQuestions.size(), 2u);
    }
    {
        RunBench b(9, sensor);
        ASSERT_TRUE(b.connect());
        // An empty answer stands for the user cancelling the question.
        b.messages().reasonAnswers = {std::nullopt};
        // Connecting has already sent a poll, so the count is compared with this starting value
        // and not with zero.
        const qsizetype sent = b.simulator().receivedCommands().size();
        // The preset text proves that start() clears the message: a cancelled question returns
        // false but is not reported as an error.
        QString error = QStringLiteral("untouched");
        // Called directly because run() would record a test failure when start() returns false.
        EXPECT_FALSE(b.calibration().start(cellPlan(), 9, QStringLiteral("sim"), &error));
        EXPECT_EQ(error, QString());
        EXPECT_FALSE(b.calibration().isRunning());
        EXPECT_EQ(b.simulator().receivedCommands().size(), sent);
    }
    {
        RunBench b(9, sensor);
        ASSERT_TRUE(b.connect());
        CalibrationPlan dry = cellPlan();
        dry.dryRun = true;
        ASSERT_TRUE(b.run(dry));
        EXPECT_TRUE(b.messages().reasonQuestions.empty());
    }
}

TEST(CalibrationRun, RefusesATrimBeyondTheLimitsAndWritesNothing)
{
    struct Case
    {
        const char* label;
        const char* sensor;
        CalibrationPlan plan;
        const char* reasonPart;
        bool compared; ///< an as-found reading with its reference
    };
    // 30 % high would need 1 / 1.3 - 1 = -23 %, past the 20 % limit. At 40 °C the standard has no
    // reference value, so no as-found comparison can be recorded. 30 K at about 3.9 Ohm per kelvin
    // is some 116 Ohm, past the limit of 100.
    const Case cases[] = {
        {"cell 30 % high", "cell-error=30,solution=KCl-1413,temperature=20", cellPlan(), "±20 %",
         true},
        {"standard's table ends at 35 °C", "cell-error=0,solution=KCl-1413,temperature=40",
         cellPlan(), "35", false},
        {"cable 30 K off", "cell-error=0,solution=KCl-1413,temperature=20,temperature-error=30",
         temperaturePlan(20.0), "±100 Ohm", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RunBench b(9, QString::fromUtf8(c.sensor));
        ASSERT_TRUE(b.connect());
        // A refusal still counts as a finished run, so run() returns true and the verdict carries
        // the result.
        ASSERT_TRUE(b.run(c.plan));
        const CalibrationRecord& r = b.calibration().record();
        EXPECT_EQ(r.verdict, CalibrationVerdict::Refused);
        EXPECT_TRUE(r.reason.contains(QString::fromUtf8(c.reasonPart))) << r.reason.toStdString();
        EXPECT_EQ(r.asFound.has_value(), c.compared);
        EXPECT_FALSE(r.written);
        // The new trim stays equal to the old one, so the record never shows a value that was not
        // written.
        EXPECT_EQ(r.trimNew, r.trimOld);
        EXPECT_EQ(b.simulator().cellTrim(), TransmitterSimulator::kFactoryCellTrim);
        EXPECT_EQ(b.simulator().tempTrim(), TransmitterSimulator::kFactoryTempTrim);
    }
}

TEST(CalibrationRun, DryRunOnlyMeasuresAndNamesTheTrimItWouldWrite)
{
    RunBench b(9, QStringLiteral("cell-error=0.5,solution=KCl-12880,temperature=25"));
    ASSERT_TRUE(b.connect());
    CalibrationPlan plan = cellPlan("KCl-12880");
    plan.dryRun = true;
    ASSERT_TRUE(b.run(plan));
    const CalibrationRecord& r = b.calibration().record();
    // 1,005 x 1,012 high is within 2 %, not within 1 %.
    EXPECT_EQ(r.verdict, CalibrationVerdict::Failed);
    EXPECT_FALSE(r.written);
    EXPECT_TRUE(r.dryRun);
    // From 1 / 1.005 - 1 = -0.4975 %, rounded to the tenth the transmitter can hold.
    EXPECT_NEAR(r.trimNew, -0.5, 1e-9);
    EXPECT_EQ(b.simulator().cellTrim(), TransmitterSimulator::kFactoryCellTrim);
    for (const QByteArray& command : b.simulator().receivedCommands())
        EXPECT_FALSE(command.startsWith("TZ"));

    // The deviation of about 1.7 % has not changed, as nothing was written; only the wider
    // tolerance turns the verdict.
    plan.tolerance = 2.0;
    ASSERT_TRUE(b.run(plan));
    EXPECT_EQ(b.calibration().record().verdict, CalibrationVerdict::Passed);
}

TEST(CalibrationRun, AnUnconfirmedWriteEndsTheRunUnlessAResendIsAnswered)
{
    for (const int resends : {0, 1}) {
        SCOPED_TRACE(resends);
        RunBench b(9, QStringLiteral("cell-error=3,solution=KCl-1413,temperature=20"));
        ASSERT_TRUE(b.connect());
        CalibrationPlan plan = cellPlan();
        plan.automaticResends = resends;
        // Has to stay well below kWaitMs, because drive() gives up when no phase change arrives
        // within that time.
        plan.transferWaitMs = 500;
        QObject::connect(&b.calibration(), &CalibrationRun::phaseChanged, &b.calibration(),
                         [&b](CalibrationRun::Phase phase) {
                             // Just one answer is lost, so the first attempt goes unanswered and a
                             // resend, where allowed, can still be confirmed.
                             if (phase == CalibrationRun::Phase::Writing)
                                 b.simulator().dropReplies(1);
                         });
        // The drop must be armed before the write goes out: the phase changes first.
        ASSERT_TRUE(b.run(plan));
        const CalibrationRecord& r = b.calibration().record();
        if (resends == 0) {
            EXPECT_EQ(r.verdict, CalibrationVerdict::Aborted);
            EXPECT_EQ(r.reason, calibrationText(nullptr, CalibrationText::TransferFailed));
            // An unconfirmed write is not recorded as written.
            EXPECT_FALSE(r.written);
            // A failed transfer must also clean up: the progress display is closed and the pause
            // it put on other traffic is lifted.
            EXPECT_FALSE(b.bench().supervisor().isShown());
            EXPECT_FALSE(b.bench().state().transferPause());
        } else {
            EXPECT_EQ(r.verdict, CalibrationVerdict::Passed) << r.reason.toStdString();
            EXPECT_EQ(b.simulator().cellTrim(), -29);
        }
    }
}

TEST(CalibrationRun, AReadingThatDoesNotSettleOrStopsEndsTheRun)
{
    RunBench b(9, QStringLiteral("cell-error=3,solution=KCl-1413,temperature=20"));
    ASSERT_TRUE(b.connect());
    CalibrationPlan plan = cellPlan();
    plan.stability.conductivityPercent = 0.001; // finer than the simulated ripple
    // Simulated time: at one second per poll this is about sixty readings, well inside the 1000
    // steps drive() allows.
    plan.maxWaitMs = 60000;
    ASSERT_TRUE(b.run(plan));
    EXPECT_EQ(b.calibration().record().verdict, CalibrationVerdict::Aborted);
    EXPECT_TRUE(b.calibration().record().reason.contains(QStringLiteral("60 s")));
    EXPECT_FALSE(b.calibration().record().asFound);

    // A second run is refused while one is under way, and cancel records what happened.
    QString error;
    // Started without drive(), so the run stays under way while the second start is tried.
    ASSERT_TRUE(b.calibration().start(cellPlan(), 9, QString(), &error));
    EXPECT_FALSE(b.calibration().start(cellPlan(), 9, QString(), &error));
    EXPECT_FALSE(error.isEmpty());
    QSignalSpy finished(&b.calibration(), &CalibrationRun::finished);
    QSignalSpy changed(&b.calibration(), &CalibrationRun::phaseChanged);
    ASSERT_TRUE(changed.wait(kWaitMs)); // the trim was read
    b.calibration().cancel();
    // Checked without returning to the event loop, so finished has to be emitted within cancel()
    // itself, and once only.
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(b.calibration().record().verdict, CalibrationVerdict::Aborted);
    EXPECT_FALSE(b.calibration().isRunning());
}

TEST(CalibrationRun, TheCableCompensationNeedsATypeThatHasIt)
{
    RunBench b(1, QStringLiteral("cell-error=0,solution=KCl-1413,temperature=20"));
    ASSERT_TRUE(b.connect());
    QString error;
    // The type is passed in with the plan, and the refusal comes from start() before anything is
    // sent.
    EXPECT_FALSE(b.calibration().start(temperaturePlan(20.0), 1, QString(), &error));
    EXPECT_EQ(error, calibrationText(&b.bench().texts(), CalibrationText::NoTrim));
    EXPECT_FALSE(b.calibration().isRunning());
    EXPECT_TRUE(b.simulator().receivedCommands().size() == 1); // the first poll only
}

} // namespace
