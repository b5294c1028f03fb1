#include "history/transfer_history.h"

#include "base/csv_text.h"
#include "base/data_folders.h"
#include "base/safe_file.h"
#include "history/history_chain.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

#include <atomic>

namespace {

// SQLite's primary result codes (the driver reports extended ones; their low byte is the
// primary code).
constexpr int kSqlitePerm = 3;
constexpr int kSqliteBusy = 5;
constexpr int kSqliteLocked = 6;
constexpr int kSqliteReadOnly = 8;
constexpr int kSqliteCorrupt = 11;
constexpr int kSqliteCantOpen = 14;
constexpr int kSqliteAuth = 23;
constexpr int kSqliteNotADatabase = 26;

// An audit trail: what was written stays as it was written.
const QString kNoUpdateTrigger =
    QStringLiteral("CREATE TRIGGER entries_no_update BEFORE UPDATE ON entries "
                   "BEGIN SELECT RAISE(ABORT, 'history entries are never edited'); END");

/// What each schema version adds besides its columns (history_columns.cpp); index n takes the
/// schema to version n + 1.
const QStringList kSchemaExtras[] = {
    {QStringLiteral("CREATE INDEX entries_time ON entries(time_utc)")},
    {
        QStringLiteral("CREATE INDEX entries_type ON entries(type_code)"),
        kNoUpdateTrigger,
        QStringLiteral("CREATE TRIGGER entries_no_delete BEFORE DELETE ON entries "
                       "BEGIN SELECT RAISE(ABORT, 'history entries are never deleted'); END"),
    },
    // The window's filters find their first page without reading the whole file.
    {QStringLiteral("CREATE INDEX entries_action ON entries(action)"),
     QStringLiteral("CREATE INDEX entries_outcome ON entries(outcome)")},
    // The audit trail: the transmitters seen, and the entries of one found at once.
    {QStringLiteral("CREATE INDEX entries_serial ON entries(serial, action)"),
     QStringLiteral("CREATE INDEX entries_transmitter ON entries(transmitter, action)"),
     QStringLiteral("CREATE INDEX entries_user ON entries(user)"),
     QStringLiteral("CREATE TABLE transmitters (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                    "serial TEXT NOT NULL DEFAULT '', device_path TEXT NOT NULL DEFAULT '', "
                    "type_code INTEGER NOT NULL DEFAULT 0, type_name TEXT NOT NULL DEFAULT '', "
                    "product TEXT NOT NULL DEFAULT '', checksums TEXT NOT NULL DEFAULT '', "
                    "first_seen TEXT NOT NULL, last_seen TEXT NOT NULL, "
                    "interval_days INTEGER NOT NULL DEFAULT 0)"),
     QStringLiteral("CREATE INDEX transmitters_serial ON transmitters(serial)")},
};
static_assert(std::size(kSchemaExtras) == TransferHistory::kSchemaVersion);

/// The statements that take the schema from `version` to the next.
QStringList migrationStep(int version)
{
    const int next = version + 1;
    QStringList columns;
    QStringList statements;
    for (const HistoryColumnInfo& c : HistoryColumns()) {
        if (c.schema != next)
            continue;
        const QString column =
            QStringLiteral("%1 %2").arg(QLatin1String(c.name), QLatin1String(c.declaration));
        if (next == 1)
            columns << column;
        else
            statements << QStringLiteral("ALTER TABLE entries ADD COLUMN ") + column;
    }
    if (next == 1)
        statements << QStringLiteral("CREATE TABLE entries (%1)").arg(columns.join(", "));
    return statements + kSchemaExtras[version];
}

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("konfig_history_%1").arg(++counter);
}

int codeOf(const QSqlError& error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xFF) : -1;
}

bool isBusy(const QSqlError& error)
{
    const int code = codeOf(error);
    return code == kSqliteBusy || code == kSqliteLocked;
}

bool isDamage(const QSqlError& error)
{
    const int code = codeOf(error);
    return code == kSqliteCorrupt || code == kSqliteNotADatabase;
}

/// SQLite's own words for an error (the driver's text adds only "Unable to fetch row").
QString reasonOf(const QSqlError& error)
{
    return error.databaseText().isEmpty() ? error.text() : error.databaseText();
}

