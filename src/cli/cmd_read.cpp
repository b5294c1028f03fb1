#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "editor/editor_actions.h"
#include "history/history_recorder.h"
#include "shell/workbench.h"

#include <QFileInfo>

int RunRead(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    QString output;
    TransferOptions transfer;
    if (const std::optional<int> usage =
            TakeOutputAndTransferOptions(arguments, line, "FILE.kez", output, transfer))
        return *usage;

    CliSession session(line.global);
    if (const std::optional<int> exitCode = OpenForConfiguration(session, line, transfer))
        return *exitCode;
    Workbench& bench = session.bench();
    if (HistoryRecorder* history = bench.history())
        history->setNextReadFile(QFileInfo(output).absoluteFilePath());
    // "Lesen": the answer is applied to the editor model, which is then saved.
    if (!RunSupervisedTransfer(session, transfer,
                               [&bench] { bench.editorActions().BtnLesenClick(); }))
        return CliExit::Failed;
    return SaveConfigFile(bench, output) ? CliExit::Ok : CliExit::Failed;
}
