#include "cli/widget_helper.h"

#include "cli/cli_output.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

int HandOverToWidgetHelper(char** argv)
{
    const QString helper = WidgetHelperPath();
    if (helper.isEmpty()) {
        printError(MissingWidgetHelperText());
        return CliExit::Failed;
    }
    // The helper gets the command line as it came, and with this process's standard channels
    // and parent it answers in its place.
    const QByteArray path = QFile::encodeName(helper);
    argv[0] = const_cast<char*>(path.constData());
    execv(path.constData(), argv);
    printError(QStringLiteral("cannot start %1: %2")
                   .arg(QDir::toNativeSeparators(helper), QString::fromLocal8Bit(strerror(errno))));
    return CliExit::Failed;
}
