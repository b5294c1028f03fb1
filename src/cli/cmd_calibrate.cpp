/*
 * Runs the calibrations of cell constant and temperature from the command line and lists the
 * standard solutions. RunCalibrate picks the branch by the first argument; each assistant takes
 * its own options, then the common ones, and fills a CalibrationPlan. runPlan completes the plan
 * from the stored settings, opens the transmitter and spins an event loop until the workbench's
 * CalibrationRun reports that it has finished. Results go to standard output, while progress,
 * warnings and errors go to standard error, so a script can capture the record alone.
 */
#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "base/ticker.h"
#include "calibration/calibration_settings.h"
#include "calibration/calibration_texts.h"
#include "calibration/reference_data.h"
#include "config/config_block.h"
#include "dialogs/calibration_run.h"
#include "link/hid_link.h"
#include "live/start_poller.h"
#include "model/app_state.h"
#include "shell/workbench.h"
#include "sim/transmitter_simulator.h"

#include <QEventLoop>
#include <QFileInfo>

#include <cmath>

namespace {

using CalibrationNumbers::fixed;
using CalibrationNumbers::signedFixed;

const QString kStandards = QStringLiteral("standards");
const QString kCell = QStringLiteral("cell");
const QString kTemperature = QStringLiteral("temperature");

/// The shipped standards and the technician's own; a broken own file is named and left out.
std::optional<QList<StandardSolution>> loadStandards()
{
    const QString folder = ReferenceData::ShippedFolder();
    QString error;
    std::optional<QList<StandardSolution>> all =
        folder.isEmpty() ? std::nullopt : ReferenceData::LoadShippedSolutions(folder, &error);
    if (!all) {
        // Without a folder nothing was loaded and error is still empty, so the message names
        // "standards" instead.
        printError(calibrationText(nullptr, CalibrationText::DataFileMissing)
                       .arg(folder.isEmpty() ? QStringLiteral("standards") : error));
        return std::nullopt;
    }
    const QString own = ReferenceData::OwnSolutionsPath();
    if (QFileInfo::exists(own)) {
        if (const auto mine = ReferenceData::LoadSolutions(own, true, &error)) {
            // An id already in the list wins: an own solution cannot replace a shipped one, and of
            // two own entries with the same id the first is kept.
            for (const StandardSolution& s : *mine)
                if (!ReferenceData::FindSolution(*all, s.id))
                    all->append(s);
        } else {
            printError(error);
        }
    }
    return all;
}

int listStandards(const CommandLine& line, CommandArguments& arguments)
{
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    // The word "standards" itself is still in rest(), so one element is the expected count and
    // at(1) is the first surplus argument.
    if (arguments.rest().size() != 1)
        return UsageError(QStringLiteral("unexpected argument \"%1\"").arg(arguments.rest().at(1)),
                          QStringLiteral("calibrate"));
    const std::optional<QList<StandardSolution>> standards = loadStandards();
    if (!standards)
        return CliExit::Failed;
    for (const StandardSolution& s : *standards) {
        // A solution without a value at 25 °C is still listed, with "-" in that column.
        const QString at25 = s.valueAt(25.0) ? fixed(*s.valueAt(25.0), 2) : QStringLiteral("-");
        const QString range =
            QStringLiteral("%1..%2 °C").arg(fixed(s.lowestC(), 0), fixed(s.highestC(), 0));
        // Fields are separated by tabs for scripts. The arg() with several strings fills the
        // places in one pass, so a "%1" inside a name or source is not taken for a place.
        printLine(QStringLiteral("%1\t%2\t%3 µS/cm at 25 °C\t%4\t%5%6")
                      .arg(s.id, OneLine(s.name), at25, range,
                           s.own ? QStringLiteral("own: ") : QString(), OneLine(s.source)));
    }
    return CliExit::Ok;
}

// Formats one reading for the as-found and as-left lines; the deviation is in K for a temperature
// calibration and in percent for a cell constant.
QString readingLine(const CalibrationRecord& r, const CalibrationReading& reading)
{
    if (r.kind == CalibrationKind::Temperature)
        return QStringLiteral("%1 °C; reference %2 °C; deviation %3 K")
            .arg(fixed(reading.value, 2), fixed(reading.reference, 2),
                 signedFixed(reading.deviation, 2));
    // The reference decides the precision of both conductivities, so they can be compared digit by
    // digit: a reference of 84 gives 84.00, one of 1413 gives 1413.0, and exactly 100 already gets
    // one decimal.
    const int decimals = reading.reference < 100.0 ? 2 : 1;
    return QStringLiteral("%1 µS/cm at %2 °C; standard %3 µS/cm; deviation %4 %")
        .arg(fixed(reading.value, decimals), fixed(reading.temperatureC, 1),
             fixed(reading.reference, decimals), signedFixed(reading.deviation, 2));
}

QString verdictWord(CalibrationVerdict verdict)
{
    switch (verdict) {
    case CalibrationVerdict::Passed:
        return QStringLiteral("passed");
    case CalibrationVerdict::Failed:
        return QStringLiteral("failed");
    case CalibrationVerdict::Refused:
        return QStringLiteral("refused");
    case CalibrationVerdict::Aborted:
        return QStringLiteral("aborted");
    }
    // Reached only by a value the switch does not name; a new verdict without a case here would be
    // printed as an empty word.
    return {};
}

// Prints what the run got as far as: the optional readings are tested before use, since a run that
// ended early may lack them. The verdict line is printed in every case.
void printRecord(const CalibrationRecord& r)
{
    if (r.asFound)
        printLine(QStringLiteral("as found: ") + readingLine(r, *r.asFound));
    const QString unit = r.trimUnit();
    const QString trims =
        QStringLiteral("%1 %2 -> %3 %2").arg(fixed(r.trimOld, 1), unit, fixed(r.trimNew, 1));
    // A dry run shows the trim it worked out. Otherwise the line appears when the trim was written
    // or at least an as-found reading exists; a run that ended before both has no trim line.
    if (r.dryRun)
        printLine(QStringLiteral("trim: ") + trims + QStringLiteral(" (dry run: not written)"));
    else if (r.written || r.asFound)
        printLine(QStringLiteral("trim: ") + trims +
                  (r.written ? QString() : QStringLiteral(" (nothing written)")));
    // After a dry run the trim is unchanged, so no reading is presented as the result of an
    // adjustment.
    if (r.asLeft && !r.dryRun)
        printLine(QStringLiteral("as left: ") + readingLine(r, *r.asLeft));
    printLine(QStringLiteral("verdict: %1 (tolerance ±%2 %3)")
                  .arg(verdictWord(r.verdict), fixed(r.tolerance, 2), r.deviationUnit()));
    if (!r.reason.isEmpty())
        printError(OneLine(r.reason));
}

/// Options both assistants take; the usage exit code when one is wrong.
struct CommonOptions
{
    // Empty when the option was not given; the caller then falls back to the stored settings. The
    // unit is percent for the cell and K for the temperature.
    std::optional<double> tolerance;
    std::optional<double> stableSeconds;
    bool dryRun = false;
    QString technician;
    QString comment;
    TransferOptions transfer;
};

// Returns nullopt when all is well and the exit code otherwise. Callers must take their own
// options first, because whatever is left besides the subcommand word is refused at the end.
std::optional<int> takeCommon(CommandArguments& arguments, const CommandLine& line,
                              const QString& usageOf, CalibrationSettings::Span toleranceSpan,
                              CommonOptions& o)
{
    const std::optional<QString> tolerance = arguments.takeValue(QStringLiteral("--tolerance"));
    const std::optional<QString> stable = arguments.takeValue(QStringLiteral("--stable-time"));
    o.dryRun = arguments.takeFlag(QStringLiteral("--dry-run"));
    o.technician = arguments.takeValue(QStringLiteral("--technician")).value_or(QString());
    o.comment = arguments.takeValue(QStringLiteral("--comment")).value_or(QString());
    if (tolerance) {
        o.tolerance = ParseDecimal(*tolerance);
        // Text that is no number and a number outside the span get the same message; both ends of
        // the span are allowed.
        if (!o.tolerance || *o.tolerance < toleranceSpan.lowest ||
            *o.tolerance > toleranceSpan.highest)
            return UsageError(QStringLiteral("--tolerance needs a value from %1 to %2, not \"%3\"")
                                  .arg(toleranceSpan.lowest)
                                  .arg(toleranceSpan.highest)
                                  .arg(*tolerance),
                              usageOf);
    }
    if (stable) {
        const auto span = CalibrationSettings::kStableSeconds;
        o.stableSeconds = ParseDecimal(*stable);
        if (!o.stableSeconds || *o.stableSeconds < span.lowest || *o.stableSeconds > span.highest)
            return UsageError(
                QStringLiteral("--stable-time needs seconds from %1 to %2, not \"%3\"")
                    .arg(span.lowest)
                    .arg(span.highest)
                    .arg(*stable),
                usageOf);
    }
    // Taken before the count below, so that the transfer options are not reported as unexpected
    // arguments.
    if (const std::optional<int> usage = TakeTransferOptions(arguments, line, true, o.transfer))
        return usage;
    if (arguments.rest().size() != 1)
        return UsageError(QStringLiteral("unexpected argument \"%1\"").arg(arguments.rest().at(1)),
                          usageOf);
    return std::nullopt;
}

/// Runs the plan on the transmitter the session opens and prints the outcome.
int runPlan(const CommandLine& line, CalibrationPlan plan, const CommonOptions& o)
{
    // A dry run only measures.
    if (!o.dryRun)
        if (const std::optional<int> missing = MissingReason(line))
            return *missing;
    // The stability values are copied one by one, not as a whole structure, so that
    // watchConductivity, which calibrateTemperature has switched off, survives.
    const CalibrationSettings settings = CalibrationSettings::read();
    plan.stability.windowMs = settings.stability.windowMs;
    plan.stability.conductivityPercent = settings.stability.conductivityPercent;
    plan.stability.temperatureK = settings.stability.temperatureK;
    // --stable-time overrides the stored window for this run; seconds are rounded to whole
    // milliseconds, so 12.5 becomes 12500.
    if (o.stableSeconds)
        plan.stability.windowMs = static_cast<int>(std::lround(*o.stableSeconds * 1000.0));
    plan.maxWaitMs = settings.maxWaitSeconds * 1000;
    plan.dryRun = o.dryRun;
    // The stored technician stands in when the option is absent or empty; the comment has no such
    // fallback.
    plan.technician = o.technician.isEmpty() ? settings.technician : o.technician;
    plan.comment = o.comment;
    plan.automaticResends = o.transfer.retries;
    plan.transferWaitMs = line.global.timeoutMs;

    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForConfiguration(session, line, o.transfer))
        return *exitCode;
    Workbench& bench = session.bench();
    // The type is read only after opening, when the session has settled which one applies; the
    // cable compensation check below depends on it.
    const int code = bench.state().selectedDeviceType();
    if (plan.kind == CalibrationKind::Temperature && !BlockLayoutFor(code)->cableTrim) {
        printError(QStringLiteral("a transmitter of type %1 has no cable compensation").arg(code));
        return CliExit::Failed;
    }
    // Set after the session is open, so the replies needed for opening are not among those
    // dropped. Without a simulator the option has no effect here.
    if (o.transfer.dropReplies > 0 && bench.simulator())
        bench.simulator()->dropReplies(o.transfer.dropReplies);

