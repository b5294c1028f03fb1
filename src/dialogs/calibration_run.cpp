/*
 * Runs one calibration, of the cell constant or of the temperature, as a sequence of phases driven
 * by signals. start() checks the plan and requests the present trim; after that, transfer signals
 * and readings move the run on. Readings collect until they are stable, a trim is computed and
 * written, and readings are collected again, with further writes if the result is not close
 * enough. m_phase decides which readings count, and m_awaitingTransfer which transfer signals
 * belong to the run. A started run ends through finish(), which emits the record.
 */
#include "dialogs/calibration_run.h"

#include "base/ticker.h"
#include "calibration/calibration_texts.h"
#include "calibration/trim_formulas.h"
#include "dialogs/dialog_actions.h"
#include "link/measured_values.h"
#include "link/reply_dispatcher.h"
#include "model/app_state.h"
#include "model/calibration_model.h"
#include "model/device_catalog.h"
#include "model/transfer_supervisor.h"
#include "model/trim_value.h"

#include <QLocale>
#include <QTimer>

#include <cmath>

namespace {

using T = CalibrationText;
namespace F = TrimFormulas;

const QString kCellField = QStringLiteral("FSE_ZK");
const QString kTempField = QStringLiteral("FSE_TKOMP");

// False for an unknown code as well, so start() refuses a temperature calibration for it.
bool hasCableTrim(int code)
{
    const DeviceType* type = DeviceCatalog::byCode(code);
    return type && type->has(Section::Temp);
}

QString oneDecimal(double v)
{
    return QLocale().toString(v, 'f', 1);
}

} // namespace

CalibrationRun::CalibrationRun(const Sources& sources, std::function<qint64()> clock,
                               TickSource& ticks, QObject* parent)
    : QObject(parent), m_s(sources), m_clock(std::move(clock)),
      m_noReadings(ticks.create(QStringLiteral("CalibrationNoReadings"), 10000, true, this)),
      m_resendWait(ticks.create(QStringLiteral("CalibrationResendWait"), 3000, true, this))
{
    connect(&m_s.dispatcher, &ReplyDispatcher::measuredValuesReceived, this,
            &CalibrationRun::onReading);
    connect(&m_s.supervisor, &TransferSupervisor::done, this, &CalibrationRun::onTransferDone);
    connect(&m_s.supervisor, &TransferSupervisor::failed, this, &CalibrationRun::onTransferProblem);
    connect(&m_s.supervisor, &TransferSupervisor::timedOut, this,
            &CalibrationRun::onTransferProblem);
    connect(&m_s.supervisor, &TransferSupervisor::closed, this, &CalibrationRun::onTransferClosed);
    // The phase is tested because this ticker is not stopped when a trim is written and may run
    // out during the transfer. A noReadingMs of 10000 appears as "10" in the message.
    connect(m_noReadings, &Ticker::timeout, this, [this] {
        if (m_phase == Phase::AsFound || m_phase == Phase::AsLeft)
            finish(CalibrationVerdict::Aborted, calibrationText(&m_s.texts, T::NoReadings)
                                                    .arg(m_plan.noReadingMs / 1000.0, 0, 'f', 0));
    });
    connect(m_resendWait, &Ticker::timeout, this, &CalibrationRun::onTransferProblem);
}

CalibrationRun::~CalibrationRun() = default;

