/*
 * Runs the transfer history against real SQLite files in a temporary folder, from opening and
 * adding to listing, counting and CSV export. Most tests first prepare a file, through the history
 * itself, a raw connection or the historyfiles helpers, then open it and compare both the results
 * and the bytes on disk. A failed call is told from an empty result by its return value, with
 * problem() and error() giving the reason. The thread running through the failure cases is that
 * only damage may move a file aside, while a busy, newer, unreadable or read-only one has to stay
 * as it was. Connections are scoped in blocks, since several checks need the file closed before
 * the next step.
 */
#include "history/transfer_history.h"

#include "support/file_faults.h"
#include "support/history_files.h"
#include "support/sqlite_driver.h"
#include "support/test_marks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using historyfiles::contents;
using historyfiles::LockHolder;
using historyfiles::RawConnection;

namespace {

// An entry as a caller hands it to add(): id and chain value are not set, and file, message and
// fileOutcome stay empty, which is why the CSV line expected below has gaps in those places. Tests
// vary the four arguments and compare the rest with a second call.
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

// Fixed and in UTC, so that the time written in the expected CSV text is the same on every machine
// and in every time zone.
const QDateTime kMorning(QDate(2026, 12, 20), QTime(8, 0), Qt::UTC);

class TransferHistoryTest : public ::testing::Test
{
  protected:
    // A fatal failure here keeps the test body from running, so a missing driver shows up as one
    // clear message instead of a failed open() in each test.
    void SetUp() override { ASSERT_TRUE(testsupport::SqliteDriverInstalled()); }
    QString path(const char* name = "history.sqlite") const
    {
        return m_dir.filePath(QLatin1String(name));
    }
    QStringList asideFiles() const
    {
        // The damaged files, without the copies of their write-ahead logs.
        QStringList files;
        // The pattern covers every database a test has put in the folder, not just history.sqlite.
        // A log moved along is named after its damaged file with "-wal" at the end, so without the
        // check below one damaged history could count twice.
        for (const QString& name : QDir(m_dir.path()).entryList({QStringLiteral("*.damaged-*")}))
            if (!name.endsWith(QStringLiteral("-wal")))
                files << name;
        return files;
    }
    QTemporaryDir m_dir;
};

// A failed listing gives the same empty vector as a listing without entries. Tests that expect a
// failure therefore look at the optional itself and not at these ids.
std::vector<qint64> idsOf(const std::optional<std::vector<HistoryEntry>>& entries)
{
    std::vector<qint64> ids;
    if (entries)
        for (const HistoryEntry& e : *entries)
            ids.push_back(e.id);
    return ids;
}

} // namespace

