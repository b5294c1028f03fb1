#pragma once

#include "shell/workbench.h"

#include <QString>
#include <QStringList>

/// The command line of konfigsoftware, taken apart before any window system is needed.
struct ProgramArguments
{
    WorkbenchOptions bench;
    bool help = false;
    bool version = false;
    QString templatePath; ///< --write-pot FILE
    QString file;         ///< a configuration file to open, as given
    QString error;        ///< a usage error; empty when the line is fine
};

/// Parses the arguments (without the program name). Qt's own window-system options
/// ("-platform NAME", "-style NAME", "-reverse", ...) are let through for QApplication.
ProgramArguments ParseProgramArguments(const QStringList& arguments);

/// What --help prints.
QString ProgramUsage();
/// What --version prints: "konfigsoftware <version>".
QString ProgramVersionLine();

/// The command line a later start hands to the running instance: the file made absolute, as
/// the running instance has another working folder.
QStringList HandOverArguments(const QString& program, const ProgramArguments& arguments,
                              const QString& workingDir);
