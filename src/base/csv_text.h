#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

/// The separator of the program's tables (the comparison, the history): spreadsheets set to
/// German read a semicolon as the column break.
inline constexpr QChar kCsvSeparator = QLatin1Char(';');

/// One field of a CSV line: as it is when it holds no separator, quote or line break; else in
/// double quotes with every quote doubled, so a spreadsheet reads it back as one cell.
QString CsvField(const QString& text, QChar separator = kCsvSeparator);
/// The fields as one CSV line (without its line end), each through CsvField.
QString CsvLine(const QStringList& fields, QChar separator = kCsvSeparator);