TEST_F(TransferHistoryTest, KeepsEveryFieldAndListsNewestFirstWithFilters)
{
    {
        // Closed at the end of the block, so everything checked afterwards comes from the file
        // through a second history and not from memory.
        TransferHistory history;
        ASSERT_TRUE(history.open(path())) << history.error().toStdString();
        // The rows get the ids 1 to 4 in this order, at 08:00, 09:00 and 10:00 on the first day
        // and 09:00 on the next. Each filter below is expected to pick its own subset of them.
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
    EXPECT_EQ(idsOf(history.list()), (std::vector<qint64>{4, 3, 2, 1}));
    HistoryFilter byType;
    byType.typeCode = 1;
    EXPECT_EQ(idsOf(history.list(byType)), (std::vector<qint64>{4, 2, 1}));
    HistoryFilter writes;
    writes.action = QStringLiteral("write");
    writes.outcome = QStringLiteral("verified");
    EXPECT_EQ(idsOf(history.list(writes)), std::vector<qint64>{3});
    HistoryFilter day;
    // The start is inclusive: entry 2 lies exactly on 09:00 and is listed. The end is 08:00 the
    // next day, which leaves out entry 4, an hour later.
    day.since = kMorning.addSecs(3600);
    day.until = kMorning.addDays(1);
    EXPECT_EQ(idsOf(history.list(day)), (std::vector<qint64>{3, 2}));
    HistoryFilter page;
    // beforeId is exclusive, so a caller can pass the last id it has listed to get the page after
    // it: before 4 with a limit of 2 gives 3 and 2.
    page.beforeId = 4;
    page.limit = 2;
    EXPECT_EQ(idsOf(history.list(page)), (std::vector<qint64>{3, 2}));
    EXPECT_EQ(history.count(byType, 100), 3);
    EXPECT_EQ(history.count({}, 2), 2); // counted no further than asked

    HistoryEntry e;
    ASSERT_EQ(history.entry(2, e), HistoryLookup::Found);
    const HistoryEntry expected = entryOf("write", 1, "failed", kMorning.addSecs(3600));
    EXPECT_EQ(e.timeUtc, expected.timeUtc);
    EXPECT_EQ(e.user, expected.user);
    EXPECT_EQ(e.host, expected.host);
    EXPECT_EQ(e.product, expected.product);
    EXPECT_EQ(e.block, expected.block);
    EXPECT_EQ(e.checksum, expected.checksum);
    EXPECT_EQ(e.changed, expected.changed);
    HistoryEntry none;
    // An id that is not there is Missing, whether beyond the last or below the first. Failed is
    // kept for a file that could not be read, as the damage tests show.
    EXPECT_EQ(history.entry(99, none), HistoryLookup::Missing);
    EXPECT_EQ(history.entry(0, none), HistoryLookup::Missing);
    // Splitting at line ends works only because no field of this entry contains one. Two parts
    // remain, the header and the entry, and an empty part after a final line end is dropped.
    const QStringList csv = TransferHistory::csv({e}).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 2);
    // The transfer's columns, then the audit trail's: no transmitter, reason or changes were
    // given; second in the chain, after the first entry's chain value.
    const QString chain = e.chain;
    EXPECT_EQ(csv.at(1), QStringLiteral("2;2026-12-20T09:00:00.000Z;anna;werkstatt;0.0.0.7;1;"
                                        "VKT-LED;WOX40;write;;failed;;0302;LED.rot_von "
                                        "RELAIS1.VerzEin;52 01 02 03;;;;0;;;;;;0;0;0;2;") +
                             chain);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(chain).hasMatch())
        << chain.toStdString();
}

// The one column table: whatever column a value goes into, it comes back from the same one, in
// the file, in the row reader and in the CSV, whose header names the file's columns in order.
TEST_F(TransferHistoryTest, EveryColumnKeepsItsOwnValueInTheFileAndTheCsv)
{
    // Each text value is "u-" followed by the name of its own column, so a value that lands in the
    // wrong place gives itself away. Were user and host swapped, the column user would hold
    // "u-host".
    HistoryEntry e;
    e.timeUtc = kMorning;
    e.user = QStringLiteral("u-user");
    e.host = QStringLiteral("u-host");
    e.version = QStringLiteral("u-version");
    e.typeCode = 7;
    e.typeName = QStringLiteral("u-type_name");
    e.product = QStringLiteral("u-product");
    e.action = QStringLiteral("u-action");
    e.file = QStringLiteral("u-file");
    e.outcome = QStringLiteral("u-outcome");
    e.message = QStringLiteral("u-message");
    e.checksum = QStringLiteral("u-checksum");
    e.changed = {QStringLiteral("u-changed")};
    e.block = QByteArray("\x01\x02", 2);
    e.fileOutcome = QStringLiteral("u-file_outcome");
    TransferHistory history;
    ASSERT_TRUE(history.open(path()));
    ASSERT_TRUE(history.add(e));
    HistoryEntry back;
    ASSERT_EQ(history.entry(e.id, back), HistoryLookup::Found);
    // The lines include the id and the chain value, so they match only if add() has also put into
    // the caller's entry what it assigned while storing it.
    EXPECT_EQ(TransferHistory::csvLine(back), TransferHistory::csvLine(e));

    const QStringList header = TransferHistory::csvHeader().split(';');
    const QStringList line = TransferHistory::csvLine(back).split(';');
    ASSERT_EQ(header.size(), line.size());
    for (qsizetype i = 0; i < header.size(); ++i) {
        SCOPED_TRACE(header.at(i).toStdString());
        // Numbers, the time, the block, the chain value and empty columns carry no such mark and
        // are passed over here; four of them are checked by name below.
        if (line.at(i).startsWith(QStringLiteral("u-"))) {
            EXPECT_EQ(line.at(i), QStringLiteral("u-") + header.at(i));
        }
    }
    EXPECT_EQ(line.at(header.indexOf("id")), QString::number(e.id));
    EXPECT_EQ(line.at(header.indexOf("type_code")), QStringLiteral("7"));
    EXPECT_EQ(line.at(header.indexOf("time_utc")), QStringLiteral("2026-12-20T08:00:00.000Z"));
    EXPECT_EQ(line.at(header.indexOf("block")), QStringLiteral("01 02"));

    RawConnection raw(path());
    QStringList columns = raw.columns();
    // Both lists are sorted because only the set of names is compared here. A column in the table
    // but not in the CSV, or the other way round, makes them differ.
    QStringList sorted = header;
    columns.sort();
    sorted.sort();
    EXPECT_EQ(columns, sorted);
}

