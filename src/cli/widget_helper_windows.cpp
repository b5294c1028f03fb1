#include "cli/widget_helper.h"

#include "cli/cli_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

int HandOverToWidgetHelper(char** /*argv*/)
{
    const QString helper = WidgetHelperPath();
    if (helper.isEmpty()) {
        printError(MissingWidgetHelperText());
        return CliExit::Failed;
    }
    // Windows has no exec: the helper runs as a child on this console and its exit code is
    // passed on. The arguments are Windows' own (UTF-16), not the ANSI argv.
    QProcess process;
    process.setProgram(helper);
    process.setArguments(QCoreApplication::arguments().mid(1));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setInputChannelMode(QProcess::ForwardedInputChannel);
    process.start();
    if (!process.waitForStarted(-1)) {
        printError(QStringLiteral("cannot start %1: %2")
                       .arg(QDir::toNativeSeparators(helper), process.errorString()));
        return CliExit::Failed;
    }
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit) {
        printError(QStringLiteral("%1 ended abnormally").arg(WidgetHelperName()));
        return CliExit::Failed;
    }
    return process.exitCode();
}