/// Runs `exec` until it works, fails for another reason than a lock, or the deadline passed.
/// SQLite's busy handler already waits inside each statement; this covers the waits it does
/// not (a lock taken while the file changes its journal mode, a snapshot that went stale).
bool retrying(QSqlQuery& q, const QDeadlineTimer& deadline, const std::function<bool()>& exec)
{
    for (;;) {
        if (exec())
            return true;
        if (!isBusy(q.lastError()) || deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

bool execRetrying(QSqlQuery& q, const QString& sql, const QDeadlineTimer& deadline)
{
    return retrying(q, deadline, [&q, &sql] { return q.exec(sql); });
}

/// The WHERE clause of a filter (with a leading blank) and its bound values.
QString whereOf(const HistoryFilter& filter, QVariantList& values)
{
    QStringList where;
    if (filter.typeCode) {
        where << QStringLiteral("type_code = ?");
        values << *filter.typeCode;
    }
    if (!filter.action.isEmpty()) {
        where << QStringLiteral("action = ?");
        values << filter.action;
    }
    if (!filter.outcome.isEmpty()) {
        where << QStringLiteral("outcome = ?");
        values << filter.outcome;
    }
    if (!filter.serial.isEmpty()) {
        where << QStringLiteral("serial = ?");
        values << filter.serial;
    }
    if (filter.transmitter > 0) {
        where << QStringLiteral("transmitter = ?");
        values << filter.transmitter;
    }
    if (!filter.user.isEmpty()) {
        where << QStringLiteral("(user = ? OR display_name = ?)");
        values << filter.user << filter.user;
    }
    if (filter.since.isValid()) {
        where << QStringLiteral("time_utc >= ?");
        values << HistoryTimeText(filter.since);
    }
    if (filter.until.isValid()) {
        where << QStringLiteral("time_utc < ?");
        values << HistoryTimeText(filter.until);
    }
    if (filter.beforeId > 0) {
        where << QStringLiteral("id < ?");
        values << filter.beforeId;
    }
    if (filter.afterId > 0) {
        where << QStringLiteral("id > ?");
        values << filter.afterId;
    }
    return where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(" AND ");
}

/// Every column, the id too: the chain covers it, so the store picks it before the insert.
QString insertStatement()
{
    QStringList names;
    QStringList marks;
    for (const HistoryColumnInfo& c : HistoryColumns()) {
        names << QLatin1String(c.name);
        marks << QStringLiteral("?");
    }
    return QStringLiteral("INSERT INTO entries (%1) VALUES (%2)")
        .arg(names.join(", "), marks.join(", "));
}

QString allColumns()
{
    QStringList names;
    for (const HistoryColumnInfo& c : HistoryColumns())
        names << QLatin1String(c.name);
    return names.join(", ");
}

/// What the predecessor of a new entry gives it: its place after it, its chain value and its
/// time, and the id the new entry takes.
struct Predecessor
{
    qint64 nextId = 1;
    qint64 seq = 0;
    QString chain;
    QDateTime time;
};

} // namespace

TransferHistory::TransferHistory() : m_connection(nextConnectionName()) {}

TransferHistory::~TransferHistory()
{
    close();
}

QString TransferHistory::defaultPath()
{
    return QDir(UserHistoryFolder()).filePath(QStringLiteral("history.sqlite"));
}

QString TransferHistory::earlierDefaultPath()
{
    const QString folder = EarlierHistoryFolder();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("history.sqlite"));
}

namespace {

/// Copies the earlier version's history into `path` when there is one: a consistent copy
/// (VACUUM INTO) under a temporary name, then renamed, so another program opening `path`
/// meanwhile sees no half-written file, and one that copied first is not overwritten. The
/// earlier file is only read. Without a copy the history starts empty, as it would anyway.
void adoptEarlierHistory(const QString& path)
{
    const QString earlier = TransferHistory::earlierDefaultPath();
    if (earlier.isEmpty() || !QFileInfo(earlier).isFile())
        return;
    const QString copy =
        path + QStringLiteral(".adopting-%1").arg(QCoreApplication::applicationPid());
    const QString connection =
        QStringLiteral("konfig-history-adopt-%1").arg(reinterpret_cast<quintptr>(&copy));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(earlier);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=%1")
                                 .arg(TransferHistory::kBusyTimeoutMs));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("VACUUM INTO ?"));
            query.addBindValue(copy);
            if (query.exec() && !QFile::rename(copy, path))
                QFile::remove(copy);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    QFile::remove(copy);
}

} // namespace