TEST_F(TransferHistoryTest, CsvQuotesWhatWouldBreakItsLinesOrFields)
{
    HistoryEntry e = entryOf("write", 1, "failed", kMorning);
    // Holds everything that needs quoting at once: both kinds of line end, the separator and
    // quotation marks. In the line the field is wrapped in quotes and each inner quote is doubled,
    // so "1234" becomes ""1234"".
    e.message = QStringLiteral("CRC Fehler.\nErwartet: EF9E\r\nEmpfangen: \"1234\"; neu");
    // A line break alone is reason enough for the quotes.
    e.product = QStringLiteral("Zeile 1\nZeile 2");
    e.file = QStringLiteral("/tmp/a;b.kez");
    const QString line = TransferHistory::csvLine(e);
    EXPECT_TRUE(line.contains(
        QStringLiteral("\"CRC Fehler.\nErwartet: EF9E\r\nEmpfangen: \"\"1234\"\"; neu\"")))
        << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral(";\"/tmp/a;b.kez\";")));
    EXPECT_TRUE(line.contains(QStringLiteral(";\"Zeile 1\nZeile 2\";")));
    // Outside the quotes, the line has exactly the header's separators.
    int separators = 0;
    // Flipping at each quotation mark is enough to follow the quoting: a doubled quote flips twice
    // and leaves the state as it was, so the semicolon after ""1234"" still counts as part of its
    // field.
    bool quoted = false;
    for (const QChar c : line) {
        if (c == '"')
            quoted = !quoted;
        else if (c == ';' && !quoted)
            ++separators;
        // This also means that csvLine() returns its line without a line end of its own.
        EXPECT_FALSE(!quoted && (c == '\n' || c == '\r'));
    }
    EXPECT_EQ(separators, TransferHistory::csvHeader().count(';'));
}

TEST_F(TransferHistoryTest, EntriesCannotBeEditedOrDeleted)
{
    TransferHistory history;
    ASSERT_TRUE(history.open(path()));
    // There has to be a row for the statements below to touch: a row trigger, for one, has nothing
    // to fire on in an empty table, and both statements would then succeed.
    HistoryEntry e = entryOf("read", 1, "verified", kMorning);
    ASSERT_TRUE(history.add(e));
    {
        // A plain SQL connection goes round TransferHistory, so the refusal has to come from the
        // database file itself and holds for other programs too.
        RawConnection raw(path());
        EXPECT_FALSE(raw.exec(QStringLiteral("UPDATE entries SET outcome = 'failed'")));
        EXPECT_FALSE(raw.exec(QStringLiteral("DELETE FROM entries")));
    }
    HistoryEntry back;
    ASSERT_EQ(history.entry(e.id, back), HistoryLookup::Found);
    EXPECT_EQ(back.outcome, QStringLiteral("verified"));
}