    CalibrationRun& run = bench.calibrationRun();
    // Not called directly in this method, but it has to live until the event loop has ended, so it
    // is declared before the loop.
    StartPoller poller(bench.state(), bench.sender(), bench.presenter(), TickSource::qtTimers());
    QEventLoop loop;
    QObject::connect(&run, &CalibrationRun::finished, &loop, &QEventLoop::quit);
    // Seconds left at the last progress line; -1 means none has been printed in this phase.
    qint64 lastNote = -1;
    // The loop is the context of these connections: they end with it, so the lambdas are not
    // called once lastNote and the loop are gone, although the run belongs to the workbench and
    // lives on.
    QObject::connect(&run, &CalibrationRun::phaseChanged, &loop, [&run, &lastNote] {
        lastNote = -1;
        const double seconds = run.plan().stability.windowMs / 1000.0;
        if (run.phase() == CalibrationRun::Phase::AsFound ||
            run.phase() == CalibrationRun::Phase::AsLeft)
            printError(QStringLiteral("%1: waiting for a stable reading (%2 s)")
                           .arg(run.phase() == CalibrationRun::Phase::AsFound
                                    ? QStringLiteral("as found")
                                    : QStringLiteral("as left"),
                                QString::number(seconds)));
        if (run.phase() == CalibrationRun::Phase::Writing)
            printError(QStringLiteral("writing the trim %1").arg(fixed(run.pendingTrim(), 1)));
    });
    // A line every ten seconds of waiting, so a script's log shows it is alive.
    QObject::connect(&run, &CalibrationRun::readingAdded, &loop, [&run, &lastNote] {
        const qint64 left = run.window().remainingMs() / 1000;
        // With 30 s printed last, 21 s stays silent and 20 s is printed. When the remaining time
        // grows again the difference is negative, so nothing is printed until it has fallen ten
        // seconds below the last line.
        if (lastNote >= 0 && lastNote - left < 10)
            return;
        lastNote = left;
        printError(QStringLiteral("  %1 s to go").arg(left));
    });

