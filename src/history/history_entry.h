#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLatin1String>
#include <QString>
#include <QStringList>

#include <optional>

/// One transfer as the history keeps it. Entries are only ever added. Every member is a column
/// of history_columns.cpp.
struct HistoryEntry
{
    qint64 id = 0;       ///< given by the store
    QDateTime timeUtc;   ///< when the transfer ended
    QString user;        ///< the account's name
    QString host;        ///< computer name
    QString version;     ///< program version
    int typeCode = 0;    ///< device type code
    QString typeName;    ///< "VKT-LED"
    QString product;     ///< the transmitter's product string
    QString action;      ///< "read", "write", "trim-write", "output-test", "calibration"
    QString file;        ///< a file involved (absolute), else empty
    QString outcome;     ///< "verified", "failed", "timed-out", "interrupted", "abandoned"
    QString message;     ///< the failure message (or why the read's file was not saved); a
                         ///< calibration's record
    QString checksum;    ///< the block checksum as four hex digits; empty for other actions
    QStringList changed; ///< write: fields that differ from the last read of this run
    QByteArray block;    ///< the configuration block (read: 0x52 first, write: 0x57), or payload
    /// A read saved to `file`: "saved" or "save-failed" (the reason in `message`); empty when
    /// the transfer wrote no file (a write names the file it came from).
    QString fileOutcome;
};

/// The outcomes and file outcomes the history writes.
namespace HistoryOutcome {
inline constexpr QLatin1String Verified{"verified"};
inline constexpr QLatin1String Failed{"failed"};
inline constexpr QLatin1String TimedOut{"timed-out"};
/// The link was lost while the transfer was under way: the transmitter may have applied it.
inline constexpr QLatin1String Interrupted{"interrupted"};
/// The progress dialog was closed before anything came.
inline constexpr QLatin1String Abandoned{"abandoned"};
inline constexpr QLatin1String Saved{"saved"};
inline constexpr QLatin1String SaveFailed{"save-failed"};
} // namespace HistoryOutcome

/// The action of an entry that records a calibration ("Kalibrierung"); its message holds the
/// record (CalibrationRecord::toText), its outcome is "verified" when it passed, "failed" when
/// it failed or was refused, "abandoned" when it was cut short.
inline constexpr char kCalibrationAction[] = "calibration";

/// What a history listing is limited to; unset members do not filter.
struct HistoryFilter
{
    std::optional<int> typeCode;
    QString action;
    QString outcome;
    QDateTime since;     ///< invalid: no lower bound
    QDateTime until;     ///< invalid: no upper bound (excluded)
    qint64 beforeId = 0; ///< > 0: only entries with a smaller id (the next page)
    int limit = 0;       ///< 0: all
};