TEST_F(TransferHistoryTest, OlderFilesAreMigratedAndKeepTheirEntries)
{
    // Stands for files already on users' disks, so it must not follow later changes of the table.
    // It lacks product, changed and file_outcome, which the migration has to add.
    const QString v1 = QStringLiteral(
        "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, time_utc TEXT NOT NULL, "
        "user TEXT, host TEXT, version TEXT, type_code INTEGER, type_name TEXT, action TEXT, "
        "file TEXT, block BLOB, checksum TEXT, outcome TEXT, message TEXT)");
    // Names its columns, so the same statement fits both layouts: in the second one product and
    // changed take their defaults.
    const QString row = QStringLiteral(
        "INSERT INTO entries (time_utc, user, host, version, type_code, type_name, action, "
        "file, block, checksum, outcome, message) VALUES ('2026-01-02T03:04:05.000Z', 'u', "
        "'h', '0.0.0.6', 8, 'VKT-2x Analog', 'read', '', x'52', '', 'verified', '')");
    const struct
    {
        const char* name;
        QStringList statements;
    } files[] = {
        {"v1.sqlite", {v1, row, QStringLiteral("PRAGMA user_version=1")}},
        {"v2.sqlite",
         {v1, QStringLiteral("ALTER TABLE entries ADD COLUMN product TEXT NOT NULL DEFAULT ''"),
          QStringLiteral("ALTER TABLE entries ADD COLUMN changed TEXT NOT NULL DEFAULT ''"), row,
          QStringLiteral("PRAGMA user_version=2")}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        {
            // The block closes this connection before the history opens the file, so the migration
            // finds no other connection in its way.
            RawConnection raw(path(f.name));
            for (const QString& statement : f.statements)
                ASSERT_TRUE(raw.exec(statement)) << statement.toStdString();
        }
        TransferHistory history;
        ASSERT_TRUE(history.open(path(f.name))) << history.error().toStdString();
        const std::optional<std::vector<HistoryEntry>> old = history.list();
        ASSERT_TRUE(old && old->size() == 1u) << history.error().toStdString();
        EXPECT_EQ(old->front().typeCode, 8);
        // Columns the old file did not have read as empty text, while the values it did have, such
        // as the type code and the version, come through unchanged.
        EXPECT_EQ(old->front().product, QString());
        EXPECT_EQ(old->front().fileOutcome, QString());
        EXPECT_EQ(old->front().version, QStringLiteral("0.0.0.6"));
        // Fills the columns that the migration added, to show that they can be written and read
        // back and not merely that the old row survived.
        HistoryEntry e = entryOf("read", 8, "verified", kMorning);
        e.file = QStringLiteral("/tmp/a.kez");
        e.fileOutcome = QStringLiteral("saved");
        ASSERT_TRUE(history.add(e)) << history.error().toStdString();
        HistoryEntry back;
        ASSERT_EQ(history.entry(e.id, back), HistoryLookup::Found);
        EXPECT_EQ(back.changed, e.changed);
        EXPECT_EQ(back.fileOutcome, e.fileOutcome);
        EXPECT_TRUE(history.movedAside().isEmpty());
        // The filters' indexes came with the migration.
        HistoryFilter reads;
        reads.action = QStringLiteral("read");
        EXPECT_EQ(history.count(reads, 10), 2);
    }
}

TEST_F(TransferHistoryTest, ADamagedFileIsMovedAsideWithItsJournalAndANewOneStarted)
{
    QFile damaged(path());
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    // Without the header of a SQLite database the file is recognised as damaged while it is being
    // opened, unlike the files in the next two tests, whose damage lies further in.
    damaged.write(QByteArray(4096, 'x'));
    damaged.close();
    QFile wal(path() + QStringLiteral("-wal"));
    ASSERT_TRUE(wal.open(QIODevice::WriteOnly));
    wal.write(QByteArray(100, 'w'));
    wal.close();

    TransferHistory history;
    ASSERT_TRUE(history.open(path())) << history.error().toStdString();
    ASSERT_FALSE(history.movedAside().isEmpty());
    EXPECT_TRUE(history.movedAside().startsWith(path() + QStringLiteral(".damaged-")));
    EXPECT_EQ(contents(history.movedAside()), QByteArray(4096, 'x'));
    // The log has to go along under the matching name. Left behind, it would lie beside the new
    // database under the very name SQLite uses for that database's own log.
    EXPECT_EQ(contents(history.movedAside() + QStringLiteral("-wal")), QByteArray(100, 'w'));
    HistoryEntry e = entryOf("read", 1, "verified", kMorning);
    EXPECT_TRUE(history.add(e));
    // Numbering starts again at 1, which shows that the entry went into a new file.
    EXPECT_EQ(e.id, 1);
}

// Damage below the first page shows only when entries are read: a listing says so instead of
// listing nothing, and the next entry goes into a new file, the damaged one kept aside.
TEST_F(TransferHistoryTest, DamageFoundLaterIsReportedAndTheNextEntryKept)
{
    ASSERT_TRUE(historyfiles::fill(path(), 2000));
    ASSERT_TRUE(historyfiles::damageBeyondTheFirstPage(path()));
    TransferHistory history;
    // Opening succeeds because the first page is intact. Damage deeper in the file comes to light
    // only when a read reaches it.
    ASSERT_TRUE(history.open(path())) << history.error().toStdString();
    EXPECT_FALSE(history.list());
    EXPECT_TRUE(history.error().contains(QStringLiteral("damaged")))
        << history.error().toStdString();
    EXPECT_FALSE(history.count({}, 10));
    HistoryEntry none;
    EXPECT_EQ(history.entry(5, none), HistoryLookup::Failed);
    // The callback never asks to stop, so the false can only mean that the entries could not be
    // read.
    const bool stopped = history.forEach({}, [](const HistoryEntry&) { return true; });
    EXPECT_FALSE(stopped);

    HistoryEntry e = entryOf("read", 1, "verified", kMorning);
    // Adding is what replaces the file: the damaged one is set aside, a new one is started and the
    // entry goes there, so the listing below holds this entry alone.
    ASSERT_TRUE(history.add(e)) << history.error().toStdString();
    EXPECT_EQ(asideFiles().size(), 1);
    EXPECT_EQ(idsOf(history.list()), std::vector<qint64>{e.id});
}

// Damage met half-way through a listing ends it with the error, not as if the list were done.
TEST_F(TransferHistoryTest, DamageMetWhileListingEndsTheListingWithTheError)
{
    ASSERT_TRUE(historyfiles::fill(path(), 2000));
    ASSERT_TRUE(historyfiles::damageTheMiddle(path()));
    TransferHistory history;
    ASSERT_TRUE(history.open(path())) << history.error().toStdString();
    int rows = 0;
    // The rows before the damage have already been handed to the callback when the error comes. A
    // caller must therefore check the result and must not take the rows it received for the whole
    // history.
    EXPECT_FALSE(history.forEach({}, [&rows](const HistoryEntry&) {
        ++rows;
        return true;
    }));
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 2000);
    EXPECT_TRUE(history.error().contains(QStringLiteral("damaged")))
        << history.error().toStdString();
    // list() gives back nothing at all in this case, not the part it had read so far.
    EXPECT_FALSE(history.list());
    // Reading alone leaves the damaged file in its place; in the test above it was add() that
    // moved it.
    EXPECT_TRUE(asideFiles().isEmpty());
}