bool CalibrationRun::start(const CalibrationPlan& plan, int deviceType, const QString& product,
                           QString* error)
{
    const auto refuse = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // The handlers here are not told whose transfer a signal reports, so a run must not begin
    // while another transfer is shown.
    if (isRunning() || m_s.supervisor.isShown())
        return refuse(calibrationText(&m_s.texts, T::TransferUnderWay));
    if (plan.kind == CalibrationKind::Temperature && !hasCableTrim(deviceType))
        return refuse(calibrationText(&m_s.texts, T::NoTrim));
    if (plan.kind == CalibrationKind::CellConstant) {
        if (const QString problem = plan.standard.problem(&m_s.texts); !problem.isEmpty())
            return refuse(problem);
    } else if (plan.sensor.r0 <= 0.0 || plan.platinum.a == 0.0) {
        return refuse(calibrationText(&m_s.texts, T::NoSensor));
    } else if (plan.referenceC < PlatinumSensor::kLowestC ||
               plan.referenceC > PlatinumSensor::kHighestC) {
        return refuse(calibrationText(&m_s.texts, T::ReferenceOutside)
                          .arg(oneDecimal(plan.referenceC), oneDecimal(PlatinumSensor::kLowestC),
                               oneDecimal(PlatinumSensor::kHighestC)));
    }

    // Asked once for the whole run, whose trim writes then go out under that reason; a dry
    // run writes nothing. Cancelled or refused: the question has said why.
    if (!plan.dryRun && !m_s.actions.askReason(ChangeReasons::Change::Calibration))
        return refuse(QString());
    // Nothing after this line refuses the run, so the hold set here is released by finish().
    m_s.actions.holdReason(!plan.dryRun);

    m_plan = plan;
    m_record = CalibrationRecord();
    m_record.kind = plan.kind;
    m_record.typeCode = deviceType;
    m_record.product = product;
    m_record.tolerance = plan.tolerance;
    m_record.technician = plan.technician;
    m_record.comment = plan.comment;
    m_record.dryRun = plan.dryRun;
    if (plan.kind == CalibrationKind::CellConstant) {
        m_record.standardId = plan.standard.id;
        m_record.standardName = plan.standard.name;
        m_record.standardSource = plan.standard.source;
        m_record.lot = plan.lot;
        m_record.expiry = plan.expiry;
    } else {
        m_record.standardName = calibrationText(&m_s.texts, T::ReferenceThermometer);
        m_record.sensor = plan.sensor.name;
        m_record.standardSource = plan.platinum.source;
    }
    m_window.setCriterion(plan.stability);
    m_window.clear();
    m_responses.clear();
    m_latestValue.reset();
    m_noReadings->setInterval(plan.noReadingMs);
    m_resendWait->setInterval(plan.transferWaitMs);
    // No value and zero differ: without a value onTransferProblem() does nothing and leaves the
    // dialog to the user, while zero gives up at the first problem.
    m_resendsLeft = plan.automaticResends.value_or(0);

    // The readings come with the poll, which must be running.
    m_s.state.setPolling(true);
    setPhase(Phase::ReadingTrim);
    // Set before the request so that an answer arriving during the call is not ignored.
    m_awaitingTransfer = true;
    if (plan.kind == CalibrationKind::CellConstant)
        m_s.actions.readCellTrim();
    else
        m_s.actions.readTempTrim();
    return true;
}

void CalibrationRun::setPhase(Phase phase)
{
    m_phase = phase;
    emit phaseChanged(phase);
}

double CalibrationRun::trimLimit() const
{
    return m_plan.kind == CalibrationKind::CellConstant ? kCellTrimLimit : kTempTrimLimit;
}

double CalibrationRun::currentTrim() const
{
    return m_s.trims.value(m_plan.kind == CalibrationKind::CellConstant ? kCellField : kTempField);
}

// A temperature run compares with one fixed value. A standard's value depends on the temperature
// and may be missing for it, which asFoundStable() and asLeftStable() test before they call
// readingNow().
std::optional<double> CalibrationRun::referenceAt(double temperatureC) const
{
    if (m_plan.kind == CalibrationKind::Temperature)
        return m_plan.referenceC;
    return m_plan.standard.valueAt(temperatureC);
}

