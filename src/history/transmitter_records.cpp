/*
 * Reads and writes the transmitters table and derives from the entries table what happened to each
 * transmitter. seen() finds or makes the row on connecting and returns the id that identified(),
 * setInterval() and the entry lookups take. list() and find() share records(), which reads the
 * rows and then completes each one with addWhatEntriesSay(). Nothing is cached here: each call
 * goes to the TransferHistory passed in, and a failed statement comes back as false, nothing or
 * Failed.
 */
#include "history/transmitter_records.h"

#include "history/audit_changes.h"
#include "history/history_columns.h"

#include <QSqlQuery>

#include <algorithm>

namespace {

// An empty or unreadable text gives an invalid QDateTime, which is how a record says that
// something never happened.
QDateTime timeOf(const QVariant& v)
{
    return QDateTime::fromString(v.toString(), Qt::ISODateWithMs).toUTC();
}

/// SQLite takes a null QString as NULL, which the record's NOT NULL texts refuse (a
/// transmitter without a serial number has a null one).
QString nonNull(const QString& text)
{
    return text.isNull() ? QString(QLatin1String("")) : text;
}

// recordOf() reads these by position, so a column added or moved here needs the same change there.
constexpr char kRecordColumns[] = "id, serial, device_path, type_code, type_name, product, "
                                  "checksums, first_seen, last_seen, interval_days";

TransmitterRecord recordOf(const QSqlQuery& q)
{
    TransmitterRecord r;
    r.id = q.value(0).toLongLong();
    r.serial = q.value(1).toString();
    r.devicePath = q.value(2).toString();
    r.typeCode = q.value(3).toInt();
    r.typeName = q.value(4).toString();
    r.product = q.value(5).toString();
    r.checksums = q.value(6).toString();
    r.firstSeen = timeOf(q.value(7));
    r.lastSeen = timeOf(q.value(8));
    r.intervalDays = q.value(9).toInt();
    return r;
}

/// What the entries of a record say: its last write, its calibrations and their trims.
bool addWhatEntriesSay(TransferHistory& history, TransmitterRecord& r)
{
    // The highest id is the newest entry. Without a matching row lastWrite stays invalid, and the
    // query still counts as successful.
    const bool writes = history.query(
        QStringLiteral("SELECT time_utc FROM entries WHERE transmitter = ? AND action IN "
                       "('write', 'restore') AND outcome = 'verified' ORDER BY id DESC LIMIT 1"),
        {r.id}, [&r](const QSqlQuery& q) {
            r.lastWrite = timeOf(q.value(0));
            return false;
        });
    // Runs only if the first query worked. Ascending ids matter twice: the last row leaves its
    // time in lastCalibration, and the trim points are stored oldest first, the order drift()
    // relies on.
    const bool calibrations =
        writes &&
        history.query(
            QStringLiteral("SELECT id, time_utc, changes FROM entries WHERE transmitter = ? AND "
                           "action IN ('trim-write', 'calibration') AND outcome = 'verified' "
                           "ORDER BY id"),
            {r.id}, [&r](const QSqlQuery& q) {
                const QDateTime time = timeOf(q.value(1));
                r.lastCalibration = time;
                for (const FieldChange& c : AuditChanges::fromText(q.value(2).toString())) {
                    // A change without a new number gives no point for the drift, though its entry
                    // still counts as a calibration.
                    if (!c.newNumber)
                        continue;
                    const TrimPoint point{time, *c.newNumber, q.value(0).toLongLong()};
                    if (c.field == QLatin1String(AuditChanges::kCellTrim))
                        r.cellTrims.push_back(point);
                    else if (c.field == QLatin1String(AuditChanges::kCableTrim))
                        r.cableTrims.push_back(point);
                }
                return true;
            });
    return calibrations;
}

// `where` is put into the statement as it is, so it is either empty or starts with a space and
// carries placeholders; the values themselves are bound.
std::optional<std::vector<TransmitterRecord>>
records(TransferHistory& history, const QString& where, const QVariantList& values)
{
    std::vector<TransmitterRecord> list;
    if (!history.query(QStringLiteral("SELECT %1 FROM transmitters%2 ORDER BY last_seen DESC, "
                                      "id DESC")
                           .arg(QLatin1String(kRecordColumns), where),
                       values, [&list](const QSqlQuery& q) {
                           list.push_back(recordOf(q));
                           return true;
                       }))
        return std::nullopt;
    // The entries are read only after the row query has ended, with two queries per record, so
    // three transmitters take seven in all. One failure discards the whole list rather than
    // returning records with gaps.
    for (TransmitterRecord& r : list)
        if (!addWhatEntriesSay(history, r))
            return std::nullopt;
    return list;
}

} // namespace

QDate TransmitterRecord::calibrationDue(int defaultDays, const QDate& today) const
{
    const int days = interval(defaultDays);
    // No interval means no due date, even for a transmitter that was never calibrated; this test
    // therefore comes before the next one.
    if (days <= 0)
        return {};
    if (!lastCalibration.isValid())
        return today;
    // The days count from the local calendar date: a calibration at 23:30 UTC belongs to the
    // following day in a zone one hour ahead.
    return lastCalibration.toLocalTime().date().addDays(days);
}

std::optional<double> TransmitterRecord::drift(const std::vector<TrimPoint>& trims)
{
    if (trims.size() < 2)
        return std::nullopt;
    // Relies on the points being oldest first. Values 1.5, 1.9 and 1.2 give -0.3; those in between
    // have no influence.
    return trims.back().value - trims.front().value;
}

