#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "shell/transfer_history.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    // The report command lays out text and draws charts: the GUI layer, headless by default.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("konfig-cli"));
    // The program's number format, whatever the system's regional settings.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    CommandLine line = ParseCommandLine(app.arguments().mid(1));
    line.global.historyPath = TransferHistory::defaultPath();
    if (line.global.help) {
        PrintUsage();
        return CliExit::Ok;
    }
    if (!line.error.isEmpty())
        return UsageError(line.error, line.command);
    if (line.command.isEmpty())
        return UsageError(QStringLiteral("no command given"));
    const CliCommand* command = FindCliCommand(line.command);
    if (!command)
        return UsageError(QStringLiteral("unknown command \"%1\"").arg(line.command));
    return command->run(line);
}
