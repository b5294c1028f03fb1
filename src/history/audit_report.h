#pragma once

#include "history/history_verify.h"
#include "history/transfer_history.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <span>

class Texts;

/// What the audit report and its CSV say of each entry, in one table of columns: the report's
/// row variables ("Eintrag_Grund") and the CSV's columns are the same list.
namespace AuditReport {

/// The prefix of the report's row variables.
inline constexpr char kRowPrefix[] = "Eintrag_";
/// Most entries one report lays out; a longer span is refused with the advice to narrow it
/// (the CSV takes any number).
inline constexpr int kMaxEntries = 5000;

/// One column: its row variable's name after the prefix, its CSV name and German heading.
struct Column
{
    const char* variable; ///< "Grund" for [Eintrag_Grund]
    const char* key;
    const char* german;
    QString (*value)(const HistoryEntry& e, const Texts& texts);
};
std::span<const Column> Columns();

/// The value of a row variable ("Eintrag_Grund") for an entry; empty for another name.
QString RowValue(const QString& variable, const HistoryEntry& entry, const Texts& texts);

/// The CSV of the entries the filter lets through, oldest first, with the report's columns
/// (headings in the program's language), written a page of entries at a time; the file is
/// replaced as a whole or left as it was.
[[nodiscard]] bool SaveCsv(TransferHistory& history, const HistoryFilter& filter,
                           const QString& path, const Texts& texts, QString* error);
QString CsvHeader(const Texts& texts);
QString CsvLine(const HistoryEntry& entry, const Texts& texts);

/// What the filter covers, in words ("alle Einträge", "Transmitter SIM0001, Aktion …").
QString FilterText(const HistoryFilter& filter, const Texts& texts);
/// The line every printed report carries: the history's head, so that a history rewritten
/// later shows ("Verlauf: 128 Einträge, Kopf 3fa2…"); what went wrong when it cannot be read.
QString HeadLine(TransferHistory* history, const Texts& texts);
/// "Seite %1 von %2" in the program's language.
QString PageText(const Texts& texts);

/// The entries of a report: at most kMaxEntries, oldest first. Nothing, with the reason in
/// `error`, when the history cannot be read or the filter lets more through.
[[nodiscard]] std::optional<std::vector<HistoryEntry>>
Entries(TransferHistory& history, const HistoryFilter& filter, const Texts& texts, QString* error);

/// The value of one of the report's own variables (title, filter, chain, ...), given the
/// chain's check and the number of entries; "Var n/f" as elsewhere for another name.
QString Value(const QString& name, const HistoryFilter& filter, const ChainCheck& check,
              qint64 entries, const Texts& texts);
/// Every variable of the report and its rows, with a German description (the designer lists
/// them).
struct Variable
{
    QString name;
    QString description;
};
std::vector<Variable> Variables();

/// The report templates in search order: audit_<code>.lrf, then audit_de.lrf.
QStringList TemplateNames(const QString& languageCode);

/// Asks the texts for every text used here (for the translation template).
void AskEveryText(const Texts& texts);

} // namespace AuditReport
