#pragma once

#include "history/history_entry.h"

#include <QString>
#include <QVariant>

#include <span>

/// The history's columns. Their order in HistoryColumns() is the one order of every reader and
/// writer: the SELECT and the row reader, the INSERT, the CSV header and its lines.
enum class HistoryColumn {
    Id,
    TimeUtc,
    User,
    Host,
    Version,
    TypeCode,
    TypeName,
    Product,
    Action,
    File,
    Outcome,
    Message,
    Checksum,
    Changed,
    Block,
    FileOutcome,
    Serial,
    DevicePath,
    Transmitter,
    DeviceChecksums,
    ReasonKind,
    Reason,
    DisplayName,
    Changes,
    SourceEntry,
    ClockChange,
    BeforeAudit,
    Seq,
    Chain,
};

/// One column: its name in the file and the CSV, how SQLite declares it, the schema version
/// that added it, and how an entry's member goes into and comes out of it. A new column is a
/// new row here (with the next schema version) and a member of HistoryEntry; the migration
/// adds it to older files. A new column's default must be empty or 0: the chain leaves such
/// values out of an entry's content, so the entries chained before it keep their chain.
struct HistoryColumnInfo
{
    HistoryColumn column;
    const char* name;
    const char* declaration;
    int schema;
    /// Given by the store (the id): never inserted.
    bool givenByStore;
    QVariant (*toSql)(const HistoryEntry& e);
    void (*fromSql)(HistoryEntry& e, const QVariant& value);
    QString (*toCsv)(const HistoryEntry& e);
};

/// Every column, in the one order.
std::span<const HistoryColumnInfo> HistoryColumns();
const HistoryColumnInfo& HistoryColumnOf(HistoryColumn column);

/// "yyyy-MM-ddTHH:mm:ss.zzzZ", the form times are stored and exported in.
QString HistoryTimeText(const QDateTime& time);
