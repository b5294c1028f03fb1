/*
 * Checks that the transfer history, an SQLite file whose entries are linked by chain values,
 * reveals edits made outside the program. The tests write entries through TransferHistory, close
 * it, change the file with plain SQL and then let VerifyHistoryChain() judge it from a newly
 * opened history. Because a chain can be computed anew over edited entries, two further tests
 * compare it with something kept apart: a head noted earlier and a separate head file. The
 * remaining ones cover clocks set back and a history from before entries were chained.
 */
#include "history/history_chain.h"
#include "history/history_verify.h"
#include "history/transfer_history.h"

#include "support/history_files.h"
#include "support/sqlite_driver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using historyfiles::RawConnection;

namespace {

// A fixed time in UTC keeps the expected time texts the same on any machine and in any time zone.
const QDateTime kMorning(QDate(2026, 12, 20), QTime(8, 0), Qt::UTC);

// Entries differ in time, action and outcome alone, so a test can tell exactly which field it
// changed. Minute 4, for example, gives 08:04 UTC.
HistoryEntry entryAt(int minute, const char* action, const char* outcome)
{
    HistoryEntry e;
    e.timeUtc = kMorning.addSecs(minute * 60LL);
    e.user = QStringLiteral("anna");
    e.host = QStringLiteral("werkstatt");
    e.version = QStringLiteral("0.0.0.7");
    e.typeCode = 9;
    e.typeName = QStringLiteral("VKT-Temp");
    e.action = QLatin1String(action);
    e.outcome = QLatin1String(outcome);
    e.checksum = QStringLiteral("2A28");
    e.block = QByteArray::fromHex("5701020304");
    e.serial = QStringLiteral("SIM0001");
    e.reasonKind = QStringLiteral("maintenance");
    e.reason = QStringLiteral("Sensor getauscht");
    return e;
}

// What someone with the file and sqlite3 does: the triggers go first, then the edit.
const QStringList kDropTriggers = {QStringLiteral("DROP TRIGGER entries_no_update"),
                                   QStringLiteral("DROP TRIGGER entries_no_delete")};

// Holds the path of one history file in a folder of its own. No connection is kept in the fixture:
// each helper opens what it needs and closes it on return, so changes from one side are on disk
// before the other side reads.
class HistoryChainTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Without the SQLite driver each open would fail for a reason that has nothing to do with
        // the chain.
        ASSERT_TRUE(testsupport::SqliteDriverInstalled());
        m_path = m_dir.filePath(QStringLiteral("history.sqlite"));
    }
    /// Five entries, the third a failed write.
    void addFive(TransferHistory& history)
    {
        ASSERT_TRUE(history.open(m_path)) << history.error().toStdString();
        const char* actions[] = {"read", "write", "write", "trim-write", "read"};
        for (int i = 0; i < 5; ++i) {
            // The failed write at index 2 becomes entry 3, whose outcome the tampering tests turn
            // into "verified".
            HistoryEntry e = entryAt(i, actions[i], i == 2 ? "failed" : "verified");
            ASSERT_TRUE(history.add(e)) << history.error().toStdString();
            // add() fills in the id and the place in the chain. Both run from 1 to 5, which needs
            // a history that was empty before.
            EXPECT_EQ(e.id, i + 1);
            EXPECT_EQ(e.seq, i + 1);
        }
    }
    void tamper(const QStringList& statements)
    {
        RawConnection raw(m_path);
        // DROP TRIGGER without IF EXISTS fails when the trigger is not there, so this also shows
        // that the store had both in place.
        for (const QString& s : kDropTriggers + statements)
            ASSERT_TRUE(raw.exec(s)) << s.toStdString();
    }
    ChainCheck verify(const QString& head = {}, const QString& headFile = {})
    {
        // A new object each time makes the check work on what the file holds and not on anything
        // remembered from writing. EXPECT is used because ASSERT cannot leave a function that
        // returns a value.
        TransferHistory history;
        EXPECT_TRUE(history.open(m_path)) << history.error().toStdString();
        return VerifyHistoryChain(history, head, headFile);
    }

    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