    QString error;
    const QString product = bench.link().GetProductString();
    // A refused start must return here: the loop below is ended by the finished signal, and a run
    // that never began would leave it waiting.
    if (!run.start(plan, code, product, &error)) {
        if (!error.isEmpty())
            printError(error);
        return CliExit::Failed;
    }
    loop.exec();
    // Polling is switched off before the record is printed, while the poller and the session still
    // exist.
    bench.state().setPolling(false);
    printRecord(run.record());
    return run.record().verdict == CalibrationVerdict::Passed ? CliExit::Ok : CliExit::Failed;
}

int calibrateCell(const CommandLine& line, CommandArguments& arguments)
{
    const QString usageOf = QStringLiteral("calibrate cell");
    const std::optional<QString> standard = arguments.takeValue(QStringLiteral("--standard"));
    const std::optional<QString> lot = arguments.takeValue(QStringLiteral("--lot"));
    const std::optional<QString> expiry = arguments.takeValue(QStringLiteral("--expiry"));
    // --standard, --lot and --expiry are taken above because takeCommon refuses arguments that are
    // left over.
    CommonOptions o;
    if (const std::optional<int> usage =
            takeCommon(arguments, line, usageOf, CalibrationSettings::kCellTolerance, o))
        return *usage;
    if (!standard)
        return UsageError(QStringLiteral("calibrate cell needs --standard NAME (calibrate "
                                         "standards lists them)"),
                          usageOf);
    CalibrationPlan plan;
    plan.kind = CalibrationKind::CellConstant;
    plan.lot = lot.value_or(QString());
    if (expiry) {
        // Without --expiry the date stays invalid, which the check further down reads as "no
        // expiry known".
        plan.expiry = QDate::fromString(*expiry, Qt::ISODate);
        if (!plan.expiry.isValid())
            return UsageError(
                QStringLiteral("--expiry needs a date YYYY-MM-DD, not \"%1\"").arg(*expiry),
                usageOf);
    }
    const std::optional<QList<StandardSolution>> standards = loadStandards();
    if (!standards)
        return CliExit::Failed;
    const StandardSolution* chosen = ReferenceData::FindSolution(*standards, *standard);
    if (!chosen) {
        printError(calibrationText(nullptr, CalibrationText::UnknownStandard).arg(*standard));
        // An unknown name is a mistake in the call, so it ends with the usage code, while a
        // missing data file ends with Failed.
        return CliExit::Usage;
    }
    // An expired lot is only reported and the calibration goes on. A lot that expires today does
    // not count as expired.
    if (plan.expiry.isValid() && plan.expiry < QDate::currentDate())
        printError(QStringLiteral("the standard's lot expired on %1")
                       .arg(plan.expiry.toString(Qt::ISODate)));
    plan.standard = *chosen;
    // The option wins over the stored tolerance, here in percent of the standard's value.
    plan.tolerance = o.tolerance.value_or(CalibrationSettings::read().cellTolerancePercent);
    return runPlan(line, plan, o);
}

