/*
 * Prints a configuration file's fields as name=value lines. LoadForOfflineCommand fills both the
 * editor model and the type code, which selects the fields and how their values are written.
 */
#include "cli/cli_commands.h"
#include "cli/cli_config.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "config/konfig_fields.h"

int RunShow(const CommandLine& line)
{
    CliSession session(line.global);
    int code = 0;
    if (const std::optional<int> exitCode = LoadForOfflineCommand(line, session, code))
        return *exitCode;
    for (const KonfigField* f : TKonfig::FieldsOfType(code))
        printLine(QLatin1String(f->name) + QLatin1Char('=') +
                  TKonfig::valueText(session.bench().editor(), *f, code));
    return CliExit::Ok;
}
