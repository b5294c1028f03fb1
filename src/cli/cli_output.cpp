/*
 * Writes the commands' terminal output and converts bytes to and from hexadecimal; all output ends
 * in WriteText, and the line printers escape control characters first while printText does not.
 */
#include "cli/cli_output.h"

#include "base/console_text.h"
#include "base/display_text.h"

#include <cctype>
#include <cstdio>

void printLine(const QString& line)
{
    // What a file or the transmitter said reaches the terminal as text, never as a command.
    WriteText(stdout, EscapeControlCharacters(line, LineBreaks::Keep) + QLatin1Char('\n'));
}

void printText(const QString& text)
{
    WriteText(stdout, text);
}

void printError(const QString& message)
{
    WriteText(stderr, QStringLiteral("konfig-cli: ") +
                          EscapeControlCharacters(message, LineBreaks::Keep) + QLatin1Char('\n'));
}

std::optional<QByteArray> ParseHexArguments(const QStringList& arguments)
{
    QByteArray digits;
    for (const QString& argument : arguments)
        digits += argument.simplified().remove(QLatin1Char(' ')).toLatin1();
    // Blanks are gone and the arguments joined by now, so "4" "2" counts as one pair; no arguments
    // at all give an empty array, not nullopt.
    if (digits.size() % 2 != 0)
        return std::nullopt;
    // fromHex skips characters it does not know, so they have to be refused before it runs.
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    return QByteArray::fromHex(digits);
}

QString FormatHex(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

QString OneLine(const QString& text)
{
    return EscapeControlCharacters(text, LineBreaks::Keep);
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + OneLine(text) + QLatin1Char('"');
}
