// konfig-cli-widgets: konfig-cli's commands with the widget layer. konfig-cli hands it the
// commands that lay out text and draw (report), and command lines with Qt's own options, which
// QApplication takes out before they are read.
#include "cli/cli_commands.h"
#include "gui/cli/cmd_report.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    // Headless unless a platform is asked for.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("konfig-cli"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return RunCommandLine(ParseCommandLine(app.arguments().mid(1)), &RunReport);
}