void TransferHistory::setBusyTimeout(int ms)
{
    m_busyTimeoutMs = ms;
    if (m_open)
        QSqlQuery(QSqlDatabase::database(m_connection, false))
            .exec(QStringLiteral("PRAGMA busy_timeout=%1").arg(ms));
}

void TransferHistory::close()
{
    m_open = false;
    m_writable = false;
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

bool TransferHistory::open(const QString& path)
{
    close();
    m_path = path;
    m_movedAside.clear();
    m_error.clear();
    m_problem = HistoryProblem::None;
    const auto refuse = [this](HistoryProblem problem, const QString& reason) {
        m_problem = problem;
        m_error = QStringLiteral("the history %1 cannot be opened: %2")
                      .arg(QDir::toNativeSeparators(m_path), reason);
        return false;
    };
    // Without the driver every file would look unreadable, a healthy one damaged.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return refuse(HistoryProblem::Failed,
                      QStringLiteral("Qt's SQLite driver (QSQLITE) is not installed"));
    QString folderError;
    if (!CreateUserFolder(QFileInfo(path).absolutePath(), &folderError))
        return refuse(HistoryProblem::Unreadable, folderError);
    if (!QFileInfo::exists(path) && path == defaultPath())
        adoptEarlierHistory(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return refuse(HistoryProblem::Unreadable, QStringLiteral("it is not a file"));
    if (info.exists()) {
        // The system's reason (permission denied), which SQLite would only call "unable to
        // open database file".
        QFile probe(path);
        if (!probe.open(QIODevice::ReadOnly))
            return refuse(HistoryProblem::Unreadable, probe.errorString());
    }

    Step step = openDatabase();
    if (step == Step::Damaged) {
        if (!moveAside())
            return false;
        step = openDatabase();
    }
    if (step != Step::Done)
        close();
    return step == Step::Done;
}

TransferHistory::Step TransferHistory::openDatabase()
{
    close();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeoutMs));
    if (!db.open()) {
        const Step step = fail(QStringLiteral("cannot be opened"), db.lastError());
        db = QSqlDatabase();
        if (step == Step::Stop)
            close();
        return step;
    }
    db = QSqlDatabase();
    // Closed once the queries of the steps are gone; a damaged file stays open for
    // moveAside(), since closing it removes its write-ahead log.
    const Step step = prepare();
    if (step == Step::Stop)
        close();
    return step;
}

TransferHistory::Step TransferHistory::prepare()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QDeadlineTimer deadline(m_busyTimeoutMs);
    QSqlQuery q(db);
    // The first read of the file: here SQLite tells a database from anything else. No
    // integrity check over the whole file: damage that lies deeper shows when it is read.
    if (!execRetrying(q, QStringLiteral("PRAGMA user_version"), deadline) || !q.next())
        return fail(QStringLiteral("cannot be read"), q.lastError());
    const int version = q.value(0).toInt();
    q.finish();
    if (version > kSchemaVersion)
        return newer(version);
    // In WAL mode a reader never holds a writer up (a listing of a million entries takes
    // seconds), and the program's commits need one sync each instead of the rollback
    // journal's three. The mode stays in the file for every later open.
    if (!execRetrying(q, QStringLiteral("PRAGMA journal_mode=WAL"), deadline)) {
        const int code = codeOf(q.lastError());
        if ((code != kSqliteReadOnly && code != kSqliteCantOpen) || version != kSchemaVersion)
            return fail(QStringLiteral("cannot be prepared"), q.lastError());
        // A file this user may read but not write: it can still be listed.
        m_error = QStringLiteral("the history %1 cannot be written: %2")
                      .arg(QDir::toNativeSeparators(m_path), reasonOf(q.lastError()));
        m_open = true;
        return Step::Done;
    }
    q.finish();
    // Each entry is on the disk before the command that made it ends, like the file it names.
    if (!execRetrying(q, QStringLiteral("PRAGMA synchronous=FULL"), deadline))
        return fail(QStringLiteral("cannot be prepared"), q.lastError());
    if (version < kSchemaVersion) {
        if (const Step migrated = migrate(); migrated != Step::Done)
            return migrated;
    }
    m_open = true;
    m_writable = true;
    return Step::Done;
}

