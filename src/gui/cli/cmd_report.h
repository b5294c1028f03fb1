#pragma once

struct CommandLine;

/// konfig-cli report --type CODE FILE.kez [--lang de|en] -o OUT.pdf|OUT.txt: renders the
/// configuration report of a file headless, as "Drucken" would print it.
int RunReport(const CommandLine& line);