TEST_F(TransferHistoryTest, ABusyFileIsWaitedForAndNeverTakenForDamage)
{
    TransferHistory history;
    ASSERT_TRUE(history.open(path()));
    HistoryEntry first = entryOf("read", 1, "verified", kMorning);
    ASSERT_TRUE(history.add(first));

    // Held for a moment: the entry waits for it and lands.
    {
        LockHolder lock(path());
        ASSERT_TRUE(lock.locked());
        // The thread uses the lock by reference, so it has to be joined before the block ends and
        // the lock is destroyed.
        std::thread release([&lock] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            lock.release();
        });
        HistoryEntry e = entryOf("write", 1, "verified", kMorning);
        // Deliberately not an ASSERT: that would return from the test before join(), and
        // destroying a thread that is still joinable ends the whole process. The call also relies
        // on a default busy time-out longer than the 300 ms for which the lock is held.
        EXPECT_TRUE(history.add(e)) << history.error().toStdString();
        release.join();
    }
    // Held beyond the busy time-out: a clear error, the file as it was.
    {
        LockHolder lock(path());
        ASSERT_TRUE(lock.locked());
        // A listing reads beside the writer's lock (WAL).
        EXPECT_EQ(idsOf(history.list()), (std::vector<qint64>{2, 1}));
        // Shortened only now, so that the entry above had the default time to wait and this one
        // gives up quickly. It takes effect on a history that is already open.
        history.setBusyTimeout(200);
        HistoryEntry e = entryOf("write", 1, "verified", kMorning);
        EXPECT_FALSE(history.add(e));
        EXPECT_EQ(history.problem(), HistoryProblem::Busy);
        EXPECT_TRUE(history.error().contains(QStringLiteral("in use by another program")))
            << history.error().toStdString();
    }
    EXPECT_TRUE(asideFiles().isEmpty());
    // The refused entry has left nothing behind: the same two ids as before, and no file moved
    // aside.
    EXPECT_EQ(idsOf(history.list()), (std::vector<qint64>{2, 1}));
}