TransferHistory::Step TransferHistory::newer(int version)
{
    m_problem = HistoryProblem::Newer;
    m_error = QStringLiteral("the history %1 was written by a newer program (schema %2, this "
                             "program knows %3); it is left as it is")
                  .arg(QDir::toNativeSeparators(m_path))
                  .arg(version)
                  .arg(kSchemaVersion);
    return Step::Stop;
}

TransferHistory::Step TransferHistory::migrate()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const QDeadlineTimer deadline(m_busyTimeoutMs);
    QSqlQuery q(db);
    // Several programs may open a new file at once: the first to hold the write lock migrates,
    // the others find the schema done.
    if (!execRetrying(q, QStringLiteral("BEGIN IMMEDIATE"), deadline))
        return fail(QStringLiteral("cannot be migrated"), q.lastError());
    const auto rollBack = [&q, this] {
        const QSqlError error = q.lastError();
        q.exec(QStringLiteral("ROLLBACK"));
        return fail(QStringLiteral("cannot be migrated"), error);
    };
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return rollBack();
    const int now = q.value(0).toInt();
    q.finish();
    if (now > kSchemaVersion) {
        q.exec(QStringLiteral("ROLLBACK"));
        return newer(now);
    }
    for (int step = now; step < kSchemaVersion; ++step) {
        for (const QString& statement : migrationStep(step))
            if (!q.exec(statement))
                return rollBack();
        // The entries kept so far are chained as they stand, once.
        if (step + 1 == kChainSchema && !chainEntriesBeforeTheTrail(q))
            return rollBack();
    }
    if (now < kSchemaVersion &&
        !q.exec(QStringLiteral("PRAGMA user_version=%1").arg(kSchemaVersion)))
        return rollBack();
    if (!execRetrying(q, QStringLiteral("COMMIT"), deadline))
        return rollBack();
    return Step::Done;
}

void TransferHistory::describe(const QString& what, const QSqlError& error)
{
    const QString path = QDir::toNativeSeparators(m_path);
    const QString reason = reasonOf(error);
    const int code = codeOf(error);
    if (isDamage(error)) {
        m_problem = HistoryProblem::Failed;
        m_error = QStringLiteral("the history %1 is damaged: %2").arg(path, reason);
    } else if (isBusy(error)) {
        m_problem = HistoryProblem::Busy;
        m_error = QStringLiteral("the history %1 is in use by another program and was not free "
                                 "within %2 s; try again")
                      .arg(path)
                      .arg(m_busyTimeoutMs / 1000.0);
    } else if (code == kSqliteCantOpen || code == kSqlitePerm || code == kSqliteAuth ||
               code == kSqliteReadOnly) {
        // SQLite's words are "unable to open database file" or "attempt to write a readonly
        // database" also when it could not make the journal files beside the file.
        const QString folder = QFileInfo(m_path).absolutePath();
        const QString why = QFileInfo(folder).isWritable()
                                ? reason
                                : QStringLiteral("its folder %1 cannot be written")
                                      .arg(QDir::toNativeSeparators(folder));
        const bool readOnly = code == kSqliteReadOnly;
        m_problem = readOnly ? HistoryProblem::ReadOnly : HistoryProblem::Unreadable;
        m_error =
            QStringLiteral("the history %1 cannot be %2: %3")
                .arg(path, readOnly ? QStringLiteral("written") : QStringLiteral("opened"), why);
    } else {
        m_problem = HistoryProblem::Failed;
        m_error = QStringLiteral("the history %1 %2: %3").arg(path, what, reason);
    }
}

TransferHistory::Step TransferHistory::fail(const QString& what, const QSqlError& error)
{
    describe(what, error);
    return isDamage(error) ? Step::Damaged : Step::Stop;
}

bool TransferHistory::failQuery(const QSqlError& error)
{
    describe(QStringLiteral("cannot be used"), error);
    return false;
}

