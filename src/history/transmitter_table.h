#pragma once

#include "history/transmitter_records.h"

#include <QDate>
#include <QString>

#include <span>

class Texts;

/// The list of transmitters as a table: one column list for konfig-cli's listing, its CSV and
/// the transmitters window.
namespace TransmitterTable {

/// What the values are computed against: the default calibration interval and today.
struct Context
{
    int defaultIntervalDays = 0;
    QDate today;
};

/// One column: its name in the listing and the CSV, its German heading and its value.
struct Column
{
    const char* key;
    const char* german;
    QString (*value)(const TransmitterRecord& r, const Context& c, const Texts& texts);
};
std::span<const Column> Columns();

/// A column's heading in the program's language.
QString Heading(const Column& column, const Texts& texts);
/// Asks the texts for every heading and word (for the translation template).
void AskEveryText(const Texts& texts);

} // namespace TransmitterTable
