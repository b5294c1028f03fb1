/*
 * Splits the process's own UTF-16 command line and ignores argc and argv; a failed split gives an
 * empty list.
 */
#include "base/command_line.h"

#include <QString>

#include <windows.h>

#include <shellapi.h>

QStringList CommandLineArguments(int /*argc*/, char** /*argv*/)
{
    QStringList arguments;
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr)
        return arguments;
    for (int i = 1; i < count; ++i)
        arguments << QString::fromWCharArray(wide[i]);
    // The array and its strings are one block, so a single LocalFree releases both.
    LocalFree(wide);
    return arguments;
}