bool TransferHistory::moveAside()
{
    const QString reason = m_error;
    const QString dated =
        m_path + QStringLiteral(".damaged-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = dated;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = dated + QStringLiteral("-%1").arg(n);
    // The write-ahead log may hold the newest entries, and SQLite removes it when the damaged
    // file is closed: it is copied first. Left behind, it would be played into the new file.
    const QString wal = m_path + QStringLiteral("-wal");
    if (QFileInfo::exists(wal))
        QFile::copy(wal, aside + QStringLiteral("-wal"));
    close();
    QFile file(m_path);
    if (!file.rename(aside)) {
        m_problem = HistoryProblem::Failed;
        m_error =
            QStringLiteral("%1, and it cannot be moved aside: %2").arg(reason, file.errorString());
        return false;
    }
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(m_path + QLatin1String(suffix));
    m_movedAside = aside;
    m_error.clear();
    m_problem = HistoryProblem::None;
    return true;
}

bool TransferHistory::chainEntriesBeforeTheTrail(QSqlQuery& q)
{
    constexpr int kBatch = 1000;
    // The only update the file ever sees: the trigger is off for it, within the migration's
    // transaction, and back before it commits.
    if (!q.exec(QStringLiteral("DROP TRIGGER IF EXISTS entries_no_update")))
        return false;
    QSqlQuery update(QSqlDatabase::database(m_connection, false));
    if (!update.prepare(QStringLiteral("UPDATE entries SET before_audit = 1, clock_change = ?, "
                                       "seq = ?, chain = ? WHERE id = ?")))
        return false;
    QString previous;
    QDateTime previousTime;
    qint64 seq = 0;
    qint64 after = 0;
    for (;;) {
        // A batch at a time: rows read whole before any of them is changed.
        std::vector<HistoryEntry> batch;
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT %1 FROM entries WHERE id > ? ORDER BY id LIMIT %2")
                           .arg(allColumns())
                           .arg(kBatch)))
            return false;
        q.addBindValue(after);
        if (!q.exec())
            return false;
        while (q.next()) {
            HistoryEntry e;
            int i = 0;
            for (const HistoryColumnInfo& c : HistoryColumns())
                c.fromSql(e, q.value(i++));
            batch.push_back(std::move(e));
        }
        q.finish();
        if (batch.empty())
            break;
        for (HistoryEntry& e : batch) {
            e.beforeAudit = true;
            e.clockChange = previousTime.isValid() && e.timeUtc < previousTime;
            e.seq = ++seq;
            e.chain = HistoryChain::link(HistoryChain::content(e), previous);
            update.addBindValue(e.clockChange ? 1 : 0);
            update.addBindValue(e.seq);
            update.addBindValue(e.chain);
            update.addBindValue(e.id);
            if (!update.exec())
                return false;
            previous = e.chain;
            previousTime = e.timeUtc;
            after = e.id;
        }
    }
    return q.exec(kNoUpdateTrigger);
}