int calibrateTemperature(const CommandLine& line, CommandArguments& arguments)
{
    const QString usageOf = QStringLiteral("calibrate temperature");
    const std::optional<QString> reference = arguments.takeValue(QStringLiteral("--reference"));
    const QString sensorId =
        arguments.takeValue(QStringLiteral("--sensor")).value_or(QStringLiteral("pt1000"));
    CommonOptions o;
    if (const std::optional<int> usage =
            takeCommon(arguments, line, usageOf, CalibrationSettings::kTemperatureTolerance, o))
        return *usage;
    // A missing and an unreadable --reference both end as nullopt and share the message below,
    // which also covers values outside the sensor's range.
    const std::optional<double> referenceC = reference ? ParseDecimal(*reference) : std::nullopt;
    if (!referenceC || *referenceC < PlatinumSensor::kLowestC ||
        *referenceC > PlatinumSensor::kHighestC)
        return UsageError(QStringLiteral("calibrate temperature needs --reference °C from %1 to %2")
                              .arg(PlatinumSensor::kLowestC)
                              .arg(PlatinumSensor::kHighestC),
                          usageOf);
    const QString folder = ReferenceData::ShippedFolder();
    QString error;
    const std::optional<PlatinumSensor> platinum =
        folder.isEmpty() ? std::nullopt : ReferenceData::LoadShippedPlatinumSensor(folder, &error);
    if (!platinum) {
        printError(calibrationText(nullptr, CalibrationText::DataFileMissing)
                       .arg(folder.isEmpty() ? QStringLiteral("standards") : error));
        return CliExit::Failed;
    }
    // The sensor name is looked up in the loaded data, so a wrong --sensor is noticed only after
    // the data file has been read.
    const PtSensorType* sensor = platinum->sensor(sensorId);
    if (!sensor)
        return UsageError(QStringLiteral("--sensor is pt1000 or pt100, not \"%1\"").arg(sensorId),
                          usageOf);
    CalibrationPlan plan;
    plan.kind = CalibrationKind::Temperature;
    plan.referenceC = *referenceC;
    plan.platinum = *platinum;
    plan.sensor = *sensor;
    // Only the temperature is compared with the reference, so the conductivity need not settle for
    // a reading to count as stable.
    plan.stability.watchConductivity = false;
    plan.tolerance = o.tolerance.value_or(CalibrationSettings::read().temperatureToleranceK);
    return runPlan(line, plan, o);
}

} // namespace

int RunCalibrate(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    // value(0) gives an empty string when there are no arguments, which falls through to the usage
    // error. The word is read before any option is taken, so it has to come first.
    const QString what = arguments.rest().value(0);
    if (what == kStandards)
        return listStandards(line, arguments);
    if (what == kCell)
        return calibrateCell(line, arguments);
    if (what == kTemperature)
        return calibrateTemperature(line, arguments);
    return UsageError(QStringLiteral("calibrate needs cell, temperature or standards"),
                      line.command);
}
