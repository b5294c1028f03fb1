#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// One transfer as the history keeps it. Entries are only ever added.
struct HistoryEntry
{
    qint64 id = 0;       ///< given by the store
    QDateTime timeUtc;   ///< when the transfer ended
    QString user;        ///< login name
    QString host;        ///< computer name
    QString version;     ///< program version
    int typeCode = 0;    ///< device type code
    QString typeName;    ///< "VKT-LED"
    QString product;     ///< the transmitter's product string
    QString action;      ///< "read", "write", "trim-write", "output-test"
    QString file;        ///< a file involved, else empty
    QByteArray block;    ///< the configuration block (read: 0x52 first, write: 0x57), or payload
    QString checksum;    ///< the block checksum as four hex digits; empty for other actions
    QString outcome;     ///< "verified", "failed", "timed-out", "abandoned"
    QString message;     ///< the failure message
    QStringList changed; ///< write: fields that differ from the last read of this run
};

/// What a history listing is limited to; unset members do not filter.
struct HistoryFilter
{
    std::optional<int> typeCode;
    QString action;
    QString outcome;
    QDateTime since; ///< invalid: no lower bound
    QDateTime until; ///< invalid: no upper bound
    int limit = 0;   ///< 0: all
};

/// The history of transfers in an SQLite file (through Qt SQL). The schema carries its version
/// (PRAGMA user_version) and is migrated forward when opened; a file that is not a readable
/// database is moved aside under a dated name and a new one is started. Nothing here throws or
/// blocks for long: every call says whether it worked, and error() says why not.
class TransferHistory
{
  public:
    static constexpr int kSchemaVersion = 2;

    TransferHistory();
    ~TransferHistory();
    TransferHistory(const TransferHistory&) = delete;
    TransferHistory& operator=(const TransferHistory&) = delete;

    /// The history file in the user's data folder.
    static QString defaultPath();

    /// Opens (or creates) the file. False when it cannot be used; error() says why.
    bool open(const QString& path);
    bool isOpen() const { return m_open; }
    /// Where a damaged file was moved by the last open(); empty when none was.
    QString movedAside() const { return m_movedAside; }
    QString error() const { return m_error; }

    /// Adds an entry; its id is set on success.
    bool add(HistoryEntry& entry);
    /// Entries newest first.
    std::vector<HistoryEntry> list(const HistoryFilter& filter = {});
    std::optional<HistoryEntry> entry(qint64 id);

    /// The CSV of a list: header and one line per entry, semicolon-separated.
    static QString csv(const std::vector<HistoryEntry>& entries);

  private:
    bool openDatabase(const QString& path);
    bool migrate();
    void close();

    QString m_connection;
    QString m_path;
    QString m_error;
    QString m_movedAside;
    bool m_open = false;
};
