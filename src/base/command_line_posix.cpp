/*
 * Decodes the arguments after argv[0] from the locale's encoding, in their order.
 */
#include "base/command_line.h"

#include <QString>

QStringList CommandLineArguments(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}