// Baseline for the tests below: an untouched file is intact, and the head named by the check is
// the one the store itself reports.
TEST_F(HistoryChainTest, AWholeChainIsIntactAndNamesItsHead)
{
    TransferHistory history;
    addFive(history);
    const std::optional<HistoryHead> head = history.head();
    ASSERT_TRUE(head);
    EXPECT_EQ(head->id, 5);
    EXPECT_EQ(head->seq, 5);
    EXPECT_EQ(head->chain.size(), 64);

    const ChainCheck check = verify();
    EXPECT_EQ(check.verdict, ChainCheck::Verdict::Intact);
    EXPECT_EQ(check.entries, 5);
    EXPECT_EQ(check.head.chain, head->chain);
    EXPECT_EQ(ChainCheckText(check),
              QStringLiteral("5 entries, chain intact, head ") + head->chain);
}

// Each way of editing the file behind the program's back is found, at the first entry it
// touches, and named for what happened.
TEST_F(HistoryChainTest, EveryKindOfTamperingIsFoundAndNamed)
{
    // Each case is one edit with the verdict, the entry blamed and part of the text. For an edit
    // or insertion that is the row itself; for a deletion it is the first row after the gap, so
    // removing entry 3 is reported at 4 with places 3 to 3 missing. The copied row keeps the place
    // and chain value of entry 2, so a valid chain value is not enough to pass. The swap of ids 2
    // and 4 goes through 100 because ids must be unique.
    const struct
    {
        const char* what;
        QStringList statements;
        ChainCheck::Verdict verdict;
        qint64 at;
        const char* text;
    } cases[] = {
        {"an updated field",
         {QStringLiteral("UPDATE entries SET outcome = 'verified' WHERE id = 3")},
         ChainCheck::Verdict::Changed,
         3,
         "entry 3 was changed after it was recorded"},
        {"an updated reason",
         {QStringLiteral("UPDATE entries SET reason = 'Routine' WHERE id = 5")},
         ChainCheck::Verdict::Changed,
         5,
         "entry 5 was changed after it was recorded"},
        {"a deleted row",
         {QStringLiteral("DELETE FROM entries WHERE id = 3")},
         ChainCheck::Verdict::Removed,
         4,
         "entries were removed before entry 4: places 3 to 3 of the chain are missing"},
        {"two deleted rows",
         {QStringLiteral("DELETE FROM entries WHERE id IN (2, 3)")},
         ChainCheck::Verdict::Removed,
         4,
         "places 2 to 3 of the chain are missing"},
        {"an inserted row",
         {QStringLiteral("INSERT INTO entries (time_utc, user, action, outcome) VALUES "
                         "('2026-12-20T08:02:30.000Z', 'anna', 'write', 'verified')")},
         ChainCheck::Verdict::Inserted,
         6,
         "entry 6 was inserted"},
        {"an inserted copy of a chained row",
         {QStringLiteral("INSERT INTO entries SELECT 6, time_utc, user, host, version, "
                         "type_code, type_name, product, action, file, outcome, message, "
                         "checksum, changed, block, file_outcome, serial, device_path, "
                         "transmitter, device_checksums, reason_kind, reason, display_name, "
                         "changes, source_entry, clock_change, before_audit, seq, chain "
                         "FROM entries WHERE id = 2")},
         ChainCheck::Verdict::Inserted,
         6,
         "entry 6 was inserted"},
        {"a reordered id",
         {QStringLiteral("UPDATE entries SET id = 100 WHERE id = 2"),
          QStringLiteral("UPDATE entries SET id = 2 WHERE id = 4"),
          QStringLiteral("UPDATE entries SET id = 4 WHERE id = 100")},
         ChainCheck::Verdict::Reordered,
         2,
         "entry 2 stands out of its place"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting with a new file lets ids begin at 1 again, as addFive() expects, and brings
        // back the triggers that tamper() drops.
        QFile::remove(m_path);
        {
            TransferHistory history;
            addFive(history);
        }
        // Shows the file whole before the edit, so the verdict after it can come from the edit
        // alone.
        ASSERT_EQ(verify().verdict, ChainCheck::Verdict::Intact);
        tamper(c.statements);
        const ChainCheck check = verify();
        EXPECT_EQ(check.verdict, c.verdict);
        EXPECT_EQ(check.at, c.at);
        EXPECT_FALSE(check.intact());
        EXPECT_TRUE(ChainCheckText(check).contains(QLatin1String(c.text)))
            << ChainCheckText(check).toStdString();
    }
}

// A chain computed anew over an edited file is whole in itself; the head printed before the
// edit is what shows it.
TEST_F(HistoryChainTest, AHeadPrintedEarlierShowsARewrittenChain)
{
    QString printed;
    {
        TransferHistory history;
        addFive(history);
        // Kept outside the history, like a printout would be; the later steps compare against this
        // copy.
        printed = history.head()->chain;
    }
    EXPECT_EQ(verify(printed).verdict, ChainCheck::Verdict::Intact);
    // The first digits are enough, in either case.
    const ChainCheck shortHead = verify(printed.left(16).toUpper());
    // The first 16 of the 64 characters, in upper case, must find the same entry as the full
    // value.
    EXPECT_EQ(shortHead.verdict, ChainCheck::Verdict::Intact);
    EXPECT_EQ(shortHead.headId, 5);
    EXPECT_TRUE(ChainCheckText(shortHead).contains(QStringLiteral("is entry 5")));

    // Entry 3 edited, and every chain value from it on computed again as the store does.
    tamper({QStringLiteral("UPDATE entries SET outcome = 'verified' WHERE id = 3")});
    {
        // Entry id sits at index id - 1. The entries are read after the edit, so number 3 already
        // carries the changed outcome.
        std::vector<HistoryEntry> entries(5);
        {
            TransferHistory reader;
            ASSERT_TRUE(reader.open(m_path));
            for (int id = 1; id <= 5; ++id)
                ASSERT_EQ(reader.entry(id, entries[id - 1]), HistoryLookup::Found);
        }
        RawConnection raw(m_path);
        // The first entry has no predecessor and is linked to an empty string; each later one is
        // linked to the value before it.
        QString previous;
        for (int id = 1; id <= 5; ++id) {
            const QString chain =
                HistoryChain::link(HistoryChain::content(entries[id - 1]), previous);
            ASSERT_TRUE(raw.exec(QStringLiteral("UPDATE entries SET chain = '%1' WHERE id = %2")
                                     .arg(chain)
                                     .arg(id)));
            // Entries 1 and 2 come out as they were. From 3 on each value differs, because the
            // changed content of 3 runs on through the links to 4 and 5.
            previous = chain;
        }
    }
    // Taken by itself the rewritten chain cannot be told from a real one. Only the earlier head,
    // which no longer occurs in it, gives the rewrite away.
    EXPECT_EQ(verify().verdict, ChainCheck::Verdict::Intact);
    const ChainCheck check = verify(printed);
    EXPECT_EQ(check.verdict, ChainCheck::Verdict::HeadUnknown);
    EXPECT_TRUE(ChainCheckText(check).contains(QStringLiteral("the given head is not in it")));
}

// Uses a file beside the history that gets one line for each entry added. It shows what the chain
// alone cannot: that entries are missing at its end.
TEST_F(HistoryChainTest, TheHeadFileShowsARewriteAndRemovedNewestEntries)
{
    const QString headFile = m_dir.filePath(QStringLiteral("elsewhere/heads.txt"));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("elsewhere")));
    {
        TransferHistory history;
        // Set before the first entry is added, so the file has a line for each of the five.
        history.setHeadFile(headFile);
        addFive(history);
        // Trouble with the head file is reported apart from add(), which is why it is asked for
        // here as well.
        EXPECT_TRUE(history.headFileError().isEmpty()) << history.headFileError().toStdString();
    }
    QFile file(headFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    file.close();
    // Splitting five lines that each end in a line feed gives a sixth, empty part.
    ASSERT_EQ(lines.size(), 6); // five lines and the last line feed
    // "time seq chain id"
    const QList<QByteArray> newest = lines.at(4).split(' ');
    ASSERT_EQ(newest.size(), 4);
    // Index 4 is the fifth entry, written for minute 4 after 08:00. Its place and its id are both
    // 5, as nothing has been removed yet.
    EXPECT_EQ(newest.at(0), "2026-12-20T08:04:00.000Z");
    EXPECT_EQ(newest.at(1), "5");
    EXPECT_EQ(newest.at(3), "5");
    EXPECT_EQ(verify({}, headFile).verdict, ChainCheck::Verdict::Intact);

    // The newest entry removed: the chain that is left is whole, the head file is longer.
    tamper({QStringLiteral("DELETE FROM entries WHERE id = 5")});
    // Places 1 to 4 still link up without a gap, so the verdict rests on the line for place 5 in
    // the head file.
    const ChainCheck check = verify({}, headFile);
    EXPECT_EQ(check.verdict, ChainCheck::Verdict::Truncated);
    EXPECT_EQ(ChainCheckText(check),
              QStringLiteral("the head file names place 5 of the chain, but the history ends at "
                             "place 4: its newest entries were removed"));
}

