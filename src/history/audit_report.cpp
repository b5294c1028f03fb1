/*
 * Turns history entries into the audit report, both as a CSV file and as named values for a report
 * template. The table kColumns drives both: CsvHeader and CsvLine walk it in order, RowValue looks
 * one column up by its variable name, and Variables lists the same names. SaveCsv reads the
 * history page by page and so needs no limit on the number of entries, whereas Entries collects
 * them in memory and refuses more than kMaxEntries. Value, FilterText and HeadLine word the facts
 * about the report or the history as a whole.
 */
#include "history/audit_report.h"

#include "base/account_name.h"
#include "base/csv_text.h"
#include "base/display_text.h"
#include "base/safe_file.h"
#include "base/texts.h"
#include "base/version.h"
#include "history/history_details.h"
#include "model/device_catalog.h"

#include <QDateTime>
#include <QLocale>

#include <array>
#include <cstring>

namespace {

QString dash()
{
    return QString::fromUtf8("—");
}

QString orDash(const QString& text)
{
    return text.isEmpty() ? dash() : text;
}

/// "+01:00" at that time.
QString offsetOf(const QDateTime& local)
{
    // offsetFromUtc is in seconds: -12600 gives -210 minutes. The sign is written on its own and
    // the digits come from the absolute value, so this becomes "-03:30", and an offset of -30
    // minutes keeps its sign though its hours are 0.
    const int minutes = local.offsetFromUtc() / 60;
    return QStringLiteral("%1%2:%3")
        .arg(minutes < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(std::abs(minutes) / 60, 2, 10, QLatin1Char('0'))
        .arg(std::abs(minutes) % 60, 2, 10, QLatin1Char('0'));
}

QString word(const Texts& texts, const char* key, const char* german)
{
    return texts.window(QStringLiteral("audit.report.") + QLatin1String(key),
                        QString::fromUtf8(german));
}

QString notes(const HistoryEntry& e, const Texts& texts)
{
    QStringList lines;
    if (!e.message.isEmpty())
        lines << EscapeControlCharacters(e.message);
    if (e.sourceEntry > 0)
        lines << word(texts, "restoredfrom", "wiederhergestellt aus #%1").arg(e.sourceEntry);
    if (!e.file.isEmpty())
        lines << word(texts, "file", "Datei: %1").arg(EscapeControlCharacters(e.file));
    if (e.clockChange)
        lines << word(texts, "clockchange", "Uhr zurückgestellt");
    if (e.beforeAudit)
        lines << word(texts, "beforeaudit", "vor Beginn des Prüfpfads aufgezeichnet");
    return lines.join(QLatin1Char('\n'));
}

QString changes(const HistoryEntry& e, const Texts& texts)
{
    // The first source that has something wins: field changes, then the command text, then for an
    // unrecorded change the checksum the configuration has now.
    const QStringList lines = HistoryChangeLines(e, texts);
    if (!lines.isEmpty())
        return lines.join(QLatin1Char('\n'));
    const QString command = HistoryCommandText(e, texts);
    if (!command.isEmpty())
        return command;
    if (e.action == HistoryAction::UnrecordedChange && !e.checksum.isEmpty())
        return word(texts, "nowchecksum", "Konfiguration jetzt CRC %1").arg(e.checksum);
    return {};
}

// One row per column: the variable name (used behind kRowPrefix), the end of the heading's text
// key, the German heading and the function that makes the cell. The row order is the column order
// of the CSV file. The array size has to match the number of rows: with fewer rows, the rest would
// be zeroed columns that the loops still visit.
constexpr std::array<AuditReport::Column, 12> kColumns = {{
    {"Nr", "id", "Nr.", [](const HistoryEntry& e, const Texts&) { return QString::number(e.id); }},
    {"Zeit", "time", "Zeit",
     [](const HistoryEntry& e, const Texts&) {
         // The offset is that of the entry's own time, so in a zone with summer time one entry may
         // carry +02:00 and a later one +01:00; without it the hour repeated in autumn would be
         // ambiguous.
         return HistoryLocalTime(e) + QLatin1Char(' ') + offsetOf(e.timeUtc.toLocalTime());
     }},
    {"Benutzer", "user", "Benutzer",
     [](const HistoryEntry& e, const Texts&) { return HistoryUserText(e); }},
    {"Transmitter", "transmitter", "Transmitter",
     [](const HistoryEntry& e, const Texts& t) { return orDash(HistoryTransmitterText(e, t)); }},
    {"Geraet", "type", "Gerät",
     [](const HistoryEntry& e, const Texts&) { return EscapeControlCharacters(e.typeName); }},
    {"Aktion", "action", "Aktion",
     [](const HistoryEntry& e, const Texts& t) { return HistoryActionText(e.action, t); }},
    {"Ergebnis", "outcome", "Ergebnis",
     [](const HistoryEntry& e, const Texts& t) { return HistoryOutcomeText(e.outcome, t); }},
    {"Grund", "reason", "Grund",
     [](const HistoryEntry& e, const Texts& t) { return orDash(HistoryReasonText(e, t)); }},
    {"Aenderungen", "changes", "Alt → neu",
     [](const HistoryEntry& e, const Texts& t) { return orDash(changes(e, t)); }},
    {"Hinweise", "notes", "Hinweise",
     [](const HistoryEntry& e, const Texts& t) { return notes(e, t); }},
    {"Pruefsumme", "checksum", "Prüfsumme",
     [](const HistoryEntry& e, const Texts&) { return e.checksum; }},
    {"Kette", "chain", "Kette", [](const HistoryEntry& e, const Texts&) { return e.chain; }},
}};

QString heading(const AuditReport::Column& c, const Texts& texts)
{
    return texts.window(QStringLiteral("audit.column.") + QLatin1String(c.key),
                        QString::fromUtf8(c.german));
}

struct ReportWord
{
    const char* name;
    const char* description;
};

// The names Value answers to; a name added here needs its branch there, as Value compares literals
// and not this table.
constexpr ReportWord kReportVariables[] = {
    {"PruefTitel", "Titel des Prüfberichts"},
    {"PruefFilter", "Welche Einträge der Bericht umfasst (Filter)"},
    {"PruefErstellt", "Wann der Bericht erstellt wurde"},
    {"PruefErstelltVon", "Wer den Bericht erstellt hat (Benutzerkonto)"},
    {"PruefAnzahl", "Anzahl der Einträge im Bericht"},
    {"PruefKette", "Ergebnis der Prüfung der Kette mit ihrem Kopf"},
    {"PruefKopf", "Der Kopf der Kette (SHA-256 des neuesten Eintrags)"},
    {"Version", "Programmversion"},
};

} // namespace

namespace AuditReport {

std::span<const Column> Columns()
{
    return kColumns;
}

QString RowValue(const QString& variable, const HistoryEntry& entry, const Texts& texts)
{
    if (!variable.startsWith(QLatin1String(kRowPrefix)))
        return {};
    const QString name = variable.mid(static_cast<qsizetype>(std::strlen(kRowPrefix)));
    for (const Column& c : kColumns)
        if (name == QLatin1String(c.variable))
            return c.value(entry, texts);
    return {};
}

QString CsvHeader(const Texts& texts)
{
    QStringList names;
    for (const Column& c : kColumns)
        names << heading(c, texts);
    // The leading :: picks the general CSV function; without it the name would find this
    // namespace's own CsvLine, which takes an entry.
    return ::CsvLine(names);
}

QString CsvLine(const HistoryEntry& entry, const Texts& texts)
{
    QStringList fields;
    for (const Column& c : kColumns) {
        QString value = c.value(entry, texts);
        // The report's dash for "nothing" is an empty cell in a table.
        fields << (value == dash() ? QString() : value);
    }
    return ::CsvLine(fields);
}

bool SaveCsv(TransferHistory& history, const HistoryFilter& filter, const QString& path,
             const Texts& texts, QString* error)
{
    constexpr int kPage = 1000;
    // Copied, because the loop moves its own window through the history: limit, order and beforeId
    // of the caller's filter are overridden, while afterId keeps its value as the starting point.
    HistoryFilter page = filter;
    page.limit = kPage;
    page.oldestFirst = true;
    page.beforeId = 0;
    bool header = true;
    QString readError;
    // The callback makes one part per call and keeps its state in the captured variables: first
    // the header alone, then up to 1000 rows at a time.
    const PartsOutcome outcome = WriteFileInParts(
        path,
        [&](QByteArray& part) {
            if (header) {
                header = false;
                part = (CsvHeader(texts) + QLatin1Char('\n')).toUtf8();
                return PartStep::More;
            }
            int rows = 0;
            const bool read = history.forEach(page, [&](const HistoryEntry& e) {
                part += (CsvLine(e, texts) + QLatin1Char('\n')).toUtf8();
                page.afterId = e.id;
                ++rows;
                return true;
            });
            if (!read) {
                readError = history.error();
                return PartStep::Cancel;
            }
            // A page that is not full is the last. 2500 entries make parts of 1000, 1000 and 500;
            // with exactly 2000 a third, empty page ends the file.
            return rows < kPage ? PartStep::Last : PartStep::More;
        },
        error, &texts);
    // The callback cancels only after a failed read, so the history's message is passed on here;
    // `error` may be nullptr.
    if (outcome == PartsOutcome::Cancelled && error)
        *error = readError;
    return outcome == PartsOutcome::Written;
}

QString FilterText(const HistoryFilter& f, const Texts& texts)
{
    QStringList parts;
    if (f.typeCode) {
        const DeviceType* type = DeviceCatalog::byCode(*f.typeCode);
        parts << word(texts, "filtertype", "Gerätetyp %1")
                     .arg(type ? QString::fromUtf8(type->listEntry) : QString::number(*f.typeCode));
    }
    if (!f.serial.isEmpty())
        parts
            << word(texts, "filterserial", "Transmitter %1").arg(EscapeControlCharacters(f.serial));
    if (f.transmitter > 0)
        parts << word(texts, "filterrecord", "Transmitter-Datensatz #%1").arg(f.transmitter);
    if (!f.action.isEmpty())
        parts << word(texts, "filteraction", "Aktion %1").arg(HistoryActionText(f.action, texts));
    if (!f.outcome.isEmpty())
        parts << word(texts, "filteroutcome", "Ergebnis %1")
                     .arg(HistoryOutcomeText(f.outcome, texts));
    if (!f.user.isEmpty())
        parts << word(texts, "filteruser", "Benutzer %1").arg(EscapeControlCharacters(f.user));
    const auto day = [](const QDateTime& t) {
        return t.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    };
    if (f.since.isValid())
        parts << word(texts, "filtersince", "ab %1").arg(day(f.since));
    if (f.until.isValid())
        parts << word(texts, "filteruntil", "vor %1").arg(day(f.until));
    // Only a filter without any of these conditions reads as "all entries"; limit, order and id
    // bounds are not mentioned in the text.
    if (parts.isEmpty())
        return word(texts, "filterall", "alle Einträge");
    return parts.join(QStringLiteral(", "));
}

QString HeadLine(TransferHistory* history, const Texts& texts)
{
    // The answers are told apart in this order: no open history, head not readable, no entry yet
    // (an empty chain value), and otherwise the head with its entry and place.
    if (!history || !history->isOpen())
        return word(texts, "nohistory", "Verlauf: keiner geführt");
    const std::optional<HistoryHead> head = history->head();
    if (!head)
        return word(texts, "headunreadable", "Verlauf nicht lesbar: %1")
            .arg(EscapeControlCharacters(history->error()));
    if (head->chain.isEmpty())
        return word(texts, "headempty", "Verlauf: noch kein Eintrag");
    return word(texts, "head", "Verlauf: Kopf %1 (Eintrag #%2, Kettenplatz %3)")
        .arg(head->chain)
        .arg(head->id)
        .arg(head->seq);
}

QString PageText(const Texts& texts)
{
    return word(texts, "page", "Seite %1 von %2");
}

std::optional<std::vector<HistoryEntry>>
Entries(TransferHistory& history, const HistoryFilter& filter, const Texts& texts, QString* error)
{
    HistoryFilter f = filter;
    f.oldestFirst = true;
    // One more than allowed is asked for, so that too many is noticed without a separate count:
    // kMaxEntries entries pass, one more fails.
    f.limit = kMaxEntries + 1;
    std::vector<HistoryEntry> entries;
    // Both failure paths write to `error` untested, so unlike in SaveCsv it must not be nullptr.
    if (!history.forEach(f, [&entries](const HistoryEntry& e) {
            entries.push_back(e);
            return true;
        })) {
        *error = history.error();
        return std::nullopt;
    }
    if (entries.size() > static_cast<std::size_t>(kMaxEntries)) {
        *error = word(texts, "toomany",
                      "Mehr als %1 Einträge passen nicht in einen Bericht; bitte Zeitraum, "
                      "Transmitter, Aktion oder Benutzer eingrenzen (die CSV-Datei nimmt alle).")
                     .arg(QLocale().toString(kMaxEntries));
        return std::nullopt;
    }
    return entries;
}

QString Value(const QString& name, const HistoryFilter& filter, const ChainCheck& check,
              qint64 entries, const Texts& texts)
{
    if (name == QLatin1String("PruefTitel"))
        return word(texts, "title", "Prüfbericht des Verlaufs");
    if (name == QLatin1String("PruefFilter"))
        return FilterText(filter, texts);
    if (name == QLatin1String("PruefErstellt")) {
        const QDateTime now = QDateTime::currentDateTime();
        return now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss ")) + offsetOf(now);
    }
    if (name == QLatin1String("PruefErstelltVon"))
        return EscapeControlCharacters(AccountName());
    if (name == QLatin1String("PruefAnzahl"))
        return QLocale().toString(entries);
    if (name == QLatin1String("PruefKette"))
        return ChainCheckWords(check, texts);
    if (name == QLatin1String("PruefKopf"))
        return orDash(check.head.chain);
    if (name == QLatin1String("Version"))
        return GetFileVersion();
    // An unknown name shows up in the result instead of vanishing: "Foo" gives Var n/f:"Foo".
    return QStringLiteral("Var n/f:\"") + name + QLatin1Char('"');
}

std::vector<Variable> Variables()
{
    std::vector<Variable> list;
    for (const ReportWord& w : kReportVariables)
        list.push_back({QLatin1String(w.name), QString::fromUtf8(w.description)});
    for (const Column& c : kColumns)
        list.push_back({QLatin1String(kRowPrefix) + QLatin1String(c.variable),
                        QStringLiteral("Je Eintrag: ") + QString::fromUtf8(c.german)});
    return list;
}

QStringList TemplateNames(const QString& languageCode)
{
    QStringList names;
    // The language's own name comes first: "EN" gives audit_en.lrf, then audit_de.lrf. "de" gives
    // the German name once, thanks to the contains test below, and an empty code gives it alone.
    if (!languageCode.isEmpty())
        names << QStringLiteral("audit_%1.lrf").arg(languageCode.toLower());
    if (!names.contains(QStringLiteral("audit_de.lrf")))
        names << QStringLiteral("audit_de.lrf");
    return names;
}

void AskEveryText(const Texts& texts)
{
    for (const Column& c : kColumns)
        heading(c, texts);
    // A made-up entry with every remark set, so that notes passes through each of its branches.
    HistoryEntry e;
    e.message = QStringLiteral("-");
    e.sourceEntry = 1;
    e.file = QStringLiteral("-");
    e.clockChange = true;
    e.beforeAudit = true;
    notes(e, texts);
    e.action = HistoryAction::UnrecordedChange;
    e.checksum = QStringLiteral("-");
    changes(e, texts);
    // First empty, for the "all entries" text, then with each condition set, for the others.
    HistoryFilter all;
    FilterText(all, texts);
    all.typeCode = 1;
    all.serial = all.action = all.outcome = all.user = QStringLiteral("-");
    all.transmitter = 1;
    all.since = all.until = QDateTime::currentDateTimeUtc();
    FilterText(all, texts);
    // HeadLine and Entries would need a history in the matching state, so their texts are asked
    // for directly; key and German text have to stay equal to those used there.
    word(texts, "nohistory", "Verlauf: keiner geführt");
    word(texts, "headunreadable", "Verlauf nicht lesbar: %1");
    word(texts, "headempty", "Verlauf: noch kein Eintrag");
    word(texts, "head", "Verlauf: Kopf %1 (Eintrag #%2, Kettenplatz %3)");
    PageText(texts);
    word(texts, "title", "Prüfbericht des Verlaufs");
    word(texts, "toomany",
         "Mehr als %1 Einträge passen nicht in einen Bericht; bitte Zeitraum, Transmitter, "
         "Aktion oder Benutzer eingrenzen (die CSV-Datei nimmt alle).");
    AskChainCheckTexts(texts);
}

} // namespace AuditReport