TEST_F(TransferHistoryTest, ABusyFileAtOpenIsNotMovedAside)
{
    // A file of another journal mode (as an older program left it), locked by another program:
    // even its first read has to wait.
    {
        RawConnection raw(path());
        ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TABLE t (x)")));
    }
    const QByteArray before = contents(path());
    RawConnection other(path());
    // Outside WAL mode an exclusive transaction keeps readers out as well, so open() is already
    // stopped at its first look into the file. In the test above, a listing could still read
    // beside the lock.
    ASSERT_TRUE(other.exec(QStringLiteral("BEGIN EXCLUSIVE")));
    TransferHistory history;
    // Set before open(), so it has to be kept for the connection that is yet to be made.
    history.setBusyTimeout(200);
    EXPECT_FALSE(history.open(path()));
    EXPECT_EQ(history.problem(), HistoryProblem::Busy);
    EXPECT_TRUE(history.error().contains(QStringLiteral("in use by another program")));
    EXPECT_TRUE(history.movedAside().isEmpty());
    EXPECT_TRUE(asideFiles().isEmpty());
    ASSERT_TRUE(other.exec(QStringLiteral("ROLLBACK")));
    // The attempt to open must not have changed the file, neither its journal mode nor its tables.
    // The bytes are compared once the other connection has let go of its lock.
    EXPECT_EQ(contents(path()), before);
    // Free again: the next entry opens it and lands.
    HistoryEntry e = entryOf("read", 1, "verified", kMorning);
    // No second open() is needed: the history remembers the path of the failed attempt and tries
    // it again when an entry is added.
    EXPECT_TRUE(history.add(e)) << history.error().toStdString();
    EXPECT_TRUE(history.isOpen());
}