TEST_F(HistoryChainTest, AnEntryOlderThanItsPredecessorIsFlaggedAsAClockChange)
{
    {
        TransferHistory history;
        ASSERT_TRUE(history.open(m_path));
        // Minute 5 follows minute 20 and is flagged. Minute 30 is not: it is later than the entry
        // just before it.
        const int minutes[] = {10, 20, 5, 30};
        std::vector<bool> flags;
        for (const int minute : minutes) {
            HistoryEntry e = entryAt(minute, "read", "verified");
            ASSERT_TRUE(history.add(e));
            HistoryEntry back;
            // Read back from the store, so that the flag checked is the one recorded.
            ASSERT_EQ(history.entry(e.id, back), HistoryLookup::Found);
            flags.push_back(back.clockChange);
        }
        EXPECT_EQ(flags, (std::vector<bool>{false, false, true, false}));
    }
    const ChainCheck check = verify();
    // A clock set back is counted and mentioned but does not break the chain, since it can happen
    // without anyone editing the file.
    EXPECT_EQ(check.verdict, ChainCheck::Verdict::Intact);
    EXPECT_EQ(check.clockChanges, 1);
    EXPECT_TRUE(ChainCheckText(check).contains(QStringLiteral("1 entries with a clock set back")));
    // The flag is part of what is chained: clearing it is an edit like any other.
    tamper({QStringLiteral("UPDATE entries SET clock_change = 0 WHERE id = 3")});
    const ChainCheck cleared = verify();
    EXPECT_EQ(cleared.verdict, ChainCheck::Verdict::Changed);
    EXPECT_EQ(cleared.at, 3);
}

