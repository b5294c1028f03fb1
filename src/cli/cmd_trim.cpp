/*
 * Reads or writes one fine-tuning value of a transmitter through the actions of the matching
 * dialog. A TrimDialog constant carries what differs between the two commands, and runTrim does
 * the work for both. Without --set it runs the read action and prints what the calibration model
 * then holds; with --set it puts the value into the model first and runs the write action.
 */
#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "config/config_block.h"
#include "dialogs/dialog_actions.h"
#include "model/app_state.h"
#include "model/calibration_model.h"

#include <QLocale>

namespace {

/// One of the two fine-tuning dialogs.
struct TrimDialog
{
    const char* field; ///< FSE_ZK, FSE_TKOMP
    double min;
    double max;
    bool cableOnly; ///< only the types with the cable-compensation page answer
    void (DialogActions::*read)();
    void (DialogActions::*write)();
};

const TrimDialog kCellTrim = {
    "FSE_ZK", -20.0, 20.0, false, &DialogActions::readCellTrim, &DialogActions::writeCellTrim};
const TrimDialog kTempTrim = {
    "FSE_TKOMP", -100.0, 100.0, true, &DialogActions::readTempTrim, &DialogActions::writeTempTrim};

int runTrim(const CommandLine& line, const TrimDialog& dialog)
{
    CommandArguments arguments(line.arguments);
    const std::optional<QString> setText = arguments.takeValue(QStringLiteral("--set"));
    TransferOptions transfer;
    if (const std::optional<int> usage = TakeTransferOptions(arguments, line, false, transfer))
        return *usage;
    // Whether a value is present, not its number, decides between reading and writing, so "--set
    // 0" writes a zero.
    std::optional<double> setValue;
    if (setText) {
        setValue = ParseDecimal(*setText);
        if (!setValue || *setValue < dialog.min || *setValue > dialog.max)
            return UsageError(
                QStringLiteral("--set needs a value from %1 to %2, not \"%3\"")
                    .arg(QString::number(dialog.min), QString::number(dialog.max), *setText),
                line.command);
        // Only a write needs a reason; a plain read goes on without one.
        if (const std::optional<int> missing = MissingReason(line))
            return *missing;
    }

    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForConfiguration(session, line, transfer))
        return *exitCode;
    Workbench& bench = session.bench();
    const int code = bench.state().selectedDeviceType();
    // The device type is taken from the opened session, so this cannot be checked with the
    // arguments. Types 9 and 10 have the flag in their layout.
    if (dialog.cableOnly && !BlockLayoutFor(code)->cableTrim) {
        printError(QStringLiteral("a transmitter of type %1 has no cable compensation").arg(code));
        return CliExit::Failed;
    }
    const QString field = QLatin1String(dialog.field);
    CalibrationModel& calibration = bench.calibration();
    // The write action takes no argument, so the value has to be in the model before it runs.
    if (setValue)
        calibration.setValue(field, *setValue);
    DialogActions& actions = bench.dialogActions();
    const auto button = setValue ? dialog.write : dialog.read;
    if (!RunSupervisedTransfer(session, transfer, [&actions, button] { (actions.*button)(); }))
        return CliExit::Failed;
    // A reading is shown with one decimal and the locale's decimal sign, such as -3,5 in German.
    printLine(setValue ? QStringLiteral("OK")
                       : QLocale().toString(calibration.value(field), 'f', 1));
    return CliExit::Ok;
}

} // namespace

int RunTrimZk(const CommandLine& line)
{
    return runTrim(line, kCellTrim);
}

int RunTrimTemp(const CommandLine& line)
{
    return runTrim(line, kTempTrim);
}