bool TransferHistory::add(HistoryEntry& e)
{
    // A lock that outlasted the wait at open may be gone by the next entry.
    if (!m_open && m_problem == HistoryProblem::Busy && !m_path.isEmpty())
        static_cast<void>(open(m_path));
    if (!m_open) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the history is not open");
        return false;
    }
    if (!m_writable) {
        m_problem = HistoryProblem::ReadOnly;
        return false;
    }
    const QDeadlineTimer deadline(m_busyTimeoutMs);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    // The predecessor is read and the entry chained to it under one write lock, so two
    // programs adding at once each chain to the other's entry, never both to the same one.
    bool added = execRetrying(q, QStringLiteral("BEGIN IMMEDIATE"), deadline);
    QSqlError error = q.lastError();
    if (added) {
        const auto inTransaction = [&] {
            Predecessor last;
            if (!q.exec(QStringLiteral("SELECT id, seq, chain, time_utc FROM entries "
                                       "ORDER BY id DESC LIMIT 1")))
                return false;
            if (q.next()) {
                last.nextId = q.value(0).toLongLong() + 1;
                last.seq = q.value(1).toLongLong();
                last.chain = q.value(2).toString();
                last.time = QDateTime::fromString(q.value(3).toString(), Qt::ISODateWithMs);
            }
            q.finish();
            // AUTOINCREMENT never gives an id twice, not even one whose entry is gone.
            if (!q.exec(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'entries'")))
                return false;
            if (q.next())
                last.nextId = std::max(last.nextId, q.value(0).toLongLong() + 1);
            q.finish();
            e.id = last.nextId;
            e.seq = last.seq + 1;
            e.clockChange = last.time.isValid() && e.timeUtc < last.time;
            e.chain = HistoryChain::link(HistoryChain::content(e), last.chain);
            if (!q.prepare(insertStatement()))
                return false;
            for (const HistoryColumnInfo& c : HistoryColumns())
                q.addBindValue(c.toSql(e));
            return q.exec() && q.exec(QStringLiteral("COMMIT"));
        };
        added = inTransaction();
        if (!added) {
            error = q.lastError();
            q.exec(QStringLiteral("ROLLBACK"));
        }
    }
    if (added) {
        appendHead(e);
        return true;
    }
    e.id = 0;
    e.seq = 0;
    e.chain.clear();
    if (!isDamage(error) || !m_movedAside.isEmpty())
        return failQuery(error);
    // Damage that lay deeper than the first page: the file is moved aside and the entry kept
    // in a new one, once.
    q = QSqlQuery();
    describe(QString(), error);
    if (!moveAside())
        return false;
    if (openDatabase() != Step::Done) {
        close();
        return false;
    }
    return add(e);
}

void TransferHistory::appendHead(const HistoryEntry& e)
{
    if (m_headFile.isEmpty())
        return;
    QString error;
    const QByteArray line = QStringLiteral("%1 %2 %3 %4\n")
                                .arg(HistoryTimeText(e.timeUtc))
                                .arg(e.seq)
                                .arg(e.chain)
                                .arg(e.id)
                                .toUtf8();
    if (!AppendToFile(m_headFile, line, &error))
        m_headFileError = error;
    else
        m_headFileError.clear();
}

bool TransferHistory::query(const QString& sql, const QVariantList& values,
                            const std::function<bool(const QSqlQuery&)>& row)
{
    if (!m_open) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the history is not open");
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!retrying(q, QDeadlineTimer(m_busyTimeoutMs), [&q] { return q.exec(); }))
        return failQuery(q.lastError());
    while (q.next()) {
        if (row && !row(q))
            return true;
    }
    if (q.lastError().isValid())
        return failQuery(q.lastError());
    return true;
}

bool TransferHistory::change(const QString& sql, const QVariantList& values, qint64* insertedId)
{
    if (!m_open) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the history is not open");
        return false;
    }
    if (!m_writable) {
        m_problem = HistoryProblem::ReadOnly;
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!retrying(q, QDeadlineTimer(m_busyTimeoutMs), [&q] { return q.exec(); }))
        return failQuery(q.lastError());
    if (insertedId)
        *insertedId = q.lastInsertId().toLongLong();
    return true;
}

QString TransferHistory::columnList()
{
    return allColumns();
}

HistoryEntry TransferHistory::entryOf(const QSqlQuery& row)
{
    HistoryEntry e;
    int i = 0;
    for (const HistoryColumnInfo& c : HistoryColumns())
        c.fromSql(e, row.value(i++));
    return e;
}

std::optional<HistoryHead> TransferHistory::head()
{
    HistoryHead head;
    const bool read = query(QStringLiteral("SELECT id, seq, chain FROM entries "
                                           "ORDER BY id DESC LIMIT 1"),
                            {}, [&head](const QSqlQuery& q) {
                                head.id = q.value(0).toLongLong();
                                head.seq = q.value(1).toLongLong();
                                head.chain = q.value(2).toString();
                                return false;
                            });
    if (!read)
        return std::nullopt;
    return head;
}

