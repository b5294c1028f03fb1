/*
 * Prints the udev rule built into the tool as a Qt resource, leaving out comments and blank lines.
 * No session or transmitter is involved.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"

#include <QFile>

int RunUdevRule(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    if (const std::optional<int> usage = UsageProblem(arguments, line, false))
        return *usage;

    // Built into the tool, so it works wherever the tool was installed.
    QFile rules(QStringLiteral(":/packaging/70-konfigsoftware.rules"));
    if (!rules.open(QIODevice::ReadOnly | QIODevice::Text)) {
        printError(QStringLiteral("the built-in udev rule is missing"));
        return CliExit::Failed;
    }
    const QStringList lines = QString::fromUtf8(rules.readAll()).split(QLatin1Char('\n'));
    for (const QString& ruleLine : lines) {
        // Trimming serves only the test; a rule is printed with its own spacing. The empty piece
        // after a final line break is dropped too.
        if (!ruleLine.trimmed().isEmpty() && !ruleLine.trimmed().startsWith(QLatin1Char('#')))
            printLine(ruleLine);
    }
    return CliExit::Ok;
}
