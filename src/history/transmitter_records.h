#pragma once

#include "history/transfer_history.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

/// A trim value written by a calibration or a trim write, for the drift over time.
struct TrimPoint
{
    QDateTime timeUtc;
    double value = 0.0;
    qint64 entry = 0;
};

/// One transmitter as the history knows it. One with a serial number has one record for all
/// its connections; one without is "not identified" and has a record per connection, since
/// nothing tells it from another.
struct TransmitterRecord
{
    qint64 id = 0;
    QString serial; ///< empty: not identified
    QString devicePath;
    int typeCode = 0;
    QString typeName;
    QString product;
    QString checksums; ///< the six words of its checksum reply, when one came
    QDateTime firstSeen;
    QDateTime lastSeen;
    int intervalDays = 0; ///< its own calibration interval; 0: the default

    // What its entries say.
    QDateTime lastWrite;       ///< verified write or restore
    QDateTime lastCalibration; ///< verified calibration or trim write
    std::vector<TrimPoint> cellTrims;
    std::vector<TrimPoint> cableTrims;

    bool identified() const { return !serial.isEmpty(); }
    /// The interval in force: its own, else `defaultDays` (0: none).
    int interval(int defaultDays) const { return intervalDays > 0 ? intervalDays : defaultDays; }
    /// When its next calibration is due: the last one plus the interval; invalid when there
    /// is no interval, and today when it was never calibrated here.
    QDate calibrationDue(int defaultDays, const QDate& today) const;
    /// Newest minus oldest trim value over its calibrations; nothing with fewer than two.
    static std::optional<double> drift(const std::vector<TrimPoint>& trims);
};

/// The list of transmitters seen, kept in the history file beside the entries.
namespace TransmitterRecords {

/// A transmitter was connected at `now`: the record of its serial number (made when first
/// seen), or a new one for a transmitter without, with `lastSeen` now. Its id, or nothing.
[[nodiscard]] std::optional<qint64> seen(TransferHistory& history, const QString& serial,
                                         const QString& devicePath, const QString& product,
                                         const QDateTime& now);
/// What its checksum reply told: its type and the six words.
[[nodiscard]] bool identified(TransferHistory& history, qint64 id, int typeCode,
                              const QString& typeName, const QString& checksums);
/// Its own calibration interval in days (0: the default).
[[nodiscard]] bool setInterval(TransferHistory& history, qint64 id, int days);

/// Every record with what its entries say, most recently seen first; nothing when the
/// history could not be read.
[[nodiscard]] std::optional<std::vector<TransmitterRecord>> list(TransferHistory& history);
/// The records with this serial number, or the one with this id ("#12").
[[nodiscard]] std::optional<std::vector<TransmitterRecord>> find(TransferHistory& history,
                                                                 const QString& serialOrId);

/// The newest entry that says which configuration the transmitter holds: a verified read,
/// write or restore, or the observation that it had changed without a record (then it is
/// not known). Missing when there is none.
[[nodiscard]] HistoryLookup lastConfiguration(TransferHistory& history, qint64 transmitter,
                                              HistoryEntry& out);
/// The newest trim value written to it for `field` (AuditChanges::kCellTrim, kCableTrim).
[[nodiscard]] std::optional<double> lastTrim(TransferHistory& history, qint64 transmitter,
                                             const QString& field);

} // namespace TransmitterRecords
