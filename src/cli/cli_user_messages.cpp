/*
 * Returns at once from each model question with a fixed answer, so a command does not block on a
 * prompt nobody can see.
 */
#include "cli/cli_user_messages.h"

#include "cli/cli_output.h"

void CliUserMessages::showMessage(const QString& text)
{
    printError(OneLine(text));
}

bool CliUserMessages::askYesNo(const QString& title, const QString& text)
{
    printError(OneLine(title + QStringLiteral(": ") + text) + QStringLiteral(" (answered No)"));
    return false;
}

QString CliUserMessages::chooseOpenFile(const QString&)
{
    return QString();
}

QString CliUserMessages::chooseSaveFile(const QString&)
{
    return QString();
}

std::optional<int> CliUserMessages::chooseColor()
{
    return std::nullopt;
}

bool CliUserMessages::openUrl(const QString& url)
{
    // Returning true tells the caller the address was dealt with, although no browser is started.
    printLine(url);
    return true;
}
