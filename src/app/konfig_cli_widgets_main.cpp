// konfig-cli-widgets: konfig-cli's commands with the widget layer. konfig-cli hands it the
// commands that lay out text and draw (report), and command lines with Qt's own options, which
// QApplication takes out before they are read.
#include "cli/cli_commands.h"
#include "gui/cli/cmd_report.h"

#include <QApplication>
#include <QLocale>

int main(int argc, char** argv)
{
    // Headless unless a platform is asked for. On Windows the native platform, which opens no
    // window either: the offscreen one looks for fonts only in Qt's own folder, and a report
    // laid out without any is a page of empty boxes.
#ifndef Q_OS_WIN
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("konfig-cli"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    return RunCommandLine(ParseCommandLine(app.arguments().mid(1)), &RunWidgetCommand);
}
