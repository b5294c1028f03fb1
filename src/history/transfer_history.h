#pragma once

#include "history/history_columns.h"
#include "history/history_entry.h"

#include <QString>

class QSqlError;
class QSqlQuery;

#include <functional>
#include <optional>
#include <span>
#include <vector>

/// Why the history cannot be used; each asks for something else of the caller.
enum class HistoryProblem {
    None,
    Busy,       ///< another program held the file longer than the busy time-out
    Newer,      ///< written by a newer program: left as it is
    Unreadable, ///< cannot be opened (no permission, a folder in its place): left as it is
    ReadOnly,   ///< can be listed, not written
    Failed,     ///< any other error of the database or the disk (a full disk, an I/O error)
};

/// Whether HistoryEntry lookups found the entry.
enum class HistoryLookup { Found, Missing, Failed };

/// The newest entry of the chain: the value printed on reports so that a rewritten history
/// shows. All zero and empty for an empty history.
struct HistoryHead
{
    qint64 id = 0;
    qint64 seq = 0;
    QString chain;
};

/// The history of transfers in an SQLite file (through Qt SQL), shared by every instance of the
/// program and the command-line tool at once. The file is in WAL mode, so a listing never holds
/// a writer up; a writer that finds the file locked waits up to the busy time-out, then says so.
/// Commits are synced before add() returns (synchronous=FULL). The schema carries its version
/// (PRAGMA user_version) and is migrated forward when opened. Only a file that SQLite finds to
/// be no database or damaged is moved aside under a dated name (and a new one started); a busy,
/// newer or unreadable file is named in error() and left alone. Every call says whether it
/// worked, and error() says why not.
class TransferHistory
{
  public:
    static constexpr int kSchemaVersion = 4;
    /// The schema that began the audit trail: its migration chains the entries kept before.
    static constexpr int kChainSchema = 4;
    /// How long a locked file is waited for before a call gives up.
    static constexpr int kBusyTimeoutMs = 5000;

    TransferHistory();
    ~TransferHistory();
    TransferHistory(const TransferHistory&) = delete;
    TransferHistory& operator=(const TransferHistory&) = delete;

    /// The history file in the user's data folder.
    static QString defaultPath();
    /// Where an earlier version kept the history file; empty where it kept it in defaultPath().
    static QString earlierDefaultPath();

    /// How long the next calls wait for a locked file (tests shorten it).
    void setBusyTimeout(int ms);

    /// Opens (or creates, with its folder for the user alone) the file. False when it cannot be
    /// used; problem() and error() say why. A read-only file opens for listing (add() fails).
    /// defaultPath() opened for the first time starts as a copy of the earlier version's file,
    /// which stays as it was.
    [[nodiscard]] bool open(const QString& path);
    bool isOpen() const { return m_open; }
    QString path() const { return m_path; }
    /// Where a damaged file was moved by the last open() or add(); empty when none was.
    QString movedAside() const { return m_movedAside; }
    HistoryProblem problem() const { return m_problem; }
    QString error() const { return m_error; }

    /// Adds an entry, chained to the newest one under the write lock; its id, place in the
    /// chain, chain value and clock flag are set on success. A file that was busy at open is
    /// opened again first; a file found damaged on the way is moved aside and the entry goes
    /// into a new one.
    [[nodiscard]] bool add(HistoryEntry& entry);

    /// A file in another folder to which every entry's chain value is appended ("time seq
    /// chain id"), so that a history rewritten with a new chain shows there; empty: none.
    void setHeadFile(const QString& path) { m_headFile = path; }
    QString headFile() const { return m_headFile; }
    /// Why the last append to the head file failed; empty when it worked.
    QString headFileError() const { return m_headFileError; }
    /// The newest entry's chain value; nothing when the query failed.
    [[nodiscard]] std::optional<HistoryHead> head();

    /// Runs a read-only statement with its bound values; `row` sees each row and returns false
    /// to stop. False (error() says why) when it failed; a busy file is waited for.
    [[nodiscard]] bool query(const QString& sql, const QVariantList& values,
                             const std::function<bool(const QSqlQuery&)>& row);
    /// The names of every column, comma-separated, in their order: a SELECT of them gives the
    /// rows entryOf() reads.
    static QString columnList();
    static HistoryEntry entryOf(const QSqlQuery& row);

    /// Runs one statement that changes the file outside the entries (the list of
    /// transmitters); `insertedId` receives the row id an INSERT made.
    [[nodiscard]] bool change(const QString& sql, const QVariantList& values,
                              qint64* insertedId = nullptr);

    /// Calls `row` for each entry the filter lets through, newest first, as it is read: nothing
    /// is collected. `row` returns false to stop. Only `columns` are read (every one when
    /// empty); the other members keep their defaults. False when the query failed.
    [[nodiscard]] bool forEach(const HistoryFilter& filter,
                               const std::function<bool(const HistoryEntry&)>& row,
                               std::span<const HistoryColumn> columns = {});
    /// The entries newest first; nothing when the query failed.
    [[nodiscard]] std::optional<std::vector<HistoryEntry>> list(const HistoryFilter& filter = {});
    /// The number of entries the filter lets through, counted up to `atMost` (a count that
    /// reaches it means "at least"); nothing when the query failed.
    [[nodiscard]] std::optional<qint64> count(const HistoryFilter& filter, qint64 atMost);
    /// Every column of the entry `id`.
    [[nodiscard]] HistoryLookup entry(qint64 id, HistoryEntry& out);

    /// The CSV header line and one entry's line (without line ends), semicolon-separated, in
    /// the columns' order.
    static QString csvHeader();
    static QString csvLine(const HistoryEntry& entry);
    /// Header and one line per entry, each ending in a line break.
    static QString csv(const std::vector<HistoryEntry>& entries);
    /// Writes what the filter lets through (newest first; its limit is not used) as CSV to
    /// `path`, a page of entries at a time; the file is replaced as a whole or left as it was.
    /// False with the reason.
    [[nodiscard]] bool saveCsv(const HistoryFilter& filter, const QString& path, QString* error);

  private:
    enum class Step { Done, Damaged, Stop };

    Step openDatabase();
    Step prepare();
    /// Takes the schema to kSchemaVersion under the write lock.
    Step migrate();
    /// Names a newer program's file; nothing else is done with it.
    Step newer(int version);
    [[nodiscard]] bool moveAside();
    /// Chains the entries of a file from before the audit trail, in their order, marked so.
    [[nodiscard]] bool chainEntriesBeforeTheTrail(QSqlQuery& q);
    void appendHead(const HistoryEntry& entry);
    void close();
    /// Sets problem() and error() from an error of SQLite; `what` says what failed.
    void describe(const QString& what, const QSqlError& error);
    /// describe(), then closes; Damaged when SQLite found the file damaged.
    Step fail(const QString& what, const QSqlError& error);
    bool failQuery(const QSqlError& error);

    QString m_connection;
    QString m_path;
    QString m_error;
    QString m_movedAside;
    HistoryProblem m_problem = HistoryProblem::None;
    QString m_headFile;
    QString m_headFileError;
    int m_busyTimeoutMs = kBusyTimeoutMs;
    bool m_open = false;
    bool m_writable = false;
};
