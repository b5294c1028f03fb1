#pragma once

#include <QString>

#include <optional>

struct CommandLine;
class Workbench;

/// konfig-cli report --type CODE FILE.kez [--lang de|en] -o OUT.pdf|OUT.txt: renders the
/// configuration report of a file headless, as "Drucken" would print it.
int RunReport(const CommandLine& line);
/// konfig-cli history report [filters] [--lang de|en] -o OUT.pdf|OUT.txt|OUT.csv: the audit
/// report of the history.
int RunAuditReport(const CommandLine& line);
/// The commands konfig-cli-widgets runs: the audit report for "history", else the report.
int RunWidgetCommand(const CommandLine& line);

/// The exit code, said on standard error, when reports cannot be laid out here (no GUI layer,
/// no fonts); nothing when they can.
std::optional<int> ReportLayerProblem();
/// Whether --lang names a two-letter code.
bool ValidReportLanguage(const QString& code);
/// Switches the texts to `language`'s catalogue; says so when there is none (German stays).
void UseReportLanguage(const QString& language, Workbench& bench);
