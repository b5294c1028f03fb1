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

    // The transmitter: its USB serial number (empty: not identified), the device path it was
    // on, its record in the list of transmitters, and the six words of its checksum reply
    // when it was connected ("XXXX XXXX ...", empty when none came).
    QString serial;
    QString devicePath;
    qint64 transmitter = 0;
    QString deviceChecksums;
    /// Why: a key of the pick-list (AuditReasonKinds) and the technician's own words.
    QString reasonKind;
    QString reason;
    /// The name the plant gave the account, beside `user` (the account itself).
    QString displayName;
    /// Old -> new of every field the entry changed, as AuditChanges keeps them (JSON).
    QString changes;
    /// A restore: the entry whose configuration was written back.
    qint64 sourceEntry = 0;
    /// The entry's time lies before its predecessor's: the clock was set back.
    bool clockChange = false;
    /// Recorded before the audit trail began: chained as it was when the trail was started.
    bool beforeAudit = false;
    /// Its place in the chain (1, 2, ...) and the chain value over its content and its
    /// predecessor's chain value (SHA-256, hexadecimal); both given by the store.
    qint64 seq = 0;
    QString chain;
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
/// Seen, not done: the transmitter's configuration had changed without a record.
inline constexpr QLatin1String Observed{"observed"};
} // namespace HistoryOutcome

/// The action of an entry that records a calibration ("Kalibrierung"); its message holds the
/// record (CalibrationRecord::toText), its outcome is "verified" when it passed, "failed" when
/// it failed or was refused, "abandoned" when it was cut short.
inline constexpr char kCalibrationAction[] = "calibration";

/// The actions the audit trail adds to the transfers.
namespace HistoryAction {
inline constexpr QLatin1String Read{"read"};
inline constexpr QLatin1String Write{"write"};
inline constexpr QLatin1String TrimWrite{"trim-write"};
inline constexpr QLatin1String OutputTest{"output-test"};
/// A configuration of the history written back to the transmitter.
inline constexpr QLatin1String Restore{"restore"};
/// On connecting, the configuration checksum differed from the last one recorded.
inline constexpr QLatin1String UnrecordedChange{"unrecorded-change"};
inline constexpr QLatin1String Calibration{kCalibrationAction};
} // namespace HistoryAction

/// What a history listing is limited to; unset members do not filter.
struct HistoryFilter
{
    std::optional<int> typeCode;
    QString action;
    QString outcome;
    QString serial;           ///< a transmitter by its serial number
    qint64 transmitter = 0;   ///< > 0: a transmitter by its record (one not identified)
    QString user;             ///< the account, or the display name
    QDateTime since;          ///< invalid: no lower bound
    QDateTime until;          ///< invalid: no upper bound (excluded)
    qint64 beforeId = 0;      ///< > 0: only entries with a smaller id (the next page)
    qint64 afterId = 0;       ///< > 0: only entries with a greater id (the next page, oldest first)
    int limit = 0;            ///< 0: all
    bool oldestFirst = false; ///< in the order they were recorded (the audit report)
};
