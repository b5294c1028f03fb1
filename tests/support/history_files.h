#pragma once

#include "history/history_chain.h"
#include "history/history_columns.h"
#include "history/transfer_history.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace historyfiles {

/// Entry `i` of a made-up history: a minute apart from 2026-01-01, types and actions in turn.
inline HistoryEntry sampleEntry(int i)
{
    static const int kTypes[] = {1, 3, 7, 8, 9, 10, 11};
    static const char* kActions[] = {"read", "write", "trim-write", "output-test"};
    HistoryEntry e;
    e.timeUtc = QDateTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC).addSecs(i * 60LL);
    e.user = QStringLiteral("anna");
    e.host = QStringLiteral("werkstatt");
    e.version = QStringLiteral("0.0.0.7");
    e.typeCode = kTypes[i % 7];
    e.typeName = QStringLiteral("VKT");
    e.product = QStringLiteral("KEZ LF-Messumformer");
    e.action = QLatin1String(kActions[i % 4]);
    e.file = QStringLiteral("/home/anna/anlage.kez");
    e.block = QByteArray(53, static_cast<char>(i));
    e.checksum = QStringLiteral("ABCD");
    e.outcome = QStringLiteral("verified");
    return e;
}

/// Adds `entries` to the history file at `path` in one transaction (the store commits each
/// entry on its own, far too slowly for a large history), chained as the store chains them.
/// False when something failed.
inline bool addInOneGo(const QString& path, const std::vector<HistoryEntry>& entries)
{
    {
        TransferHistory schema;
        if (!schema.open(path))
            return false;
    }
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("history_fill_%1").arg(++counter);
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open() && db.transaction();
        QSqlQuery q(db);
        HistoryEntry last;
        ok = ok && q.exec(QStringLiteral("SELECT %1 FROM entries ORDER BY id DESC LIMIT 1")
                              .arg(TransferHistory::columnList()));
        if (ok && q.next())
            last = TransferHistory::entryOf(q);
        q.finish();
        QStringList names, marks;
        for (const HistoryColumnInfo& c : HistoryColumns()) {
            names << QLatin1String(c.name);
            marks << QStringLiteral("?");
        }
        ok = ok && q.prepare(QStringLiteral("INSERT INTO entries (%1) VALUES (%2)")
                                 .arg(names.join(", "), marks.join(", ")));
        for (HistoryEntry e : entries) {
            if (!ok)
                break;
            e.id = last.id + 1;
            e.seq = last.seq + 1;
            e.clockChange = last.timeUtc.isValid() && e.timeUtc < last.timeUtc;
            e.chain = HistoryChain::link(HistoryChain::content(e), last.chain);
            for (const HistoryColumnInfo& c : HistoryColumns())
                q.addBindValue(c.toSql(e));
            ok = q.exec();
            last = e;
        }
        ok = ok && db.commit();
        q = QSqlQuery();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

/// A history of `count` sample entries.
inline bool fill(const QString& path, int count)
{
    std::vector<HistoryEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        entries.push_back(sampleEntry(i));
    return addInOneGo(path, entries);
}

/// Overwrites everything after the first page (the header and the schema) with garbage: the
/// file still opens as a database, and every read of an entry finds it damaged.
inline bool damageBeyondTheFirstPage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() <= 4096)
        return false;
    const qint64 size = file.size();
    return file.seek(4096) && file.write(QByteArray(size - 4096, '\xA5')) == size - 4096;
}

/// Overwrites four pages in the middle of the file: a listing reads the newest entries, then
/// finds the file damaged on its way.
inline bool damageTheMiddle(const QString& path)
{
    constexpr qint64 kPage = 4096;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < 16 * kPage)
        return false;
    const qint64 middle = file.size() / kPage / 2 * kPage;
    return file.seek(middle) && file.write(QByteArray(4 * kPage, '\xA5')) == 4 * kPage;
}

/// The bytes of a file, to show that something left it alone.
inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// A connection of its own to a history file, as another program would hold one.
class RawConnection
{
  public:
    explicit RawConnection(const QString& path)
        : m_name(QStringLiteral("raw_%1").arg(reinterpret_cast<quintptr>(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        m_open = db.open();
    }
    ~RawConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool exec(const QString& sql)
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        return m_open && q.exec(sql);
    }
    QStringList columns()
    {
        const QSqlRecord record = QSqlDatabase::database(m_name, false).record("entries");
        QStringList names;
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i);
        return names;
    }

  private:
    QString m_name;
    bool m_open = false;
};

/// Holds the write lock of a history file from another thread (as another program's
/// transaction would) until release(); the file must be in WAL mode or it also keeps readers
/// out.
class LockHolder
{
  public:
    explicit LockHolder(const QString& path)
    {
        m_thread = std::thread([this, path] {
            RawConnection raw(path);
            const bool locked = raw.exec(QStringLiteral("BEGIN EXCLUSIVE"));
            {
                std::lock_guard lock(m_mutex);
                m_locked = locked;
                m_ready = true;
            }
            m_changed.notify_all();
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_release; });
            lock.unlock();
            raw.exec(QStringLiteral("COMMIT"));
        });
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_ready; });
    }
    ~LockHolder()
    {
        release();
        m_thread.join();
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    bool locked() const { return m_locked; }
    void release()
    {
        {
            std::lock_guard lock(m_mutex);
            m_release = true;
        }
        m_changed.notify_all();
    }

  private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_ready = false;
    bool m_locked = false;
    bool m_release = false;
    std::thread m_thread;
};

} // namespace historyfiles
