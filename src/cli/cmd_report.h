#pragma once

struct CommandLine;

/// konfig-cli report --type CODE FILE.kez [--lang de|en] -o OUT.pdf|OUT.txt: renders the
/// configuration report of a file headless, as "Drucken" would print it.
int RunReport(const CommandLine& line);

/// The report command's usage line and summary, for the command table.
inline constexpr const char* kReportUsage =
    "report --type CODE FILE.kez [--lang de|en] -o OUT.pdf|OUT.txt";
inline constexpr const char* kReportSummary =
    "the configuration report of a file as PDF or text, from the template of its type";
