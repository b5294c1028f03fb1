#include "cli/cli_config.h"

#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "config/kez_file.h"
#include "editor/editor_model.h"
#include "shell/workbench.h"

#include <QFileInfo>

void PrepareEditor(Workbench& bench, int code)
{
    EditorModel& editor = bench.editor();
    editor.setDeviceType(code);
    editor.ShowDeviceTabs();
    editor.ApplyMeasuringRange();
    editor.markUnmodified();
}

std::optional<int> RequireOfflineType(const CommandLine& line, int& code)
{
    if (!line.global.type)
        return UsageError(QStringLiteral("%1 needs --type CODE").arg(line.command), line.command);
    code = *line.global.type;
    return std::nullopt;
}

bool LoadConfigFile(Workbench& bench, const QString& path, int code)
{
    // The loader reads a missing file as empty and would only name an unsupported device.
    if (!QFileInfo(path).isFile()) {
        printError(QStringLiteral("cannot read \"%1\"").arg(path));
        return false;
    }
    return LoadKez(path, bench.editor(), code, bench.messages());
}

bool SaveConfigFile(Workbench& bench, const QString& path, int code)
{
    QString error;
    if (SaveKez(path, bench.editor(), code, &error))
        return true;
    printError(error);
    return false;
}
