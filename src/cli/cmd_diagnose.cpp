#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "diagnostics/diagnostic_bundle.h"
#include "editor/editor_actions.h"
#include "history/history_recorder.h"
#include "model/app_state.h"
#include "shell/workbench.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

int RunDiagnose(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    QString output;
    TransferOptions transfer;
    if (const std::optional<int> usage =
            TakeOutputAndTransferOptions(arguments, line, "FILE.zip", output, transfer))
        return *usage;
    const QString path = DiagnosticBundle::withZipExtension(output);

    CliSession session(line.global);
    Workbench& bench = session.bench();
    DiagnosticOptions options;
    options.programName = QStringLiteral("konfig-cli");
    if (HistoryRecorder* history = bench.history())
        options.history = &history->store();
    // The tool has a current configuration only once it read the transmitter; a bundle without
    // a transmitter is still worth writing, as it says what was found and why it failed.
    options.withConfiguration = false;
    if (session.open() && session.learnReportedType()) {
        PrepareEditor(session, bench.state().selectedDeviceType());
        options.withConfiguration = RunSupervisedTransfer(
            session, transfer, [&bench] { bench.editorActions().BtnLesenClick(); });
        if (!options.withConfiguration)
            options.configurationNote = QStringLiteral("the read failed");
        // The history writes the read's entry once the events of its end have run through.
        QCoreApplication::processEvents();
    } else {
        options.configurationNote = session.error();
        printError(session.error() + QStringLiteral("; the bundle is written without it"));
    }

    QString error;
    if (!DiagnosticBundle::save(path, bench, options, &error)) {
        printError(OneLine(error));
        return CliExit::Failed;
    }
    printLine(QStringLiteral("diagnosis saved: ") +
              QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
    return CliExit::Ok;
}
