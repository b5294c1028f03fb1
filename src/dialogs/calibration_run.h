#pragma once

#include "calibration/calibration_record.h"
#include "calibration/platinum_sensor.h"
#include "calibration/stability.h"
#include "calibration/standard_solution.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class AppState;
class CalibrationModel;
class DialogActions;
class ReplyDispatcher;
class Texts;
class Ticker;
class TickSource;
class TransferSupervisor;
struct MeasuredReading;

/// What one calibration is to do.
struct CalibrationPlan
{
    CalibrationKind kind = CalibrationKind::CellConstant;
    // The cell constant: the standard and its bottle.
    StandardSolution standard;
    QString lot;
    QDate expiry;
    // The temperature: the reference thermometer and the sensor's curve.
    double referenceC = 25.0;
    PtSensorType sensor;
    PlatinumSensor platinum;

    double tolerance = 1.0; ///< per cent or kelvin
    StabilityCriterion stability;
    int maxWaitMs = 600000;    ///< for one stable reading
    int noReadingMs = 10000;   ///< without any measured value
    int transferWaitMs = 3000; ///< for the answer to a resent command
    bool dryRun = false;       ///< as found and the trim it would need; nothing written
    QString technician;
    QString comment;
    /// Resends of a command that failed or timed out before the run gives up; nothing: the
    /// technician decides in the progress dialog, as with the fine-tuning dialogs.
    std::optional<int> automaticResends;
};

/// One run of either assistant, without widgets, the same in the window and in konfig-cli:
/// reads the trim as "Lesen" of its fine-tuning dialog does, waits for a stable reading (as
/// found), computes the trim, writes it as "Schreiben" does, waits for a stable reading again
/// (as left) and, where that reading is still off, corrects from the measured responses
/// (at most kMaxRounds writes), so that the result rests on the transmitter's own readings.
/// The times of the readings come from `clock`; the watch for missing readings and for
/// unanswered resends runs on `ticks`.
class CalibrationRun : public QObject
{
    Q_OBJECT
  public:
    enum class Phase { Idle, ReadingTrim, AsFound, Writing, AsLeft, Finished };
    static constexpr int kMaxRounds = 3;
    /// How closely the readings must follow K (1 + c / 100) / R for the direct formula.
    static constexpr double kMultiplicationTolerancePercent = 0.2;
    /// The limits of the two trims (the fine-tuning dialogs' ranges).
    static constexpr double kCellTrimLimit = 20.0;
    static constexpr double kTempTrimLimit = 100.0;

    struct Sources
    {
        DialogActions& actions;
        CalibrationModel& trims;
        TransferSupervisor& supervisor;
        ReplyDispatcher& dispatcher;
        AppState& state;
        const Texts& texts;
    };

    CalibrationRun(const Sources& sources, std::function<qint64()> clock, TickSource& ticks,
                   QObject* parent = nullptr);
    ~CalibrationRun() override;

    /// Starts a run for the selected device type. False (and nothing sent), with the reason
    /// in `error`, while another run or transfer is under way or when the plan cannot be used;
    /// false with `error` empty when the reason asked before a run that writes was not given
    /// (the question has said so).
    [[nodiscard]] bool start(const CalibrationPlan& plan, int deviceType, const QString& product,
                             QString* error);
    /// Ends the run; what was written so far stays written and is recorded.
    void cancel();
    /// The transmitter went away.
    void disconnected();

    bool isRunning() const { return m_phase != Phase::Idle && m_phase != Phase::Finished; }
    Phase phase() const { return m_phase; }
    /// Trim writes so far.
    int round() const { return m_record.rounds; }
    const CalibrationPlan& plan() const { return m_plan; }
    /// The record as it stands (complete once finished).
    const CalibrationRecord& record() const { return m_record; }
    const StabilityWindow& window() const { return m_window; }
    /// The latest reading: the value watched (µS/cm or °C) and its temperature.
    std::optional<double> latestValue() const { return m_latestValue; }
    double latestTemperature() const { return m_latestTemperature; }
    /// What the latest reading is compared with (the standard at its temperature, or the
    /// thermometer); nothing outside the standard's table.
    std::optional<double> referenceAt(double temperatureC) const;
    /// The trim the run is about to write (Writing) or wrote last.
    double pendingTrim() const { return m_pendingTrim; }

  signals:
    void phaseChanged(CalibrationRun::Phase phase);
    /// A measured value was taken into the window.
    void readingAdded();
    void finished(const CalibrationRecord& record);

  private:
    struct Response
    {
        double trim;
        double value;
    };

    void setPhase(Phase phase);
    void onReading(const MeasuredReading& reading);
    void onTransferDone();
    void onTransferProblem();
    void onTransferClosed();
    void afterTransfer();
    void beginReadings(Phase phase);
    void asFoundStable();
    void asLeftStable();
    void write(double trim);
    void finish(CalibrationVerdict verdict, const QString& reason = QString());
    void stopWatches();
    CalibrationReading readingNow(double value, double temperatureC) const;
    double trimLimit() const;
    double currentTrim() const;
    QString refusal(double trim) const;
    QString outsideStandard(double temperatureC) const;

    Sources m_s;
    std::function<qint64()> m_clock;
    Ticker* m_noReadings;
    Ticker* m_resendWait;
    CalibrationPlan m_plan;
    CalibrationRecord m_record;
    StabilityWindow m_window;
    Phase m_phase = Phase::Idle;
    bool m_awaitingTransfer = false;
    int m_resendsLeft = 0;
    qint64 m_phaseStartMs = 0;
    std::optional<double> m_latestValue;
    double m_latestTemperature = 0.0;
    double m_pendingTrim = 0.0;
    /// The transmitter's responses so far: trim and the stable reading it gave.
    QList<Response> m_responses;
    /// The resistances of the current window, for the check of the multiplication.
    struct CellSample
    {
        qint64 timeMs;
        double ohm;
        double cellConstant;
    };
    QList<CellSample> m_cellSamples;
};
