/*
 * Compares two configurations field by field and prints the rows as text or CSV. RunDiff has
 * loadSide fill one editor model for each side, from a file or from the transmitter, and passes
 * both models to ConfigCompare. The two sides share one session and the `opened` flag, and the
 * exit code tells equal, different and failed apart.
 */
#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "config/config_compare.h"
#include "editor/separate_config_read.h"
#include "model/editor_model.h"
#include "shell/workbench.h"

#include <memory>

namespace {

// diff answers like diff(1): equal, different, or it could not compare.
constexpr int kEqual = 0;
constexpr int kDiffer = 1;
constexpr int kTrouble = 2;

// Matched exactly, so a file of this very name has to be given with a path, such as ./device.
const QString kDevice = QStringLiteral("device");

/// Fills `model` from one side: a .kez file or the transmitter. Prints why on failure.
bool loadSide(CliSession& session, const CommandLine& line, const QString& side, EditorModel& model,
              int code, bool& opened)
{
    Workbench& bench = session.bench();
    if (side != kDevice) {
        QString error;
        if (ConfigCompare::loadFile(model, side, code, bench.messages(), &error))
            return true;
        printError(error);
        return false;
    }
    // A value returned here is an exit code, so it means failure. `diff device device` opens the
    // transmitter for the first side only and then reads it twice.
    if (!opened && OpenForConfiguration(session, line, TransferOptions{}).has_value())
        return false;
    opened = true;
    ConfigCompare::prepareModel(model, code);
    SeparateConfigRead read(bench.receiver(), bench.editorActions(), bench.supervisor());
    // Starts as false, so a transfer that ends without `finished` counts as a failed side.
    bool verified = false;
    QObject::connect(&read, &SeparateConfigRead::finished, [&verified](bool ok) { verified = ok; });
    if (!RunSupervisedTransfer(session, TransferOptions{}, [&] { read.start(model); }))
        return false;
    return verified;
}

} // namespace

int RunDiff(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    const bool all = arguments.takeFlag(QStringLiteral("--all"));
    const bool asCsv = arguments.takeFlag(QStringLiteral("--csv"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    int code = 0;
    if (const std::optional<int> usage = RequireOfflineType(line, code))
        return *usage;
    const QStringList sides = arguments.rest();
    if (sides.size() != 2)
        return UsageError(QStringLiteral("diff needs two sides, each a .kez file or \"device\""),
                          line.command);

    CliSession session(line.global);
    Workbench& bench = session.bench();
    EditorModel a(bench.texts());
    EditorModel b(bench.texts());
    bool opened = false;
    if (!loadSide(session, line, sides.at(0), a, code, opened) ||
        !loadSide(session, line, sides.at(1), b, code, opened))
        return kTrouble;

    std::vector<FieldComparison> rows = ConfigCompare::compare(a, b, code, bench.texts());
    // Has to come before equal rows are erased, as the exit code is judged on the full comparison.
    const bool equal = ConfigCompare::allEqual(rows);
    if (!all)
        std::erase_if(rows, [](const FieldComparison& r) { return !r.differs; });
    if (asCsv) {
        printText(ConfigCompare::csv(rows, sides.at(0), sides.at(1)));
    } else {
        for (const QString& l : ConfigCompare::textLines(rows))
            printLine(l);
    }
    return equal ? kEqual : kDiffer;
}
