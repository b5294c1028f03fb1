#pragma once

#include <QString>

/// Whether a text shown on several lines keeps its line breaks and tabs.
enum class LineBreaks { Escape, Keep };

/// A text from outside the program (a file, a template, a catalogue, a setting, the
/// transmitter) as it may be shown: every control character, and every character that
/// reorders or breaks the text around it (bidirectional overrides, line separators), is
/// written as an escape ("\x1B", "\r", "\u202E"), so a terminal or a window shows what is
/// there and nothing in it acts. With LineBreaks::Keep, "\n" and "\t" stay as they are.
QString EscapeControlCharacters(const QString& text, LineBreaks breaks = LineBreaks::Escape);

/// `text` with the credentials of every web address in it hidden, as it may be shown, logged or
/// bundled: a user and password before the host ("https://***@host/"), and the value of every
/// query parameter and the fragment ("?token=***", "#***"), where access keys travel.
QString HideUrlCredentials(const QString& text);
