/*
 * Prints the tool's lines and converts between bytes, hexadecimal text and one-line text. Each
 * print flushes its stream, so output appears at once.
 */
#include "cli/cli_output.h"

#include <QTextStream>

#include <cctype>
#include <cstdio>

namespace {

QTextStream& out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& err()
{
    static QTextStream stream(stderr);
    return stream;
}

} // namespace

void printLine(const QString& line)
{
    out() << line << '\n';
    out().flush();
}

void printError(const QString& message)
{
    err() << "konfig-cli: " << message << '\n';
    err().flush();
}

std::optional<QByteArray> ParseHexArguments(const QStringList& arguments)
{
    QByteArray digits;
    // Arguments are joined before the count, so "4" and "2" together give the byte 42. An empty
    // list gives an empty array, not a failure.
    for (const QString& argument : arguments)
        digits += argument.simplified().remove(QLatin1Char(' ')).toLatin1();
    if (digits.size() % 2 != 0)
        return std::nullopt;
    // Needed because fromHex skips characters that are not hexadecimal instead of failing.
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
