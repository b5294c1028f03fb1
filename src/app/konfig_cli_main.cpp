#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "shell/transfer_history.h"

#include "base/version.h"

#include <QApplication>
#include <QLocale>

#include <memory>

namespace {

/// Only a command that lays out text and draws (report) gets the widget layer, headless by
/// default; everything else runs without it, which also spares its tear-down at exit. A
/// command line that does not parse gets it too, as Qt's own options are taken out by it.
std::unique_ptr<QCoreApplication> makeApplication(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    const CliCommand* command = FindCliCommand(line.command);
    const bool plain =
        line.global.help || (line.error.isEmpty() && command && !command->needsWidgets);
    if (plain)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int main(int argc, char** argv)
{
    const std::unique_ptr<QCoreApplication> application = makeApplication(argc, argv);
    QCoreApplication& app = *application;
    QCoreApplication::setApplicationName(QStringLiteral("konfig-cli"));
    // The program's number format, whatever the system's regional settings.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    CommandLine line = ParseCommandLine(app.arguments().mid(1));
    line.global.historyPath = TransferHistory::defaultPath();
    if (line.global.help) {
        PrintUsage();
        return CliExit::Ok;
    }
    if (line.global.version) {
        printLine(QStringLiteral("konfig-cli ") + GetFileVersion());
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
