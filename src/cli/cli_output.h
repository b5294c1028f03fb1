#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

/// Exit codes of konfig-cli.
namespace CliExit {
inline constexpr int Ok = 0;
inline constexpr int Failed = 1; ///< no answer, an error answer, no device
inline constexpr int Usage = 2;
} // namespace CliExit

/// One line on standard output: UTF-8, or the console's own way on Windows (WriteText).
/// Control characters other than line breaks and tabs are printed escaped ("\x1B"), whatever
/// text they came with.
void printLine(const QString& line);
/// Text on standard output as it stands (a CSV table), written like printLine.
void printText(const QString& text);
/// "konfig-cli: " + message on standard error, escaped as printLine does.
void printError(const QString& message);

/// Bytes from hexadecimal arguments: each argument holds pairs of digits, blanks between pairs
/// are allowed ("42 08", "4208", "4d"). Nothing on an odd digit count or a non-hex character.
std::optional<QByteArray> ParseHexArguments(const QStringList& arguments);
/// Upper-case pairs with single blanks: "42 08 01".
QString FormatHex(QByteArrayView bytes);

/// A text as output lines: a carriage return and every other control character inside it
/// but line breaks and tabs are written escaped (\r, \x1B).
QString OneLine(const QString& text);
/// A text argument of a printed call: quoted, carriage returns as \r.
QString Quoted(const QString& text);
