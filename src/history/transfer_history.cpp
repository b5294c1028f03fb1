#include "history/transfer_history.h"

#include "base/data_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>

namespace {

const QString kTimeFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ");

// Each step takes the schema from its index to the next version.
const QStringList kMigrations[] = {
    {
        QStringLiteral("CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                       "time_utc TEXT NOT NULL, user TEXT, host TEXT, version TEXT, "
                       "type_code INTEGER, type_name TEXT, action TEXT, file TEXT, block BLOB, "
                       "checksum TEXT, outcome TEXT, message TEXT)"),
        QStringLiteral("CREATE INDEX entries_time ON entries(time_utc)"),
    },
    {
        QStringLiteral("ALTER TABLE entries ADD COLUMN product TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("ALTER TABLE entries ADD COLUMN changed TEXT NOT NULL DEFAULT ''"),
        QStringLiteral("CREATE INDEX entries_type ON entries(type_code)"),
        // An audit trail: what was written stays as it was written.
        QStringLiteral("CREATE TRIGGER entries_no_update BEFORE UPDATE ON entries "
                       "BEGIN SELECT RAISE(ABORT, 'history entries are never edited'); END"),
        QStringLiteral("CREATE TRIGGER entries_no_delete BEFORE DELETE ON entries "
                       "BEGIN SELECT RAISE(ABORT, 'history entries are never deleted'); END"),
    },
};
static_assert(std::size(kMigrations) == TransferHistory::kSchemaVersion);

QString nextConnectionName()
{
    static std::atomic<int> counter{0};
    return QStringLiteral("konfig_history_%1").arg(++counter);
}

QString csvField(QString text)
{
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

HistoryEntry fromQuery(const QSqlQuery& q)
{
    HistoryEntry e;
    e.id = q.value(0).toLongLong();
    e.timeUtc = QDateTime::fromString(q.value(1).toString(), Qt::ISODateWithMs);
    e.user = q.value(2).toString();
    e.host = q.value(3).toString();
    e.version = q.value(4).toString();
    e.typeCode = q.value(5).toInt();
    e.typeName = q.value(6).toString();
    e.action = q.value(7).toString();
    e.file = q.value(8).toString();
    e.block = q.value(9).toByteArray();
    e.checksum = q.value(10).toString();
    e.outcome = q.value(11).toString();
    e.message = q.value(12).toString();
    e.product = q.value(13).toString();
    e.changed = q.value(14).toString().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return e;
}

/// SQLite takes a null QString as NULL; the history keeps empty texts instead.
QVariant text(const QString& s)
{
    return QVariant(s.isNull() ? QString(QLatin1String("")) : s);
}

const QString kColumns =
    QStringLiteral("id, time_utc, user, host, version, type_code, type_name, action, file, "
                   "block, checksum, outcome, message, product, changed");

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

void TransferHistory::close()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
    m_open = false;
}

bool TransferHistory::open(const QString& path)
{
    close();
    m_path = path;
    m_movedAside.clear();
    m_error.clear();
    // Without the driver every file would look unreadable and be moved aside.
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        m_error = QStringLiteral("Qt's SQLite driver (QSQLITE) is not installed");
        return false;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (openDatabase(path))
        return true;
    if (!QFileInfo(path).isFile())
        return false;
    // Not a database we can read: keep it for whoever wants to look, start a new one.
    const QString aside =
        path + QStringLiteral(".damaged-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString reason = m_error;
    close();
    if (!QFile::rename(path, aside)) {
        m_error = reason;
        return false;
    }
    m_movedAside = aside;
    return openDatabase(path);
}

bool TransferHistory::openDatabase(const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=200"));
    if (!db.open()) {
        m_error = db.lastError().text();
        return false;
    }
    QSqlQuery check(db);
    if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() ||
        check.value(0).toString() != QLatin1String("ok")) {
        m_error = check.lastError().isValid() ? check.lastError().text()
                                              : QStringLiteral("the history file is damaged");
        return false;
    }
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
    if (!migrate())
        return false;
    m_open = true;
    return true;
}

bool TransferHistory::migrate()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next()) {
        m_error = q.lastError().text();
        return false;
    }
    const int version = q.value(0).toInt();
    if (version > kSchemaVersion) {
        m_error =
            QStringLiteral("the history was written by a newer program (schema %1)").arg(version);
        return false;
    }
    for (int step = version; step < kSchemaVersion; ++step) {
        db.transaction();
        for (const QString& statement : kMigrations[step]) {
            if (!q.exec(statement)) {
                m_error = q.lastError().text();
                db.rollback();
                return false;
            }
        }
        q.exec(QStringLiteral("PRAGMA user_version=%1").arg(step + 1));
        if (!db.commit()) {
            m_error = db.lastError().text();
            return false;
        }
    }
    return true;
}

bool TransferHistory::add(HistoryEntry& e)
{
    if (!m_open) {
        m_error = m_error.isEmpty() ? QStringLiteral("the history is not open") : m_error;
        return false;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("INSERT INTO entries (time_utc, user, host, version, type_code, "
                             "type_name, action, file, block, checksum, outcome, message, product, "
                             "changed) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (const QVariant& v :
         {text(e.timeUtc.toUTC().toString(kTimeFormat)), text(e.user), text(e.host),
          text(e.version), QVariant(e.typeCode), text(e.typeName), text(e.action), text(e.file),
          QVariant(e.block), text(e.checksum), text(e.outcome), text(e.message), text(e.product),
          text(e.changed.join(QLatin1Char(' ')))})
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return false;
    }
    e.id = q.lastInsertId().toLongLong();
    return true;
}

std::vector<HistoryEntry> TransferHistory::list(const HistoryFilter& filter)
{
    std::vector<HistoryEntry> result;
    if (!m_open)
        return result;
    QStringList where;
    QVariantList values;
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
    if (filter.since.isValid()) {
        where << QStringLiteral("time_utc >= ?");
        values << filter.since.toUTC().toString(kTimeFormat);
    }
    if (filter.until.isValid()) {
        where << QStringLiteral("time_utc < ?");
        values << filter.until.toUTC().toString(kTimeFormat);
    }
    QString sql = QStringLiteral("SELECT %1 FROM entries").arg(kColumns);
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY id DESC");
    if (filter.limit > 0)
        sql += QStringLiteral(" LIMIT %1").arg(filter.limit);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        m_error = q.lastError().text();
        return result;
    }
    while (q.next())
        result.push_back(fromQuery(q));
    return result;
}

std::optional<HistoryEntry> TransferHistory::entry(qint64 id)
{
    if (!m_open)
        return std::nullopt;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT %1 FROM entries WHERE id = ?").arg(kColumns));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    return fromQuery(q);
}

QString TransferHistory::csv(const std::vector<HistoryEntry>& entries)
{
    QStringList lines = {QStringLiteral("id;time_utc;user;host;version;type_code;type_name;"
                                        "product;action;file;outcome;message;checksum;changed;"
                                        "block")};
    for (const HistoryEntry& e : entries)
        lines << QStringList{QString::number(e.id),
                             e.timeUtc.toUTC().toString(kTimeFormat),
                             csvField(e.user),
                             csvField(e.host),
                             csvField(e.version),
                             QString::number(e.typeCode),
                             csvField(e.typeName),
                             csvField(e.product),
                             e.action,
                             csvField(e.file),
                             e.outcome,
                             csvField(e.message),
                             e.checksum,
                             e.changed.join(QLatin1Char(' ')),
                             QString::fromLatin1(e.block.toHex(' ').toUpper())}
                     .join(QLatin1Char(';'));
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
