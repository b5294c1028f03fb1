#pragma once

#include <QString>

#include <cstdio>

/// Writes `text` to standard output or standard error (`stream` is stdout or stderr). A file or
/// a pipe gets UTF-8. On Windows a console gets the text as UTF-16 through WriteConsoleW, so
/// that "→" and "µ" appear in cmd.exe whatever its code page (raw UTF-8 in code page 850 shows
/// as "ΓåÆ").
void WriteText(std::FILE* stream, const QString& text);

/// What a windowed program prints before it opens a window (--help, --version, a usage
/// error), where its user sees it. On Windows a windowed program has no standard channels of
/// its own: a redirection gets the text, otherwise the console it was started from, otherwise
/// a message box. Elsewhere WriteText.
void ShowProgramText(const QString& text, bool isError);