TEST_F(TransferHistoryTest, NewerUnreadableAndReadOnlyFilesAreNamedAndLeftAlone)
{
    // One history goes through all the files in turn, so each open() also has to replace the path
    // and the problem left by the one before.
    TransferHistory history;
    // Written by a newer program.
    {
        RawConnection raw(path("newer.sqlite"));
        ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TABLE entries (id INTEGER PRIMARY KEY)")));
        ASSERT_TRUE(raw.exec(QStringLiteral("PRAGMA user_version=99")));
    }
    const QByteArray newer = contents(path("newer.sqlite"));
    EXPECT_FALSE(history.open(path("newer.sqlite")));
    EXPECT_EQ(history.problem(), HistoryProblem::Newer);
    EXPECT_TRUE(history.error().contains(QStringLiteral("written by a newer program")))
        << history.error().toStdString();
    EXPECT_EQ(contents(path("newer.sqlite")), newer);
    HistoryEntry e = entryOf("read", 1, "verified", kMorning);
    // After this failure add() must not start a new file in place of the newer one, as it does for
    // a damaged one. The entry is refused and the listing fails too.
    EXPECT_FALSE(history.add(e));
    EXPECT_FALSE(history.list());

    // A folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(path("folder.sqlite")));
    EXPECT_FALSE(history.open(path("folder.sqlite")));
    EXPECT_EQ(history.problem(), HistoryProblem::Unreadable);
    EXPECT_TRUE(history.error().contains(QStringLiteral("cannot be opened")));
#ifndef Q_OS_WIN
    // Not this user's to read (root reads everything).
    ASSERT_TRUE(historyfiles::fill(path("private.sqlite"), 3));
    // Read before the permissions are taken away, as afterwards the test itself could not read the
    // file. They are given back below for the second comparison.
    const QByteArray private_ = contents(path("private.sqlite"));
    chmod(QFile::encodeName(path("private.sqlite")).constData(), 0);
    if (geteuid() != 0) {
        EXPECT_FALSE(history.open(path("private.sqlite")));
        EXPECT_EQ(history.problem(), HistoryProblem::Unreadable);
        EXPECT_TRUE(history.error().contains(QStringLiteral("cannot be opened: ")));
        // Matches the word with a capital or a small first letter.
        EXPECT_TRUE(history.error().contains(QStringLiteral("ermission"))) // the system's reason
            << history.error().toStdString();
    }
    chmod(QFile::encodeName(path("private.sqlite")).constData(), 0600);
    EXPECT_EQ(contents(path("private.sqlite")), private_);

    // A folder this user may not write in (made immutable for root): the journal files cannot
    // be made beside the file, which is named and left as it was.
    ASSERT_TRUE(historyfiles::fill(path("shared.sqlite"), 3));
    const QByteArray shared = contents(path("shared.sqlite"));
    {
        ReadOnlyFolder locked(m_dir.path());
        // Where the folder could not be locked the checks are left out. The lock lasts to the end
        // of the block, and the file is compared after that.
        if (locked.active()) {
            // Root meets the folder as immutable (the file cannot be opened), a user as one
            // without write permission (the file cannot be written); the folder is named.
            EXPECT_FALSE(history.open(path("shared.sqlite")));
            EXPECT_TRUE(history.problem() == HistoryProblem::Unreadable ||
                        history.problem() == HistoryProblem::ReadOnly);
            EXPECT_TRUE(history.error().contains(
                QStringLiteral("its folder %1 cannot be written").arg(m_dir.path())))
                << history.error().toStdString();
            EXPECT_FALSE(history.add(e));
        }
    }
    EXPECT_EQ(contents(path("shared.sqlite")), shared);

    // A file this user may read but not write: listed, and an entry refused with the reason.
    {
        // Here only the file is locked and its folder stays writable, so the journal files can be
        // made and reading works. That is why open() succeeds this time and the problem appears
        // only with add().
        ReadOnlyFile locked(path("shared.sqlite"));
        if (locked.active()) {
            ASSERT_TRUE(history.open(path("shared.sqlite"))) << history.error().toStdString();
            EXPECT_EQ(idsOf(history.list()), (std::vector<qint64>{3, 2, 1}));
            EXPECT_FALSE(history.add(e));
            EXPECT_EQ(history.problem(), HistoryProblem::ReadOnly);
            EXPECT_TRUE(history.error().contains(QStringLiteral("cannot be written")))
                << history.error().toStdString();
        }
    }
    EXPECT_EQ(contents(path("shared.sqlite")), shared);
#endif
    EXPECT_TRUE(asideFiles().isEmpty());
}
KONFIG_FILE_FAULT(TransferHistoryTest, NewerUnreadableAndReadOnlyFilesAreNamedAndLeftAlone);