CalibrationReading CalibrationRun::readingNow(double value, double temperatureC) const
{
    CalibrationReading r;
    r.value = value;
    r.temperatureC = temperatureC;
    r.reference = referenceAt(temperatureC).value_or(0.0);
    // Percent for the cell constant, degrees for the temperature, so the plan's tolerance is in
    // the same unit. At a reference of 25.0 a reading of 25.3 deviates by 0.3.
    r.deviation = m_plan.kind == CalibrationKind::CellConstant
                      ? F::DeviationPercent(value, r.reference)
                      : value - r.reference;
    return r;
}

void CalibrationRun::onTransferDone()
{
    if (!m_awaitingTransfer)
        return;
    m_awaitingTransfer = false;
    m_resendWait->stop();
    // A read answer fills its field only after the progress dialog was told.
    QTimer::singleShot(0, this, &CalibrationRun::afterTransfer);
}

// With automaticResends at 2, the first two problems resend and the third gives up. finish() is
// not called here: the run ends in onTransferClosed() when the supervisor reports the dialog
// closed.
void CalibrationRun::onTransferProblem()
{
    if (!m_awaitingTransfer || !m_plan.automaticResends)
        return;
    if (m_resendsLeft > 0) {
        --m_resendsLeft;
        m_s.supervisor.ResendButtonClick();
        m_resendWait->start();
        return;
    }
    m_resendWait->stop();
    m_s.supervisor.Button1Click();
}

void CalibrationRun::onTransferClosed()
{
    if (!m_awaitingTransfer)
        return;
    // TransferDone closes the dialog before it says done: only a dialog still unanswered once
    // the event has run through was closed without an answer.
    QTimer::singleShot(0, this, [this] {
        if (m_awaitingTransfer) {
            m_awaitingTransfer = false;
            finish(CalibrationVerdict::Aborted, calibrationText(&m_s.texts, T::TransferFailed));
        }
    });
}

// Does nothing if the run was finished between the done signal and this delayed call, as the phase
// then matches neither branch.
void CalibrationRun::afterTransfer()
{
    if (m_phase == Phase::ReadingTrim) {
        m_record.trimOld = currentTrim();
        m_record.trimNew = m_record.trimOld;
        m_pendingTrim = m_record.trimOld;
        beginReadings(Phase::AsFound);
    } else if (m_phase == Phase::Writing) {
        m_record.written = true;
        // Taken over only now that the transfer is confirmed. `rounds` counts confirmed writes,
        // which asLeftStable() limits.
        m_record.trimNew = m_pendingTrim;
        ++m_record.rounds;
        beginReadings(Phase::AsLeft);
    }
}

void CalibrationRun::beginReadings(Phase phase)
{
    // Readings taken under the previous trim must not count towards the new mean. The maximum wait
    // also starts afresh for this phase.
    m_window.clear();
    m_cellSamples.clear();
    m_phaseStartMs = m_clock();
    m_noReadings->start();
    setPhase(phase);
}

void CalibrationRun::onReading(const MeasuredReading& reading)
{
    if (m_phase != Phase::AsFound && m_phase != Phase::AsLeft)
        return;
    const qint64 now = m_clock();
    m_noReadings->start();
    const bool cell = m_plan.kind == CalibrationKind::CellConstant;
    const double value = cell ? reading.uncompensatedUs : reading.temperatureC;
    m_latestValue = value;
    m_latestTemperature = reading.temperatureC;
    // The window's conductivity slot holds the quantity being calibrated, so in a temperature run
    // meanConductivity() returns a mean temperature.
    m_window.add(now, value, reading.temperatureC);
    if (cell) {
        m_cellSamples.append({now, reading.resistanceOhm,
                              F::CellConstant(reading.is1000mS, reading.cellConstant.multiplier)});
        // Keeps the samples to the readings the window holds, so the mean resistance and the mean
        // conductivity cover the same span.
        while (m_cellSamples.size() > m_window.count())
            m_cellSamples.removeFirst();
    }
    emit readingAdded();
    if (m_window.isStable()) {
        if (m_phase == Phase::AsFound)
            asFoundStable();
        else
            asLeftStable();
        return;
    }
    // Silence is left to m_noReadings, as this test runs only when a reading arrives. With
    // maxWaitMs at 60000, 60000 ms still goes on and 60001 ms aborts.
    if (now - m_phaseStartMs > m_plan.maxWaitMs)
        finish(CalibrationVerdict::Aborted,
               calibrationText(&m_s.texts, T::NotStable).arg(m_plan.maxWaitMs / 1000.0, 0, 'f', 0));
}

