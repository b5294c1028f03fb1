#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "config/kez_file.h"
#include "editor/editor_actions.h"
#include "history/history_recorder.h"
#include "shell/workbench.h"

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
    HistoryRecorder* history = bench.history();
    if (history)
        history->setNextReadFile(WithKezExtension(output));
    // "Lesen": the answer is applied to the editor model, which is then saved.
    if (!RunSupervisedTransfer(session, transfer,
                               [&bench] { bench.editorActions().BtnLesenClick(); }))
        return CliExit::Failed;
    // The read's entry says whether its file was saved, not only that the read was verified.
    QString error;
    const bool saved = SaveConfigFile(bench, output, &error);
    if (history)
        history->readSaved(WithKezExtension(output), saved, error);
    return saved ? CliExit::Ok : CliExit::Failed;
}
