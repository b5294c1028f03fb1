/*
 * Holds one constant table that says, for each history column, how SQLite declares it and how its
 * value is converted to SQL, back from SQL and to CSV. Two templates build the rows that merely
 * copy a text or number member, while rows with a conversion of their own are written out. A row's
 * position equals its enum value, which is checked at compile time, so a lookup is plain indexing.
 * Times pass through one formatting function for both SQL and CSV, so the two forms agree.
 */
#include "history/history_columns.h"

#include <array>

namespace {

/// SQLite takes a null QString as NULL; the history keeps empty texts instead.
QVariant text(const QString& s)
{
    // A NULL bound explicitly would be refused by the columns declared NOT NULL, since their
    // default applies only when no value is given.
    return QVariant(s.isNull() ? QString(QLatin1String("")) : s);
}

QString hex(const QByteArray& bytes)
{
    // The bytes 0x52 0x01 0xFF become "52 01 FF".
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

/// A column that keeps one text member as it is.
template <QString HistoryEntry::*member>
constexpr HistoryColumnInfo textColumn(HistoryColumn column, const char* name,
                                       const char* declaration, int schema)
{
    // The member is a template argument, so the lambdas capture nothing and convert to the plain
    // function pointers HistoryColumnInfo holds. A captured member pointer would not.
    return {column,
            name,
            declaration,
            schema,
            false,
            [](const HistoryEntry& e) { return text(e.*member); },
            [](HistoryEntry& e, const QVariant& v) { e.*member = v.toString(); },
            [](const HistoryEntry& e) { return e.*member; }};
}

/// A column that keeps one whole-number member.
template <typename T, T HistoryEntry::*member>
constexpr HistoryColumnInfo numberColumn(HistoryColumn column, const char* name, int schema)
{
    // A bool member is stored as 0 or 1, and any other non-zero number read back also becomes
    // true. The default 0 is a value the chain leaves out.
    return {
        column,
        name,
        "INTEGER NOT NULL DEFAULT 0",
        schema,
        false,
        [](const HistoryEntry& e) { return QVariant(static_cast<qlonglong>(e.*member)); },
        [](HistoryEntry& e, const QVariant& v) { e.*member = static_cast<T>(v.toLongLong()); },
        [](const HistoryEntry& e) { return QString::number(static_cast<qlonglong>(e.*member)); }};
}

// SQLite adds a NOT NULL column to an existing table only if it has a default that is not NULL, so
// a later schema's column needs both parts.
constexpr const char* kAuditText = "TEXT NOT NULL DEFAULT ''";

// Schema 1 made the table, 2 added product and changed, 3 the read's file outcome, 4 the
// transmitter's identity, the reason, the old -> new values and the chain.
constexpr std::array<HistoryColumnInfo, 29> kColumns = {{
    {HistoryColumn::Id, "id", "INTEGER PRIMARY KEY AUTOINCREMENT", 1, true,
     [](const HistoryEntry& e) { return QVariant(e.id); },
     [](HistoryEntry& e, const QVariant& v) { e.id = v.toLongLong(); },
     [](const HistoryEntry& e) { return QString::number(e.id); }},
    {HistoryColumn::TimeUtc, "time_utc", "TEXT NOT NULL", 1, false,
     [](const HistoryEntry& e) { return QVariant(HistoryTimeText(e.timeUtc)); },
     [](HistoryEntry& e, const QVariant& v) {
         // Text that is not an ISO time gives an invalid QDateTime here, not an error.
         e.timeUtc = QDateTime::fromString(v.toString(), Qt::ISODateWithMs).toUTC();
     },
     [](const HistoryEntry& e) { return HistoryTimeText(e.timeUtc); }},
    textColumn<&HistoryEntry::user>(HistoryColumn::User, "user", "TEXT", 1),
    textColumn<&HistoryEntry::host>(HistoryColumn::Host, "host", "TEXT", 1),
    textColumn<&HistoryEntry::version>(HistoryColumn::Version, "version", "TEXT", 1),
    {HistoryColumn::TypeCode, "type_code", "INTEGER", 1, false,
     [](const HistoryEntry& e) { return QVariant(e.typeCode); },
     [](HistoryEntry& e, const QVariant& v) { e.typeCode = v.toInt(); },
     [](const HistoryEntry& e) { return QString::number(e.typeCode); }},
    textColumn<&HistoryEntry::typeName>(HistoryColumn::TypeName, "type_name", "TEXT", 1),
    textColumn<&HistoryEntry::product>(HistoryColumn::Product, "product",
                                       "TEXT NOT NULL DEFAULT ''", 2),
    textColumn<&HistoryEntry::action>(HistoryColumn::Action, "action", "TEXT", 1),
    textColumn<&HistoryEntry::file>(HistoryColumn::File, "file", "TEXT", 1),
    textColumn<&HistoryEntry::outcome>(HistoryColumn::Outcome, "outcome", "TEXT", 1),
    textColumn<&HistoryEntry::message>(HistoryColumn::Message, "message", "TEXT", 1),
    textColumn<&HistoryEntry::checksum>(HistoryColumn::Checksum, "checksum", "TEXT", 1),
    {HistoryColumn::Changed, "changed", "TEXT NOT NULL DEFAULT ''", 2, false,
     [](const HistoryEntry& e) { return text(e.changed.join(QLatin1Char(' '))); },
     [](HistoryEntry& e, const QVariant& v) {
         // Skipping empty parts turns an empty text into an empty list instead of a list with one
         // empty name. The names are joined by spaces, so a name must not contain one itself.
         e.changed = v.toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
     },
     [](const HistoryEntry& e) { return e.changed.join(QLatin1Char(' ')); }},
    {HistoryColumn::Block, "block", "BLOB", 1, false,
     [](const HistoryEntry& e) { return QVariant(e.block); },
     [](HistoryEntry& e, const QVariant& v) { e.block = v.toByteArray(); },
     [](const HistoryEntry& e) { return hex(e.block); }},
    textColumn<&HistoryEntry::fileOutcome>(HistoryColumn::FileOutcome, "file_outcome",
                                           "TEXT NOT NULL DEFAULT ''", 3),
    textColumn<&HistoryEntry::serial>(HistoryColumn::Serial, "serial", kAuditText, 4),
    textColumn<&HistoryEntry::devicePath>(HistoryColumn::DevicePath, "device_path", kAuditText, 4),
    numberColumn<qint64, &HistoryEntry::transmitter>(HistoryColumn::Transmitter, "transmitter", 4),
    textColumn<&HistoryEntry::deviceChecksums>(HistoryColumn::DeviceChecksums, "device_checksums",
                                               kAuditText, 4),
    textColumn<&HistoryEntry::reasonKind>(HistoryColumn::ReasonKind, "reason_kind", kAuditText, 4),
    textColumn<&HistoryEntry::reason>(HistoryColumn::Reason, "reason", kAuditText, 4),
    textColumn<&HistoryEntry::displayName>(HistoryColumn::DisplayName, "display_name", kAuditText,
                                           4),
    textColumn<&HistoryEntry::changes>(HistoryColumn::Changes, "changes", kAuditText, 4),
    numberColumn<qint64, &HistoryEntry::sourceEntry>(HistoryColumn::SourceEntry, "source_entry", 4),
    numberColumn<bool, &HistoryEntry::clockChange>(HistoryColumn::ClockChange, "clock_change", 4),
    numberColumn<bool, &HistoryEntry::beforeAudit>(HistoryColumn::BeforeAudit, "before_audit", 4),
    numberColumn<qint64, &HistoryEntry::seq>(HistoryColumn::Seq, "seq", 4),
    textColumn<&HistoryEntry::chain>(HistoryColumn::Chain, "chain", kAuditText, 4),
}};

// Compares each row's enum value with its index: Block, for example, must stand at index 14. A row
// left out while the array's size stays the same also fails, because the unfilled last element is
// zero-initialised and carries the value of Id.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < kColumns.size(); ++i)
        if (static_cast<std::size_t>(kColumns[i].column) != i)
            return false;
    return true;
}
static_assert(inEnumOrder(), "HistoryColumnOf looks a column up by its number");

} // namespace

std::span<const HistoryColumnInfo> HistoryColumns()
{
    return kColumns;
}

const HistoryColumnInfo& HistoryColumnOf(HistoryColumn column)
{
    // There is no range check: the enum value is the index, so every enumerator needs its row.
    return kColumns[static_cast<std::size_t>(column)];
}

// Converts to UTC first: 14:05:07.250 at +02:00 is written as 12:05:07.250Z. With every part at a
// fixed width, sorting the texts also sorts the times. An invalid time gives an empty text.
QString HistoryTimeText(const QDateTime& time)
{
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}
