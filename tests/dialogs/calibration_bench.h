#pragma once

#include "base/user_messages.h"
#include "calibration/reference_data.h"
#include "dialogs/calibration_run.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "link/reply_dispatcher.h"
#include "model/app_state.h"
#include "shell/workbench.h"
#include "sim/transmitter_simulator.h"
#include "support/manual_ticks.h"

#include <QDir>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace calibrationtest {

inline constexpr int kWaitMs = 5000;

inline QString shippedStandards()
{
    return QDir(QStringLiteral(KONFIG_SOURCE_DIR)).filePath(QStringLiteral("standards"));
}

inline QList<StandardSolution> solutions()
{
    QString error;
    const auto loaded = ReferenceData::LoadShippedSolutions(shippedStandards(), &error);
    EXPECT_TRUE(loaded) << error.toStdString();
    return loaded.value_or(QList<StandardSolution>());
}

inline PlatinumSensor platinum()
{
    QString error;
    const auto loaded = ReferenceData::LoadShippedPlatinumSensor(shippedStandards(), &error);
    EXPECT_TRUE(loaded) << error.toStdString();
    return loaded.value_or(PlatinumSensor());
}

inline WorkbenchOptions simulating(int type, const QString& sensor)
{
    WorkbenchOptions options{true, type, 0, 1};
    QString error;
    options.simulatedSensor = ParseSimulatedSensor(sensor, solutions(), platinum(), &error);
    EXPECT_TRUE(options.simulatedSensor) << error.toStdString();
    return options;
}

/// A workbench on a simulated sensor and a run whose readings come one per simulated second.
class RunBench
{
  public:
    RunBench(int type, const QString& sensor)
        : m_bench(simulating(type, sensor), m_messages),
          m_run(
              {m_bench.dialogActions(), m_bench.calibration(), m_bench.supervisor(),
               m_bench.dispatcher(), m_bench.state(), m_bench.texts()},
              [this] { return m_now; }, m_ticks)
    {
        m_bench.simulator()->setClock([this] { return m_now; });
    }

    bool connect()
    {
        QSignalSpy connected(&m_bench.link(), &THidLink::OnConnectionEvent);
        if (!m_bench.init())
            return false;
        m_bench.setLinkActive(true);
        if (!connected.wait(kWaitMs) || !connected.last().at(0).toBool())
            return false;
        // The first answer selects the reported type, as at the start of the program.
        QSignalSpy reading(&m_bench.dispatcher(), &ReplyDispatcher::measuredValuesReceived);
        m_bench.sender().SendCommand("M");
        return reading.wait(kWaitMs);
    }

    /// Starts the plan and polls until the run has finished (bounded).
    bool run(const CalibrationPlan& plan)
    {
        QString error;
        if (!m_run.start(plan, m_bench.state().selectedDeviceType(), QStringLiteral("sim"),
                         &error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        return drive([this] { return !m_run.isRunning(); });
    }

    /// Plays the transmitter's side of a run until `done` holds (bounded): a measured value
    /// every simulated second while the run waits for a stable reading, else the answer to the
    /// transfer under way.
    bool drive(const std::function<bool()>& done, int maxSteps = 1000)
    {
        for (int step = 0; step < maxSteps; ++step) {
            if (done())
                return true;
            const CalibrationRun::Phase phase = m_run.phase();
            if (phase == CalibrationRun::Phase::AsFound || phase == CalibrationRun::Phase::AsLeft) {
                m_now += 1000;
                m_ticks.advance(1000);
                QSignalSpy reading(&m_bench.dispatcher(), &ReplyDispatcher::measuredValuesReceived);
                m_bench.sender().SendCommand("M");
                if (!reading.wait(kWaitMs))
                    return false;
            } else if (m_run.isRunning()) {
                // A transfer under way: its answer comes through the reader thread.
                QSignalSpy changed(&m_run, &CalibrationRun::phaseChanged);
                if (!changed.wait(kWaitMs))
                    return false;
            } else {
                return done();
            }
        }
        return done();
    }

    Workbench& bench() { return m_bench; }
    RecordingUserMessages& messages() { return m_messages; }
    TransmitterSimulator& simulator() { return *m_bench.simulator(); }
    CalibrationRun& calibration() { return m_run; }
    qint64 now() const { return m_now; }

  private:
    RecordingUserMessages m_messages;
    Workbench m_bench;
    qint64 m_now = 0;
    testsupport::ManualTicks m_ticks;
    CalibrationRun m_run;
};

} // namespace calibrationtest
