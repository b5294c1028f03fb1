#pragma once

#include <QString>
#include <QStringList>

/// konfig-cli links no widget library, so that its commands start and end without them. A
/// command that lays out text and draws (report), and a command line with Qt's own options,
/// run in konfig-cli-widgets: the same commands with the widget layer.

/// The helper's file name on this platform.
QString WidgetHelperName();
/// Where the helper may lie, in search order: beside konfig-cli (the build, the Windows
/// folder), then libexec of the prefix konfig-cli is installed in.
QStringList WidgetHelperFolders();
/// The helper in the first of those folders that has it; empty when none has.
QString WidgetHelperPath();

/// Why the helper cannot be found, naming the folders looked in.
QString MissingWidgetHelperText();

/// Runs the helper on this process's command line and returns its exit code; on POSIX the
/// helper takes this process's place and the call returns only when it could not. Says why
/// and returns CliExit::Failed when the helper is missing or cannot be started.
int HandOverToWidgetHelper(char** argv);
