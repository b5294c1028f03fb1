#pragma once

#include <QStringList>

/// The program's arguments, without its name, as the system handed them over, for a program
/// that reads them before it has an application object. On Windows they are taken from the
/// UTF-16 command line, as QCoreApplication::arguments() does: argv is in the ANSI code page,
/// which has no "Ł" or "ź", so a file name with one would name another file. Elsewhere argv
/// in the locale's encoding.
QStringList CommandLineArguments(int argc, char** argv);