// A history from before the audit trail: its entries are chained once, as they stand, and
// marked; the file stays closed to edits afterwards.
TEST_F(HistoryChainTest, AnExistingHistoryIsChainedOnceAndMarked)
{
    {
        // Builds the older file by hand: its table has no columns for place, chain value or clock
        // change, so opening it has to add them.
        RawConnection raw(m_path);
        ASSERT_TRUE(raw.exec(QStringLiteral(
            "CREATE TABLE entries (id INTEGER PRIMARY KEY AUTOINCREMENT, time_utc TEXT NOT NULL, "
            "user TEXT, host TEXT, version TEXT, type_code INTEGER, type_name TEXT, action TEXT, "
            "file TEXT, block BLOB, checksum TEXT, outcome TEXT, message TEXT, product TEXT NOT "
            "NULL DEFAULT '', changed TEXT NOT NULL DEFAULT '', file_outcome TEXT NOT NULL "
            "DEFAULT '')")));
        // The third one's clock was set back.
        for (const char* time :
             {"2026-01-02T03:04:05.000Z", "2026-01-02T04:00:00.000Z", "2026-01-02T03:30:00.000Z"})
            ASSERT_TRUE(raw.exec(
                QStringLiteral("INSERT INTO entries (time_utc, user, host, version, type_code, "
                               "type_name, action, file, block, checksum, outcome, message) "
                               "VALUES ('%1', 'u', 'h', '0.0.0.6', 8, 'VKT-2x Analog', 'read', "
                               "'', x'52', '', 'verified', '')")
                    .arg(QLatin1String(time))));
        // As the program before the audit trail left it: closed to edits.
        ASSERT_TRUE(raw.exec(
            QStringLiteral("CREATE TRIGGER entries_no_update BEFORE UPDATE ON entries "
                           "BEGIN SELECT RAISE(ABORT, 'history entries are never edited'); END")));
        // RAISE(ABORT) makes the statement fail and undoes it. Opening such a history therefore
        // has to fill in chain values on a table that refuses a plain UPDATE.
        ASSERT_TRUE(raw.exec(
            QStringLiteral("CREATE TRIGGER entries_no_delete BEFORE DELETE ON entries "
                           "BEGIN SELECT RAISE(ABORT, 'history entries are never deleted'); END")));
        // SQLite keeps this number in the file itself, so it is there for the program to read when
        // it opens the history.
        ASSERT_TRUE(raw.exec(QStringLiteral("PRAGMA user_version=3")));
    }
    {
        TransferHistory history;
        ASSERT_TRUE(history.open(m_path)) << history.error().toStdString();
        const auto old = history.list();
        ASSERT_TRUE(old && old->size() == 3u);
        // Newest first.
        std::vector<qint64> seqs;
        std::vector<bool> clock;
        for (const HistoryEntry& e : *old) {
            EXPECT_TRUE(e.beforeAudit) << e.id;
            EXPECT_EQ(e.chain.size(), 64) << e.id;
            seqs.push_back(e.seq);
            clock.push_back(e.clockChange);
        }
        // Places follow the order of the ids, not the times: the third row is older than the
        // second and still gets place 3.
        EXPECT_EQ(seqs, (std::vector<qint64>{3, 2, 1}));
        // The newest row comes first in the list. Its 03:30 lies before the 04:00 of its
        // predecessor, so it is the one flagged.
        EXPECT_EQ(clock, (std::vector<bool>{true, false, false}));
        // The last in the list is the oldest row; its recorded program version must not be
        // replaced by the current one.
        EXPECT_EQ(old->back().version, QStringLiteral("0.0.0.6"));

        HistoryEntry e = entryAt(0, "write", "verified");
        ASSERT_TRUE(history.add(e));
        HistoryEntry back;
        ASSERT_EQ(history.entry(e.id, back), HistoryLookup::Found);
        EXPECT_FALSE(back.beforeAudit);
        // A new entry continues the chain after the three old ones and does not carry their mark.
        EXPECT_EQ(back.seq, 4);

        const ChainCheck check = VerifyHistoryChain(history);
        EXPECT_EQ(check.verdict, ChainCheck::Verdict::Intact);
        // Three old entries and the new one are one chain; the old ones are counted apart as well.
        EXPECT_EQ(check.entries, 4);
        EXPECT_EQ(check.beforeAudit, 3);
        EXPECT_TRUE(ChainCheckText(check).contains(
            QStringLiteral("3 entries recorded before the audit trail began")));
    }
    // Opened again: nothing is chained a second time, and the entries stay closed to edits.
    {
        // The second open finds the file already chained. Computing it again or marking the fourth
        // entry as old would show up as a broken chain.
        TransferHistory history;
        ASSERT_TRUE(history.open(m_path));
        EXPECT_EQ(VerifyHistoryChain(history).verdict, ChainCheck::Verdict::Intact);
    }
    RawConnection raw(m_path);
    // The triggers are not dropped this time, so both statements have to fail on a plain
    // connection, even for an entry that was there before the chain.
    EXPECT_FALSE(raw.exec(QStringLiteral("UPDATE entries SET outcome = 'failed' WHERE id = 1")));
    EXPECT_FALSE(raw.exec(QStringLiteral("DELETE FROM entries WHERE id = 1")));
}