bool TransferHistory::forEach(const HistoryFilter& filter,
                              const std::function<bool(const HistoryEntry&)>& row,
                              std::span<const HistoryColumn> columns)
{
    if (!m_open) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the history is not open");
        return false;
    }
    std::vector<const HistoryColumnInfo*> read;
    if (columns.empty()) {
        for (const HistoryColumnInfo& c : HistoryColumns())
            read.push_back(&c);
    } else {
        for (const HistoryColumn c : columns)
            read.push_back(&HistoryColumnOf(c));
    }
    QStringList names;
    for (const HistoryColumnInfo* c : read)
        names << QLatin1String(c->name);
    QVariantList values;
    QString sql =
        QStringLiteral("SELECT %1 FROM entries").arg(names.join(", ")) + whereOf(filter, values) +
        (filter.oldestFirst ? QStringLiteral(" ORDER BY id") : QStringLiteral(" ORDER BY id DESC"));
    if (filter.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(filter.limit);

    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : std::as_const(values))
        q.addBindValue(v);
    if (!retrying(q, QDeadlineTimer(m_busyTimeoutMs), [&q] { return q.exec(); }))
        return failQuery(q.lastError());
    while (q.next()) {
        HistoryEntry e;
        for (std::size_t i = 0; i < read.size(); ++i)
            read[i]->fromSql(e, q.value(static_cast<int>(i)));
        if (!row(e))
            return true;
    }
    if (q.lastError().isValid())
        return failQuery(q.lastError());
    return true;
}

std::optional<std::vector<HistoryEntry>> TransferHistory::list(const HistoryFilter& filter)
{
    std::vector<HistoryEntry> entries;
    if (!forEach(filter, [&entries](const HistoryEntry& e) {
            entries.push_back(e);
            return true;
        }))
        return std::nullopt;
    return entries;
}

std::optional<qint64> TransferHistory::count(const HistoryFilter& filter, qint64 atMost)
{
    if (!m_open) {
        if (m_error.isEmpty())
            m_error = QStringLiteral("the history is not open");
        return std::nullopt;
    }
    QVariantList values;
    const QString sql = QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM entries%1 LIMIT %2)")
                            .arg(whereOf(filter, values))
                            .arg(atMost);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : std::as_const(values))
        q.addBindValue(v);
    if (!retrying(q, QDeadlineTimer(m_busyTimeoutMs), [&q] { return q.exec(); }) || !q.next()) {
        failQuery(q.lastError());
        return std::nullopt;
    }
    return q.value(0).toLongLong();
}

HistoryLookup TransferHistory::entry(qint64 id, HistoryEntry& out)
{
    bool found = false;
    HistoryFilter one;
    one.beforeId = id + 1;
    one.limit = 1;
    if (!forEach(one, [&](const HistoryEntry& e) {
            found = e.id == id;
            if (found)
                out = e;
            return false;
        }))
        return HistoryLookup::Failed;
    return found ? HistoryLookup::Found : HistoryLookup::Missing;
}

QString TransferHistory::csvHeader()
{
    QStringList names;
    for (const HistoryColumnInfo& c : HistoryColumns())
        names << QLatin1String(c.name);
    return CsvLine(names);
}

QString TransferHistory::csvLine(const HistoryEntry& e)
{
    QStringList fields;
    for (const HistoryColumnInfo& c : HistoryColumns())
        fields << c.toCsv(e);
    return CsvLine(fields);
}

QString TransferHistory::csv(const std::vector<HistoryEntry>& entries)
{
    QString text = csvHeader() + QLatin1Char('\n');
    for (const HistoryEntry& e : entries)
        text += csvLine(e) + QLatin1Char('\n');
    return text;
}

bool TransferHistory::saveCsv(const HistoryFilter& filter, const QString& path, QString* error)
{
    constexpr int kPage = 1000;
    HistoryFilter page = filter;
    page.limit = kPage;
    bool header = true;
    QString readError;
    const PartsOutcome outcome = WriteFileInParts(
        path,
        [&](QByteArray& part) {
            if (header) {
                header = false;
                part = (csvHeader() + QLatin1Char('\n')).toUtf8();
                return PartStep::More;
            }
            int rows = 0;
            const bool read = forEach(page, [&](const HistoryEntry& e) {
                part += (csvLine(e) + QLatin1Char('\n')).toUtf8();
                page.beforeId = e.id;
                ++rows;
                return true;
            });
            if (!read) {
                readError = m_error;
                return PartStep::Cancel;
            }
            return rows < kPage ? PartStep::Last : PartStep::More;
        },
        error);
    if (outcome == PartsOutcome::Cancelled)
        *error = readError;
    return outcome == PartsOutcome::Written;
}
