#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/widget_helper.h"

#include <QCoreApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    if (const QString problem = InvalidArgumentText(argc, argv); !problem.isEmpty()) {
        printError(problem);
        return CliExit::Usage;
    }
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("konfig-cli"));
    // The program's number format, whatever the system's regional settings.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));

    const CommandLine line = ParseCommandLine(app.arguments().mid(1));
    // A command that lays out text and draws runs with the widget layer, and so does a line
    // that does not parse: QApplication takes Qt's own options out of it first.
    if (!line.global.help && (!line.error.isEmpty() || NeedsWidgets(line)))
        return HandOverToWidgetHelper(argv);
    return RunCommandLine(line, nullptr);
}
