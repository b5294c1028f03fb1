#include "cli/cli_output.h"

#include "base/console_text.h"

#include <cctype>
#include <cstdio>

void printLine(const QString& line)
{
    WriteText(stdout, line + QLatin1Char('\n'));
}

void printText(const QString& text)
{
    WriteText(stdout, text);
}

void printError(const QString& message)
{
    WriteText(stderr, QStringLiteral("konfig-cli: ") + message + QLatin1Char('\n'));
}

std::optional<QByteArray> ParseHexArguments(const QStringList& arguments)
{
    QByteArray digits;
    for (const QString& argument : arguments)
        digits += argument.simplified().remove(QLatin1Char(' ')).toLatin1();
    if (digits.size() % 2 != 0)
        return std::nullopt;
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
    QString line = text;
    return line.replace(QLatin1Char('\r'), QLatin1String("\\r"));
}

QString Quoted(const QString& text)
{
    return QLatin1Char('"') + OneLine(text) + QLatin1Char('"');
}