TEST_F(TransferHistoryTest, ItsFolderIsMadeForTheUserAlone)
{
    // None of the three folders exists yet. The parents made on the way need the same restriction
    // as the last one, hence the check of each level below.
    const QString file = m_dir.filePath(QStringLiteral("new/KEZ/Konfigsoftware/history.sqlite"));
    TransferHistory history;
    ASSERT_TRUE(history.open(file)) << history.error().toStdString();
#ifndef Q_OS_WIN
    for (const char* folder : {"new", "new/KEZ", "new/KEZ/Konfigsoftware"}) {
        SCOPED_TRACE(folder);
        struct stat info = {};
        ASSERT_EQ(stat(QFile::encodeName(m_dir.filePath(QLatin1String(folder))).constData(), &info),
                  0);
        // The mask removes the bits for the file type and leaves the permissions: everything for
        // the owner, nothing for group or others.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }
#endif
}

// The history moved into the user's own data folder: the first open there starts from a copy of
// the file the earlier version kept under KEZ/Konfigsoftware, which is left as it was.
TEST_F(TransferHistoryTest, TheFirstOpenInItsNewFolderStartsFromTheEarlierFile)
{
    if (TransferHistory::earlierDefaultPath().isEmpty())
        GTEST_SKIP() << "the history never moved on this system";
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Points the default paths into the test's folder, so that the user's real history is neither
    // read nor written. The paths have to be asked for again afterwards, as they depend on this
    // variable.
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
    const QString earlier = TransferHistory::earlierDefaultPath();
    // Stops the test before it writes anything if the redirection has not taken effect.
    ASSERT_TRUE(earlier.startsWith(m_dir.path()));
    ASSERT_NE(earlier, TransferHistory::defaultPath());
    {
        TransferHistory old;
        ASSERT_TRUE(old.open(earlier)) << old.error().toStdString();
        HistoryEntry e = entryOf("read", 9, "verified", kMorning);
        ASSERT_TRUE(old.add(e));
    }
    const QByteArray earlierBytes = contents(earlier);

    // Opens the default file and closes it again on return, so each call goes through the start of
    // the program anew: the first finds no file there, the second finds the adopted copy.
    const auto entries = [] {
        TransferHistory history;
        EXPECT_TRUE(history.open(TransferHistory::defaultPath())) << history.error().toStdString();
        return history.list(HistoryFilter{});
    };
    const auto adopted = entries();
    ASSERT_TRUE(adopted.has_value());
    ASSERT_EQ(adopted->size(), 1u);
    EXPECT_EQ(adopted->front().action, QStringLiteral("read"));
    EXPECT_EQ(contents(earlier), earlierBytes);

    // Once the new file is there, the earlier one is never read again.
    {
        TransferHistory old;
        ASSERT_TRUE(old.open(earlier));
        // This entry exists only in the earlier file. Were that file copied or merged once more,
        // the second listing would show two entries instead of one.
        HistoryEntry e = entryOf("write", 9, "verified", kMorning.addSecs(60));
        ASSERT_TRUE(old.add(e));
    }
    const auto later = entries();
    ASSERT_TRUE(later.has_value());
    EXPECT_EQ(later->size(), 1u);
    // No intermediate copy may remain beside the new file once the history has been taken over.
    EXPECT_TRUE(QDir(QFileInfo(TransferHistory::defaultPath()).path())
                    .entryList({QStringLiteral("*.adopting-*")})
                    .isEmpty());
    qputenv("XDG_DATA_HOME", saved);
}

TEST(TransferHistoryDriver, WithoutItTheFileIsNamedNotMovedAside)
{
    // No fixture: it would load the driver before the test can hide it.
    QTemporaryDir dir;
    const auto path = [&dir] { return dir.filePath(QStringLiteral("history.sqlite")); };
    // A process of its own (the test runs again in it): a driver once loaded stays loaded.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The literal ends before its NUL, so the 16th byte of the header is appended by hand and 4080
    // more fill the page. The file thus begins as a SQLite database does and cannot be turned down
    // for a wrong header.
    QByteArray header("SQLite format 3");
    header.append('\0');
    header.append(QByteArray(4096 - header.size(), '\0'));
    const auto openWithoutDriver = [&] {
        // Replaces the whole list of plugin folders with one that does not exist, so Qt finds no
        // SQL driver to load.
        QCoreApplication::setLibraryPaths({dir.filePath(QStringLiteral("no-plugins"))});
        QFile file(path());
        // A code of its own for a failed preparation: 1 means that the history behaved wrongly, 3
        // that it was not even tried.
        if (!file.open(QIODevice::WriteOnly) || file.write(header) != header.size())
            std::exit(3);
        file.close();
        TransferHistory history;
        const bool opened = history.open(path());
        // EXPECT_EXIT compares its pattern with what the child process writes to stderr, so the
        // error has to be printed there to be checked at all.
        std::fprintf(stderr, "%s\n", qPrintable(history.error()));
        // Exactly one file in the folder means that neither a journal nor a renamed copy was made
        // beside it.
        const bool untouched = QFileInfo::exists(path()) && history.movedAside().isEmpty() &&
                               QDir(dir.path()).entryList(QDir::Files).size() == 1;
        std::exit(!opened && untouched ? 0 : 1);
    };
    EXPECT_EXIT(openWithoutDriver(), ::testing::ExitedWithCode(0),
                "SQLite driver .* not installed");
}