QString CalibrationRun::refusal(double trim) const
{
    const bool cell = m_plan.kind == CalibrationKind::CellConstant;
    return calibrationText(&m_s.texts, cell ? T::CellTrimRefused : T::TempTrimRefused)
        .arg(oneDecimal(trim));
}

QString CalibrationRun::outsideStandard(double temperatureC) const
{
    return calibrationText(&m_s.texts, T::OutsideStandard)
        .arg(oneDecimal(temperatureC), oneDecimal(m_plan.standard.lowestC()),
             oneDecimal(m_plan.standard.highestC()));
}

void CalibrationRun::asFoundStable()
{
    const double value = m_window.meanConductivity();
    const double temperature = m_window.meanTemperature();
    const bool cell = m_plan.kind == CalibrationKind::CellConstant;
    if (!referenceAt(temperature)) {
        finish(CalibrationVerdict::Refused, outsideStandard(temperature));
        return;
    }
    m_record.asFound = readingNow(value, temperature);
    const double oldTrim = m_record.trimOld;
    m_responses = {{oldTrim, value}};
    double next = 0.0;
    if (cell) {
        double ohm = 0.0;
        for (const CellSample& s : std::as_const(m_cellSamples))
            ohm += s.ohm;
        ohm /= std::max<qsizetype>(1, m_cellSamples.size());
        const double k = m_cellSamples.isEmpty() ? 1.0 : m_cellSamples.last().cellConstant;
        m_record.multiplies = std::abs(F::MultiplicationDeviationPercent(k, oldTrim, ohm, value)) <=
                              kMultiplicationTolerancePercent;
        // Where the readings do not follow the multiplication this is only the first step;
        // the responses measured after it decide the next.
        next = F::Tenths(F::DirectCellTrim(oldTrim, m_record.asFound->reference, value));
    } else {
        next = F::Tenths(oldTrim + F::CableCompensationStep(m_plan.platinum, m_plan.sensor.r0,
                                                            temperature, m_plan.referenceC));
    }
    m_pendingTrim = next;
    if (std::abs(next) > trimLimit()) {
        m_record.trimNew = oldTrim;
        finish(CalibrationVerdict::Refused, refusal(next));
        return;
    }
    const bool within = std::abs(m_record.asFound->deviation) <= m_plan.tolerance;
    // A dry run leaves the proposed trim in trimNew while `written` stays false. The verdict
    // judges the as-found deviation: with a tolerance of 0.5, a deviation of 0.6 is Failed even if
    // the proposed trim would correct it.
    if (m_plan.dryRun || TrimValue(next) == TrimValue(oldTrim)) {
        // Nothing to write: as left is as found.
        m_record.trimNew = m_plan.dryRun ? next : oldTrim;
        m_record.asLeft = m_record.asFound;
        finish(within ? CalibrationVerdict::Passed : CalibrationVerdict::Failed);
        return;
    }
    write(next);
}

void CalibrationRun::write(double trim)
{
    m_pendingTrim = trim;
    // The write action takes no argument, so the value is put into the trim model first.
    // m_record.trimNew follows in afterTransfer(), once the write is confirmed.
    m_s.trims.setValue(m_plan.kind == CalibrationKind::CellConstant ? kCellField : kTempField,
                       trim);
    m_resendsLeft = m_plan.automaticResends.value_or(0);
    setPhase(Phase::Writing);
    m_awaitingTransfer = true;
    if (m_plan.kind == CalibrationKind::CellConstant)
        m_s.actions.writeCellTrim();
    else
        m_s.actions.writeTempTrim();
}