namespace TransmitterRecords {

std::optional<qint64> seen(TransferHistory& history, const QString& serial,
                           const QString& devicePath, const QString& product, const QDateTime& now)
{
    const QString time = HistoryTimeText(now);
    // Without a serial number there is nothing to search by, so the search is skipped and each
    // call inserts a new row.
    if (!serial.isEmpty()) {
        qint64 id = 0;
        if (!history.query(QStringLiteral("SELECT id FROM transmitters WHERE serial = ? "
                                          "ORDER BY id LIMIT 1"),
                           {serial}, [&id](const QSqlQuery& q) {
                               id = q.value(0).toLongLong();
                               return false;
                           }))
            return std::nullopt;
        // id is still 0 when no row matched, and the insert below then makes the record.
        if (id > 0) {
            // Path and product follow the latest connection, while first_seen, the type, the
            // checksums and the interval stay as they were.
            if (!history.change(QStringLiteral("UPDATE transmitters SET last_seen = ?, "
                                               "device_path = ?, product = ? WHERE id = ?"),
                                {time, nonNull(devicePath), nonNull(product), id}))
                return std::nullopt;
            return id;
        }
    }
    // First seen, or one without a serial number: a record of its own.
    qint64 id = 0;
    if (!history.change(QStringLiteral("INSERT INTO transmitters (serial, device_path, product, "
                                       "first_seen, last_seen) VALUES (?, ?, ?, ?, ?)"),
                        {nonNull(serial), nonNull(devicePath), nonNull(product), time, time}, &id))
        return std::nullopt;
    return id;
}

// Overwrites what an earlier reply left, so an unknown type, passed with an empty name, also
// clears the old name. An id that matches no row is no error in SQL.
bool identified(TransferHistory& history, qint64 id, int typeCode, const QString& typeName,
                const QString& checksums)
{
    return history.change(QStringLiteral("UPDATE transmitters SET type_code = ?, type_name = ?, "
                                         "checksums = ? WHERE id = ?"),
                          {typeCode, nonNull(typeName), nonNull(checksums), id});
}

bool setInterval(TransferHistory& history, qint64 id, int days)
{
    // A negative number of days is stored as 0, so -5 means the default interval.
    return history.change(QStringLiteral("UPDATE transmitters SET interval_days = ? WHERE id = ?"),
                          {std::max(days, 0), id});
}

std::optional<std::vector<TransmitterRecord>> list(TransferHistory& history)
{
    return records(history, QString(), {});
}

std::optional<std::vector<TransmitterRecord>> find(TransferHistory& history,
                                                   const QString& serialOrId)
{
    // "#12" looks for id 12. If what follows the # is not a number, as in "#12a", the whole text
    // is tried as a serial number; a plain "12" is a serial number too.
    if (serialOrId.startsWith(QLatin1Char('#'))) {
        bool ok = false;
        const qint64 id = serialOrId.mid(1).toLongLong(&ok);
        if (ok)
            return records(history, QStringLiteral(" WHERE id = ?"), {id});
    }
    return records(history, QStringLiteral(" WHERE serial = ?"), {serialOrId});
}

HistoryLookup lastConfiguration(TransferHistory& history, qint64 transmitter, HistoryEntry& out)
{
    // Id 0 stands for a transmitter without a record, so there is nothing to ask the database.
    if (transmitter <= 0)
        return HistoryLookup::Missing;
    bool found = false;
    // An unrecorded change counts whatever its outcome, the other three actions only when
    // verified. The column list has to be the one entryOf() expects. `found` tells an empty result
    // from a failed query, which `read` reports.
    const bool read = history.query(
        QStringLiteral("SELECT %1 FROM entries WHERE transmitter = ? AND ((action IN ('read', "
                       "'write', 'restore') AND outcome = 'verified') OR action = ?) "
                       "ORDER BY id DESC LIMIT 1")
            .arg(TransferHistory::columnList()),
        {transmitter, QString(HistoryAction::UnrecordedChange)}, [&](const QSqlQuery& q) {
            out = TransferHistory::entryOf(q);
            found = true;
            return false;
        });
    if (!read)
        return HistoryLookup::Failed;
    return found ? HistoryLookup::Found : HistoryLookup::Missing;
}

std::optional<double> lastTrim(TransferHistory& history, qint64 transmitter, const QString& field)
{
    std::optional<double> value;
    if (transmitter <= 0)
        return value;
    // Goes back from the newest entry until one holds a new number for `field`: if the latest
    // calibration changed only the cable trim, a question about the cell trim is answered by an
    // older entry. Should one entry name the field twice, the later change wins.
    const bool read = history.query(
        QStringLiteral("SELECT changes FROM entries WHERE transmitter = ? AND action IN "
                       "('trim-write', 'calibration') AND outcome = 'verified' ORDER BY id DESC"),
        {transmitter}, [&](const QSqlQuery& q) {
            for (const FieldChange& c : AuditChanges::fromText(q.value(0).toString()))
                if (c.field == field && c.newNumber)
                    value = c.newNumber;
            return !value;
        });
    // Nothing means either that no such value was written or that the query failed; the return
    // value does not tell the two apart.
    return read ? value : std::nullopt;
}

} // namespace TransmitterRecords
