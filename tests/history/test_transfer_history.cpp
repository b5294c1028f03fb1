#include "history/transfer_history.h"

#include "support/sqlite_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

HistoryEntry entryOf(const char* action, int type, const char* outcome, const QDateTime& time)
{
    HistoryEntry e;
    e.timeUtc = time;
    e.user = QStringLiteral("anna");
    e.host = QStringLiteral("werkstatt");
    e.version = QStringLiteral("0.0.0.7");
    e.typeCode = type;
    e.typeName = QStringLiteral("VKT-LED");
    e.product = QStringLiteral("WOX40");
    e.action = QLatin1String(action);
    e.block = QByteArray::fromHex("52010203");
    e.checksum = QStringLiteral("0302");
    e.outcome = QLatin1String(outcome);
    e.changed = {QStringLiteral("LED.rot_von"), QStringLiteral("RELAIS1.VerzEin")};
    return e;
}

const QDateTime kMorning(QDate(2026, 12, 20), QTime(8, 0), Qt::UTC);

class TransferHistoryTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(testsupport::SqliteDriverInstalled()); }
    QString path(const char* name = "history.sqlite") const
    {
        return m_dir.filePath(QLatin1String(name));
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(TransferHistoryTest, KeepsEveryFieldAndListsNewestFirstWithFilters)
{
    {
        TransferHistory history;
        ASSERT_TRUE(history.open(path())) << history.error().toStdString();
        const struct
        {
            const char* action;
            int type;
            const char* outcome;
            int hours;
        } rows[] = {{"read", 1, "verified", 0},
                    {"write", 1, "failed", 1},
                    {"write", 9, "verified", 2},
                    {"output-test", 1, "timed-out", 25}};
        for (const auto& r : rows) {
            HistoryEntry e = entryOf(r.action, r.type, r.outcome, kMorning.addSecs(r.hours * 3600));
            ASSERT_TRUE(history.add(e)) << history.error().toStdString();
            EXPECT_GT(e.id, 0);
        }
    }
    TransferHistory history;
    ASSERT_TRUE(history.open(path()));
    const auto ids = [&](const HistoryFilter& f) {
        std::vector<qint64> list;
        for (const HistoryEntry& e : history.list(f))
            list.push_back(e.id);
        return list;
    };
    EXPECT_EQ(ids({}), (std::vector<qint64>{4, 3, 2, 1}));
    HistoryFilter byType;
    byType.typeCode = 1;
    EXPECT_EQ(ids(byType), (std::vector<qint64>{4, 2, 1}));
    HistoryFilter writes;
    writes.action = QStringLiteral("write");
    writes.outcome = QStringLiteral("verified");
    EXPECT_EQ(ids(writes), std::vector<qint64>{3});
    HistoryFilter day;
    day.since = kMorning.addSecs(3600);
    day.until = kMorning.addDays(1);
    EXPECT_EQ(ids(day), (std::vector<qint64>{3, 2}));

    const std::optional<HistoryEntry> e = history.entry(2);
    ASSERT_TRUE(e);
    const HistoryEntry expected = entryOf("write", 1, "failed", kMorning.addSecs(3600));
    EXPECT_EQ(e->timeUtc, expected.timeUtc);
    EXPECT_EQ(e->user, expected.user);
    EXPECT_EQ(e->host, expected.host);
    EXPECT_EQ(e->product, expected.product);
    EXPECT_EQ(e->block, expected.block);
    EXPECT_EQ(e->checksum, expected.checksum);
    EXPECT_EQ(e->changed, expected.changed);
    EXPECT_FALSE(history.entry(99));
    const QStringList csv = TransferHistory::csv({*e}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 2);
    EXPECT_EQ(csv.at(1), QStringLiteral("2;2026-12-20T09:00:00.000Z;anna;werkstatt;0.0.0.7;1;"
                                        "VKT-LED;WOX40;write;;failed;;0302;LED.rot_von "
                                        "RELAIS1.VerzEin;52 01 02 03"));
}

TEST_F(TransferHistoryTest, EntriesCannotBeEditedOrDeleted)
{
    TransferHistory history;
    ASSERT_TRUE(history.open(path()));
    HistoryEntry e = entryOf("read", 1, "verified", kMorning);
    ASSERT_TRUE(history.add(e));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
    {
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        EXPECT_FALSE(q.exec(QStringLiteral("UPDATE entries SET outcome = 'failed'")));
        EXPECT_FALSE(q.exec(QStringLiteral("DELETE FROM entries")));
        db.close();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    EXPECT_EQ(history.entry(e.id)->outcome, QStringLiteral("verified"));
}

TEST_F(TransferHistoryTest, AVersionOneFileIsMigratedAndKeepsItsEntries)
{
    {
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(path());
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(
            q.exec(QStringLiteral("CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, "
                                  "time_utc TEXT NOT NULL, user TEXT, host TEXT, version TEXT, "
                                  "type_code INTEGER, type_name TEXT, action TEXT, file TEXT, "
                                  "block BLOB, checksum TEXT, outcome TEXT, message TEXT)")));
        ASSERT_TRUE(q.exec(QStringLiteral(
            "INSERT INTO entries (time_utc, user, host, version, type_code, type_name, action, "
            "file, block, checksum, outcome, message) VALUES ('2026-01-02T03:04:05.000Z', 'u', "
            "'h', '0.0.0.6', 8, 'VKT-2x Analog', 'read', '', x'52', '', 'verified', '')")));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA user_version=1")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    TransferHistory history;
    ASSERT_TRUE(history.open(path())) << history.error().toStdString();
    const std::vector<HistoryEntry> old = history.list();
    ASSERT_EQ(old.size(), 1u);
    EXPECT_EQ(old.front().typeCode, 8);
    EXPECT_EQ(old.front().product, QString());
    EXPECT_EQ(old.front().version, QStringLiteral("0.0.0.6"));
    HistoryEntry e = entryOf("write", 8, "verified", kMorning);
    ASSERT_TRUE(history.add(e));
    EXPECT_EQ(history.entry(e.id)->changed, e.changed);
    EXPECT_TRUE(history.movedAside().isEmpty());
}

TEST_F(TransferHistoryTest, ADamagedFileIsMovedAsideAndANewOneStarted)
{
    QFile damaged(path());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();

    TransferHistory history;
    ASSERT_TRUE(history.open(path())) << history.error().toStdString();
    ASSERT_FALSE(history.movedAside().isEmpty());
    EXPECT_TRUE(history.movedAside().startsWith(path() + QStringLiteral(".damaged-")));
    QFile kept(history.movedAside());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(4096, 'x'));
    HistoryEntry e = entryOf("read", 1, "verified", kMorning);
    EXPECT_TRUE(history.add(e));
}

TEST_F(TransferHistoryTest, AFileThatCannotBeWrittenSaysWhy)
{
    TransferHistory history;
    // A folder where the file should be: neither opened nor moved aside.
    ASSERT_TRUE(QDir().mkpath(path()));
    EXPECT_FALSE(history.open(path()));
    EXPECT_FALSE(history.error().isEmpty());
    HistoryEntry e = entryOf("read", 1, "verified", kMorning);
    EXPECT_FALSE(history.add(e));
    EXPECT_TRUE(history.list().empty());
}

TEST(TransferHistoryDriver, WithoutItTheFileIsNamedNotMovedAside)
{
    // No fixture: it would load the driver before the test can hide it.
    QTemporaryDir dir;
    const auto path = [&dir] { return dir.filePath(QStringLiteral("history.sqlite")); };
    // A process of its own (the test runs again in it): a driver once loaded stays loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QByteArray header("SQLite format 3");
    header.append('\0');
    header.append(QByteArray(4096 - header.size(), '\0'));
    const auto openWithoutDriver = [&] {
        QCoreApplication::setLibraryPaths({dir.filePath(QStringLiteral("no-plugins"))});
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
            std::exit(3);
        file.close();
        TransferHistory history;
        const bool opened = history.open(path());
        std::fprintf(stderr, "%s\n", qPrintable(history.error()));
        const bool untouched = QFileInfo::exists(path()) && history.movedAside().isEmpty() &&
                               QDir(dir.path()).entryList(QDir::Files).size() == 1;
        std::exit(!opened && untouched ? 0 : 1);
    };
    EXPECT_EXIT(openWithoutDriver(), ::testing::ExitedWithCode(0),
                "SQLite driver .* not installed");
}