// Ends the run or starts another write. With a tolerance of 1.0, a deviation of 0.2 ends it as
// passed, 0.6 would pass but is tried once more, and 1.4 fails unless a further write helps.
void CalibrationRun::asLeftStable()
{
    const double value = m_window.meanConductivity();
    const double temperature = m_window.meanTemperature();
    const std::optional<double> reference = referenceAt(temperature);
    if (!reference) {
        // Failed and not Refused, because a trim has been written by now.
        finish(CalibrationVerdict::Failed, outsideStandard(temperature));
        return;
    }
    m_record.asLeft = readingNow(value, temperature);
    const double trim = m_record.trimNew;
    const double target = *reference;
    m_responses.append({trim, value});
    const double deviation = m_record.asLeft->deviation;
    const bool within = std::abs(deviation) <= m_plan.tolerance;
    const auto done = [this, within](const QString& reason = QString()) {
        finish(within ? CalibrationVerdict::Passed : CalibrationVerdict::Failed, reason);
    };
    // Close enough that another write would only chase the ripple.
    if (std::abs(deviation) <= m_plan.tolerance / 4.0)
        return done();

    // The latest response and the one before it to another trim give this transmitter's
    // slope, whatever way it applies the trim.
    const Response& last = m_responses.last();
    std::optional<double> next;
    // Responses to an equal trim are skipped, as two points need different trims to give a slope.
    // With values 95.0 at trim 0.0 and 99.8 at trim 5.0, a target of 100 gives 5.0 + 0.2 * 5.0 /
    // 4.8, about 5.21, rounded to 5.2.
    for (qsizetype i = m_responses.size() - 2; i >= 0; --i) {
        const Response& before = m_responses.at(i);
        if (TrimValue(before.trim) == TrimValue(last.trim))
            continue;
        next = F::SecantTrim(before.trim, before.value, last.trim, last.value, target);
        if (!next)
            return done(within ? QString() : calibrationText(&m_s.texts, T::TrimHasNoEffect));
        break;
    }
    if (!next)
        return done();
    const double rounded = F::Tenths(*next);
    // A result within tolerance is kept as passed even when a better trim would lie beyond the
    // limit; the reason is given only on failure.
    if (std::abs(rounded) > trimLimit())
        return done(within ? QString() : refusal(rounded));
    // An unchanged trim would repeat the same measurement, and the limit on rounds ends a run that
    // keeps swinging around the target.
    if (TrimValue(rounded) == TrimValue(trim) || m_record.rounds >= kMaxRounds)
        return done();
    write(rounded);
}

void CalibrationRun::stopWatches()
{
    m_noReadings->stop();
    m_resendWait->stop();
}

void CalibrationRun::finish(CalibrationVerdict verdict, const QString& reason)
{
    // Makes a second ending harmless: a late cancel() or timer cannot overwrite the record or emit
    // it twice.
    if (m_phase == Phase::Finished || m_phase == Phase::Idle)
        return;
    stopWatches();
    m_s.actions.holdReason(false);
    m_awaitingTransfer = false;
    m_record.verdict = verdict;
    m_record.reason = reason;
    m_record.timeUtc = QDateTime::currentDateTimeUtc();
    // The phase changes before the record is emitted, so a slot of finished() already finds the
    // run ended.
    setPhase(Phase::Finished);
    emit finished(m_record);
}

void CalibrationRun::cancel()
{
    if (!isRunning())
        return;
    // A write already sent may have reached the transmitter: the record keeps the value that
    // was last confirmed, and says it was cancelled.
    finish(CalibrationVerdict::Aborted, calibrationText(&m_s.texts, T::Cancelled));
}

void CalibrationRun::disconnected()
{
    if (isRunning())
        finish(CalibrationVerdict::Aborted, calibrationText(&m_s.texts, T::Disconnected));
}
