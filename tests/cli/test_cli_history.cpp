// konfig-cli keeps a history of its transfers: listed, filtered and exported again; it records
// what really happened and says when it cannot record it; a busy, newer or unreadable history
// is named and left alone.

#include "base/account_name.h"
#include "support/cli_run.h"
#include "support/file_faults.h"
#include "support/history_files.h"
#include "support/pdf_text.h"
#include "support/test_marks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using historyfiles::contents;

namespace {

/// A history of its own for each test: XDG_DATA_HOME in a temporary folder.
class CliHistoryTest : public ::testing::Test
{
  protected:
    // The folder of this test is inserted after the caller's variables, and insert() replaces a
    // value already there, so XDG_DATA_HOME in `more` has no effect. A test that needs a second
    // history calls runCli() or starts a QProcess itself.
    CliRun run(const QStringList& arguments, const QHash<QString, QString>& more = {})
    {
        QHash<QString, QString> environment = more;
        environment.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.path());
        return runCli(arguments, environment);
    }
    // This has to match the path the tool builds below XDG_DATA_HOME: tests put prepared, locked
    // or damaged databases here and expect the tool to open exactly that file.
    QString historyPath() const
    {
        return m_dir.filePath(QStringLiteral("konfigsoftware/history.sqlite"));
    }
    // Nothing is created here. The name may hold a subfolder, as in "blocker/x.kez", and the
    // result then names a path that need not exist.
    QString file(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    /// The entry lines of a `history` listing, under its header.
    static QStringList entries(const CliRun& listed)
    {
        // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and this
        // function returns one. value(0) and mid(1) accept an output without lines, so a run that
        // printed nothing fails the header check and gives an empty list.
        EXPECT_EQ(listed.out.value(0),
                  QStringLiteral("ID TIME(UTC) ACTION TYPE OUTCOME CHECKSUM DETAILS"));
        return listed.out.mid(1);
    }
    /// A configuration read from a simulated transmitter of `type`, saved in `name`.
    QString readFile(const char* name, int type = 9)
    {
        // Each call also leaves one entry in the history, so a test that begins with readFile()
        // finds its own first command at id 2. A failed read is reported here, but the path is
        // returned all the same.
        const CliRun read =
            run({QStringLiteral("--simulate=%1").arg(type), "read", "-o", file(name)});
        EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
        return file(name);
    }
    // Looks for renamed copies beside the history file. The list is also empty when the folder
    // does not exist.
    QStringList asideFiles() const
    {
        return QDir(QFileInfo(historyPath()).path()).entryList({QStringLiteral("*.damaged-*")});
    }

    // gtest builds a new fixture object for each test, so every test starts without a history and
    // its ids count from 1. The files a test makes lie in here too and go away with the object.
    QTemporaryDir m_dir;
};
KONFIG_POSIX_ONLY_SUITE(CliHistoryTest);

/// The fields of CSV text, record by record, with quoted fields as a spreadsheet reads them.
QList<QStringList> csvRecords(const QString& text)
{
    // Finished records collect here, while `fields` and `field` hold the record and the cell still
    // being read. For the text 1;"a;""b""" and a line end, the result is one record with the two
    // fields 1 and a;"b".
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Inside quotes a doubled quote stands for one quote character, and the extra ++i
            // steps over its second half. The size check comes first, so a quote at the very end
            // of the text is taken as a closing one.
            if (c == '"' && i + 1 < text.size() && text.at(i + 1) == '"') {
                field += c;
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                // Semicolons and line ends land here while the quotes are open, which keeps a
                // message of several lines in one field of one record.
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            fields << field;
            field.clear();
        } else if (c == '\n') {
            // A line end outside quotes closes the last field and then the record. Both buffers
            // must be cleared, or the next record would begin with the cells of this one.
            fields << field;
            records << fields;
            fields.clear();
            field.clear();
        } else {
            field += c;
        }
    }
    // Only records closed by a line end are returned; text after the last one is dropped. An empty
    // line counts as a record with one empty field.
    return records;
}

} // namespace

// Five transfers are made in a fixed order and get the ids 1 to 5, of which 3 and 5 time out. The
// listing, the filters and the export further down all rely on this order, so a transfer added in
// between shifts their ids and counts.
TEST_F(CliHistoryTest, TransfersAreListedFilteredAndExported)
{
    const QString first = readFile("first.kez", 8);
    ASSERT_EQ(run({"--simulate=8", "write", first}).exitCode, 0);
    // The simulated transmitter drops an answer, so the read gives up after its timeout. A
    // transfer that fails gives exit code 1; code 2 is kept for arguments the tool refuses.
    ASSERT_EQ(run({"--simulate=8", "--timeout", "500", "read", "--simulate-drop", "1", "-o",
                   file("lost.kez")})
                  .exitCode,
              1);
    ASSERT_EQ(run({"--simulate=9", "test-analog", "2", "20"}).exitCode, 0);
    // A write whose echo never came: its block is kept, but it is no configuration the
    // transmitter is known to have.
    ASSERT_EQ(
        run({"--simulate=8", "--timeout", "500", "write", "--simulate-drop", "1", first}).exitCode,
        1);

    const CliRun listed = run({"history"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    ASSERT_EQ(listed.out.size(), 1 + 5) << listed.text.toStdString();
    // A header names the columns of the lines under it.
    EXPECT_EQ(listed.out.at(0),
              QStringLiteral("ID TIME(UTC) ACTION TYPE OUTCOME CHECKSUM DETAILS"));
    const QStringList all = listed.out.mid(1);
    // The newest entry comes first, so all.at(n) is the entry with id 5 - n: at(0) is the
    // timed-out write and at(4) the first read.
    EXPECT_TRUE(all.at(0).startsWith(QStringLiteral("5 ")));
    EXPECT_TRUE(all.at(0).contains(QStringLiteral(" write 8 timed-out ")));
    EXPECT_TRUE(all.at(1).contains(QStringLiteral(" output-test 9 verified")));
    EXPECT_TRUE(all.at(2).contains(QStringLiteral(" read 8 timed-out")));
    EXPECT_TRUE(all.at(3).contains(QStringLiteral(" write 8 verified ")));
    EXPECT_TRUE(all.at(3).contains(QStringLiteral("file=") + first));
    // A read names the file it was read into and whether it was saved, also when it timed out.
    EXPECT_TRUE(all.at(4).contains(QStringLiteral(" read 8 verified ")));
    EXPECT_TRUE(all.at(4).contains(QStringLiteral("file=") + first + QStringLiteral(" saved")))
        << listed.text.toStdString();
    EXPECT_TRUE(all.at(2).contains(QStringLiteral("file=") + file("lost.kez")));
    // The leading space matters: it looks for the word that follows the file name on a read that
    // was saved, as in entry 1.
    EXPECT_FALSE(all.at(2).contains(QStringLiteral(" saved")));

    // Given before the command, --type narrows the listing and works together with --action: the
    // reads of type 8 are entries 1 and 3. The next filter finds the timed-out entries 3 and 5.
    EXPECT_EQ(run({"--type", "8", "history", "--action", "read"}).out.size(), 1 + 2);
    EXPECT_EQ(run({"history", "--outcome", "timed-out"}).out.size(), 1 + 2);
    // A filter that lets nothing through is no error in the output's form: the header is still
    // printed, so one line remains.
    EXPECT_EQ(run({"history", "--since", "2999-01-01"}).out.size(), 1);
    const CliRun csv = run({"history", "--csv", "--action", "write"});
    // The header and the two writes, entries 2 and 5.
    ASSERT_EQ(csv.out.size(), 3);
    EXPECT_TRUE(csv.out.at(0).startsWith(QStringLiteral("id;time_utc;")));

    // The written configuration comes back as the file it was written from.
    const QString back = file("back.kez");
    // Entry 2 is the verified write of first.kez. The comparison is byte for byte, so the export
    // must reproduce the file's line ends and encoding as well as its values.
    const CliRun exported = run({"history", "export", "2", "-o", back});
    ASSERT_EQ(exported.exitCode, 0) << exported.err.toStdString();
    EXPECT_EQ(contents(back), contents(first));

    // Code 1 stands for a well-formed request the history cannot fulfil, such as entry 99, and
    // code 2 for arguments that make no sense. An id must be a whole number from 1 upwards: "2x",
    // "0" and "-1" are refused before an entry is looked up.
    const struct
    {
        QStringList arguments;
        int exitCode;
    } refused[] = {
        {{"history", "export", "3", "-o", back}, 1}, // a timed-out read holds no configuration
        {{"history", "export", "5", "-o", back}, 1}, // nor does a write that was not verified
        {{"history", "export", "99", "-o", back}, 1},  {{"history", "export", "2"}, 2},
        {{"history", "export", "abc", "-o", back}, 2}, {{"history", "export", "2x", "-o", back}, 2},
        {{"history", "export", "0", "-o", back}, 2},   {{"history", "export", "-1", "-o", back}, 2},
        {{"history", "--action", "erase"}, 2},         {{"history", "--outcome", "fine"}, 2},
        {{"history", "--since", "yesterday"}, 2},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.arguments.join(' ').toStdString());
        // The export above left this file behind. It is removed before each row, so that its
        // absence afterwards shows that the refused command wrote nothing.
        QFile::remove(back);
        EXPECT_EQ(run(r.arguments).exitCode, r.exitCode);
        EXPECT_FALSE(QFile::exists(back));
    }
}

// The entries are written straight into the database with chosen times, because entries made by
// the tool would carry the time of the test run.
TEST_F(CliHistoryTest, SinceCountsFromTheStartOfThatDay)
{
    const QDateTime midnight(QDate(2026, 12, 20), QTime(0, 0), Qt::UTC);
    std::vector<HistoryEntry> entries;
    // The offsets give 23:59:59 on 19 December, 00:00 and 08:00 on the 20th, and 00:00 on the
    // 21st, all in UTC. With --since 2026-12-20 the first falls out and three remain, and
    // 2026-12-21 still finds the last, so the bound itself is included.
    for (const qint64 seconds : {-1LL, 0LL, 8 * 3600LL, 24 * 3600LL}) {
        HistoryEntry e = historyfiles::sampleEntry(0);
        e.timeUtc = midnight.addSecs(seconds);
        entries.push_back(e);
    }
    ASSERT_TRUE(historyfiles::addInOneGo(historyPath(), entries));
    const struct
    {
        const char* since;
        int entries;
    } cases[] = {{"2026-12-19", 4}, {"2026-12-20", 3}, {"2026-12-21", 1}, {"2026-12-22", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.since);
        const CliRun listed = run({"history", "--since", c.since});
        EXPECT_EQ(listed.exitCode, 0);
        // The class name is needed because the local vector `entries` hides the fixture's function
        // of the same name.
        EXPECT_EQ(CliHistoryTest::entries(listed).size(), c.entries) << listed.text.toStdString();
    }
}

TEST_F(CliHistoryTest, EachEntryStaysOneLineAndOneCsvRecord)
{
    HistoryEntry e = historyfiles::sampleEntry(0);
    e.outcome = QStringLiteral("failed");
    // The failure message as the progress dialog gives it: lines, nothing else to quote.
    e.message = QStringLiteral("CRC Fehler.\nErwartet: EF9E\nEmpfangen: 1234");
    e.file = QStringLiteral("/tmp/eine;datei.kez");
    HistoryEntry hostile = historyfiles::sampleEntry(1);
    // The hex escape ends at the bracket, which is no hex digit, so the string holds the escape
    // character followed by "[2J", the terminal sequence that clears the screen.
    hostile.file = QStringLiteral("/tmp/\x1B[2Jweg.kez");
    ASSERT_TRUE(historyfiles::addInOneGo(historyPath(), {e, hostile}));

    const CliRun listed = run({"history"});
    ASSERT_EQ(listed.exitCode, 0);
    const QStringList lines = entries(listed);
    ASSERT_EQ(lines.size(), 2) << listed.text.toStdString();
    // In the listing a line break is shown as a backslash and an n, which keeps the entry on one
    // line. The CSV below keeps the real line breaks and relies on quotes instead.
    EXPECT_TRUE(lines.at(1).contains(QStringLiteral("message=CRC Fehler.\\nErwartet")));
    // A control character from outside reaches the terminal as text, never as a command.
    EXPECT_TRUE(lines.at(0).contains(QStringLiteral("file=/tmp/\\x1B[2Jweg.kez")))
        << lines.at(0).toStdString();
    EXPECT_FALSE(listed.text.contains(QChar(0x1B)));

    const CliRun csv = run({"history", "--csv"});
    ASSERT_EQ(csv.exitCode, 0);
    // The whole text is parsed and not the separate output lines, since the quoted message spans
    // three of them.
    const QList<QStringList> records = csvRecords(csv.text);
    ASSERT_EQ(records.size(), 3) << csv.text.toStdString();
    const QStringList header = records.at(0);
    // A semicolon written without quotes, such as the one in e.file, would give its record one
    // field more than the header has.
    for (const QStringList& record : records)
        ASSERT_EQ(record.size(), header.size());
    // Cells are found through their heading, so the order of the columns may change without
    // touching these checks. at() needs the heading to exist.
    EXPECT_EQ(records.at(2).at(header.indexOf("message")), e.message);
    EXPECT_EQ(records.at(2).at(header.indexOf("file")), e.file);
    EXPECT_EQ(records.at(2).at(header.indexOf("outcome")), QStringLiteral("failed"));
}

// Cut off by an unplug after the transmitter received it: the transmitter may have applied
// the command, so it is kept, as interrupted.
TEST_F(CliHistoryTest, ACommandCutOffByAnUnplugIsKeptAsInterrupted)
{
    const QString kez = readFile("a.kez");
    // The number is the position in the --simulate list, counted from 0: here the only
    // transmitter, in the last row the second one, which --device names as sim:1.
    const QString unplug = QStringLiteral("--simulate-unplug=0");
    const struct
    {
        QStringList arguments;
        const char* action;
        int type;
    } cases[] = {
        {{"--simulate=9", unplug, "--type", "9", "read", "-o", file("b.kez")}, "read", 9},
        {{"--simulate=9", unplug, "--type", "9", "write", kez}, "write", 9},
        {{"--simulate=9", unplug, "--type", "9", "trim-zk", "--set", "1.5"}, "trim-write", 9},
        {{"--simulate=9", unplug, "--type", "9", "trim-temp", "--set", "-3"}, "trim-write", 9},
        {{"--simulate=9", unplug, "--type", "9", "test-analog", "1", "20"}, "output-test", 9},
        {{"--simulate=1", unplug, "--type", "1", "test-freq", "50"}, "output-test", 1},
        // The second of two transmitters, chosen by its path.
        {{"--simulate=1,9", "--simulate-unplug=1", "--device", "sim:1", "--type", "9", "write",
          kez},
         "write",
         9},
    };
    // The read that made a.kez is already in the history, so the count starts at one.
    int entries = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun cut = run(c.arguments);
        EXPECT_EQ(cut.exitCode, 1);
        // The user must learn of the unplug, and the history must have taken the entry: a "not
        // kept" message would mean that the interrupted command left no trace.
        EXPECT_TRUE(cut.err.contains(QStringLiteral("disconnected"))) << cut.err.toStdString();
        EXPECT_FALSE(cut.err.contains(QStringLiteral("not kept"))) << cut.err.toStdString();
        const QStringList listed = CliHistoryTest::entries(run({"history"}));
        // Each row adds exactly one entry, also when the command failed. gtest evaluates the
        // arguments of its macros once, so the increment inside is sound.
        ASSERT_EQ(listed.size(), ++entries) << listed.join(QLatin1Char('\n')).toStdString();
        // For the second row this looks for " write 9 interrupted ". Only the first line is
        // checked, as the entry just made is the newest.
        EXPECT_TRUE(listed.first().contains(
            QStringLiteral(" %1 %2 interrupted ").arg(QLatin1String(c.action)).arg(c.type)))
            << listed.first().toStdString();
    }
    // The read in the first row was cut off, so it must not leave a partial or empty file under
    // the name it was given.
    EXPECT_FALSE(QFile::exists(file("b.kez")));
}

TEST_F(CliHistoryTest, AReadWhoseSaveFailedIsKeptAsVerifiedAndNotSaved)
{
    // Below a file, where no folder can be made (whoever runs the test).
    QFile blocker(file("blocker"));
    // The path below has this plain file where a folder would have to be. Creating it fails for an
    // administrator too, which a folder without write permission would not ensure.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString nowhere = file("blocker/x.kez");
    const CliRun read = run({"--simulate=9", "read", "-o", nowhere});
    // The exit code reports the failed save, while the entry keeps "verified" for the transfer
    // itself. The two results are recorded separately, because the transmitter was read correctly
    // whatever became of the file.
    EXPECT_EQ(read.exitCode, 1);
    const QStringList listed = entries(run({"history"}));
    ASSERT_EQ(listed.size(), 1);
    const QString line = listed.first();
    EXPECT_TRUE(line.contains(QStringLiteral(" read 9 verified ")));
    EXPECT_TRUE(line.contains(QStringLiteral("file=") + nowhere + QStringLiteral(" save-failed")))
        << line.toStdString();
    // The reason for the failed save has to be in the entry too, since the file name and
    // "save-failed" alone do not explain it.
    EXPECT_TRUE(line.contains(QStringLiteral("message="))) << line.toStdString();
}

TEST_F(CliHistoryTest, PathsAreAbsoluteTheUserIsTheAccountAndTheFolderPrivate)
{
    // readFile() returns the absolute path, against which the entry of the relative "a.kez" is
    // compared below.
    const QString kez = readFile("a.kez");
    // Relative to where the tool runs, with a $USER that says anything.
    const CliRun write = runProgram(
        QStringLiteral(KONFIG_CLI_PATH), {"--simulate=9", "write", "a.kez"},
        [this](QProcess& p) { p.setWorkingDirectory(m_dir.path()); }, 60000,
        {{QStringLiteral("XDG_DATA_HOME"), m_dir.path()}, {QStringLiteral("USER"), "mallory"}});
    ASSERT_EQ(write.exitCode, 0) << write.err.toStdString();
    const QList<QStringList> records = csvRecords(run({"history", "--csv"}).text);
    ASSERT_EQ(records.size(), 3);
    const QStringList& header = records.at(0);
    // Record 1 is the newest entry, the write. It was given "a.kez" and must hold the full path,
    // as a relative name means nothing once the working folder is unknown.
    EXPECT_EQ(records.at(1).at(header.indexOf("file")), kez);
    // AccountName() runs in this process, which does not have the changed USER. The two names can
    // only agree if the tool did not take the variable it was given.
    EXPECT_EQ(records.at(1).at(header.indexOf("user")), AccountName());
    EXPECT_NE(records.at(1).at(header.indexOf("user")), QStringLiteral("mallory"));
#ifndef Q_OS_WIN
    for (const QString& folder : {m_dir.filePath("konfigsoftware")}) {
        // The word struct is needed because the function stat() hides the type of the same name.
        struct stat info = {};
        ASSERT_EQ(stat(QFile::encodeName(folder).constData(), &info), 0);
        // The mask removes the file type bits and leaves the permissions: 0700 is full access for
        // the owner and none for group or others. The tool made this folder itself during the
        // first read, so the mode is the one it chose.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << folder.toStdString();
    }
#endif
}

// A history that cannot take the entry: the transfer's own outcome and exit code stay, and the
// tool says on stderr that this transfer is not kept; the file is left as it was.
TEST_F(CliHistoryTest, AnEntryThatCannotBeKeptIsSaidAndTheFileLeftAlone)
{
    // The database is made here before the tool has run, and SQLite creates a missing file but not
    // a missing folder.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(historyPath()).path()));
    {
        historyfiles::RawConnection raw(historyPath());
        ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TABLE entries (id INTEGER PRIMARY KEY)")));
        // SQLite keeps user_version in the file for the application's own use. The tool must take
        // 99 as newer than it knows, and must neither convert the file nor add to it.
        ASSERT_TRUE(raw.exec(QStringLiteral("PRAGMA user_version=99")));
    }
    // Taken after the inner scope has ended the connection, so that it holds the finished file. It
    // is compared again after a transfer and a listing have both met the database.
    const QByteArray newer = contents(historyPath());
    const CliRun read = run({"--simulate=9", "read", "-o", file("a.kez")});
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_TRUE(read.err.contains(QStringLiteral("not kept in the history")));
    EXPECT_TRUE(read.err.contains(QStringLiteral("written by a newer program")))
        << read.err.toStdString();
    const CliRun listed = run({"history"});
    // Listing fails where the transfer did not: the history is all that this command is about,
    // while for the read it is only a record beside the work.
    EXPECT_EQ(listed.exitCode, 1);
    EXPECT_TRUE(listed.err.contains(QStringLiteral("written by a newer program")));
    EXPECT_EQ(contents(historyPath()), newer);
    EXPECT_TRUE(asideFiles().isEmpty());

    // A file that can be read but not written: listed; a transfer goes on and says so.
    ASSERT_TRUE(QFile::remove(historyPath()));
    // With the old file gone, this read has to start a new history, which then holds one entry.
    ASSERT_EQ(run({"--simulate=9", "read", "-o", file("a.kez")}).exitCode, 0);
    {
        ReadOnlyFile locked(historyPath());
        // These checks run only where the write protection took effect. Elsewhere the write would
        // be recorded as usual and the expectations would not fit.
        if (locked.active()) {
            const CliRun write = run({"--simulate=9", "write", file("a.kez")});
            EXPECT_EQ(write.exitCode, 0);
            EXPECT_TRUE(write.text.contains(QStringLiteral("OK")));
            EXPECT_TRUE(write.err.contains(QStringLiteral("not kept in the history")))
                << write.err.toStdString();
            // Still only the read that created the history: the write reached the transmitter but
            // added nothing here.
            EXPECT_EQ(entries(run({"history"})).size(), 1);
        }
    }
}
KONFIG_FILE_FAULT(CliHistoryTest, AnEntryThatCannotBeKeptIsSaidAndTheFileLeftAlone);

// Another program holding the history's write lock makes a transfer wait for it, then say the
// entry is not kept; it never moves the live history aside. A file of the old journal mode
// locked that way cannot even be listed: an error, not an empty list.
TEST_F(CliHistoryTest, ABusyHistoryIsWaitedForNeverListedAsEmptyNorMovedAside)
{
    ASSERT_EQ(run({"--simulate=9", "read", "-o", file("a.kez")}).exitCode, 0);
    // A second data folder with its own history, made by a raw connection and not by the tool. It
    // serves as XDG_DATA_HOME for the listing process only, so both lock cases can be tried in one
    // go.
    const QString old = m_dir.filePath(QStringLiteral("old/konfigsoftware/history.sqlite"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(old).path()));
    {
        historyfiles::RawConnection raw(old);
        ASSERT_TRUE(raw.exec(QStringLiteral("CREATE TABLE t (x)")));
    }
    const QByteArray oldBytes = contents(old);
    historyfiles::LockHolder live(historyPath());
    historyfiles::LockHolder oldLock(old);
    // Without both locks the two processes would simply succeed and the checks below would say
    // nothing about waiting.
    ASSERT_TRUE(live.locked() && oldLock.locked());

    // run() returns only after the program has ended. Two processes started by hand wait for their
    // locks at the same time, so the test takes about one waiting time and not two.
    QProcess write, list;
    for (QProcess* p : {&write, &list}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Setting the environment by hand means that Qt's platform must be chosen here as well;
        // "offscreen" needs no display.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_DATA_HOME"),
                   p == &write ? m_dir.path() : m_dir.filePath(QStringLiteral("old")));
        p->setProcessEnvironment(env);
    }
    write.start(QStringLiteral(KONFIG_CLI_PATH), {"--simulate=9", "write", file("a.kez")});
    list.start(QStringLiteral(KONFIG_CLI_PATH), {"history"});
    // The limit of 30000 milliseconds must stay longer than the tool's own wait for the lock. A
    // tool that waited without end would fail here.
    ASSERT_TRUE(write.waitForFinished(30000));
    ASSERT_TRUE(list.waitForFinished(30000));
    const QString writeErr = QString::fromUtf8(write.readAllStandardError());
    // The write to the transmitter succeeded, so its exit code stays 0 and only the message tells
    // of the missing entry.
    EXPECT_EQ(write.exitCode(), 0) << writeErr.toStdString();
    EXPECT_TRUE(writeErr.contains(QStringLiteral("in use by another program")))
        << writeErr.toStdString();
    EXPECT_EQ(list.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(list.readAllStandardError())
                    .contains(QStringLiteral("in use by another program")));
    // Not even the header may appear, as a header without entries would look like an empty
    // history.
    EXPECT_TRUE(list.readAllStandardOutput().isEmpty());
    // Both locks must go before the next steps: the write further down has to be recorded, and the
    // bytes of the old file are read again.
    live.release();
    oldLock.release();

    EXPECT_TRUE(asideFiles().isEmpty());
    EXPECT_TRUE(QDir(QFileInfo(old).path()).entryList({QStringLiteral("*.damaged-*")}).isEmpty());
    EXPECT_EQ(contents(old), oldBytes);
    // The live history goes on where it was.
    ASSERT_EQ(run({"--simulate=9", "write", file("a.kez")}).exitCode, 0);
    const CliRun listed = run({"history"});
    ASSERT_EQ(entries(listed).size(), 2) << listed.text.toStdString();
    // The new entry gets id 2, directly after the first read, so the write that had to give up
    // used no id.
    EXPECT_TRUE(entries(listed).at(0).startsWith(QStringLiteral("2 ")));
}

TEST_F(CliHistoryTest, AHistoryThatCannotBeReadExitsWithOne)
{
    // Damaged half-way: the newest entries are listed, then the error ends the listing.
    ASSERT_TRUE(historyfiles::fill(file("middle.sqlite"), 2000));
    ASSERT_TRUE(historyfiles::damageTheMiddle(file("middle.sqlite")));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(historyPath()).path()));
    ASSERT_TRUE(QFile::rename(file("middle.sqlite"), historyPath()));
    const CliRun partial = run({"history"});
    EXPECT_EQ(partial.exitCode, 1);
    // Some entries but not all 2000. entries() also checks the header, so header and readable
    // lines come out before the error is reported.
    EXPECT_GT(entries(partial).size(), 0);
    EXPECT_LT(entries(partial).size(), 2000);
    EXPECT_TRUE(partial.err.contains(QStringLiteral("damaged"))) << partial.err.toStdString();
    // The second case needs a fresh file in the same place.
    ASSERT_TRUE(QFile::remove(historyPath()));

    ASSERT_TRUE(historyfiles::fill(historyPath(), 2000));
    ASSERT_TRUE(historyfiles::damageBeyondTheFirstPage(historyPath()));
    // Listing, CSV and export must all end with code 1 and name the damage. Here nothing is asked
    // about partial output, unlike in the case above.
    for (const QStringList& arguments : {QStringList{"history"}, QStringList{"history", "--csv"},
                                         QStringList{"history", "export", "5", "-o", "x.kez"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CliRun listed = run(arguments);
        EXPECT_EQ(listed.exitCode, 1);
        EXPECT_TRUE(listed.err.contains(QStringLiteral("damaged"))) << listed.err.toStdString();
    }
}

// The chain over what konfig-cli recorded: whole, then checked against a head printed
// earlier, then broken by an edit of the file behind its back.
TEST_F(CliHistoryTest, VerifyWalksTheChainAndNamesTheFirstEditedEntry)
{
    // Together with the two commands below this gives the chain three entries: a read, a write and
    // a trim.
    const QString kez = readFile("a.kez");
    ASSERT_EQ(run({"--simulate=9", "write", kez}).exitCode, 0);
    ASSERT_EQ(run({"--simulate=9", "trim-zk", "--set", "1.5"}).exitCode, 0);

    const CliRun whole = run({"history", "verify"});
    ASSERT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    // The anchors require the line to be exactly this sentence. The group captures the head, 64
    // hexadecimal digits in lower case, for the calls with --head.
    const QRegularExpression intact(
        QStringLiteral("^3 entries, chain intact, head ([0-9a-f]{64})$"));
    const QRegularExpressionMatch match = intact.match(whole.out.value(0));
    ASSERT_TRUE(match.hasMatch()) << whole.text.toStdString();
    const QString head = match.captured(1);

    // A head may be shortened and written in capitals: its first 16 digits still find entry 3,
    // while 8 digits are refused as too few. A well-formed value that belongs to no entry gives
    // code 1, one that cannot be a chain value gives code 2.
    const struct
    {
        QString head;
        int exitCode;
        const char* says;
    } heads[] = {
        {head, 0, "is entry 3 (place 3 of the chain)"},
        {head.left(16).toUpper(), 0, "is entry 3"},
        {QString(64, QLatin1Char('0')), 1, "the given head is not in it"},
        {QStringLiteral("xyz"), 2, "--head needs a chain value"},
        {head.left(8), 2, "--head needs a chain value"},
    };
    for (const auto& h : heads) {
        SCOPED_TRACE(h.head.toStdString());
        const CliRun checked = run({"history", "verify", "--head", h.head});
        EXPECT_EQ(checked.exitCode, h.exitCode) << checked.err.toStdString();
        // Both streams are searched, because a match is reported on stdout and a refusal on
        // stderr.
        EXPECT_TRUE((checked.text + checked.err).contains(QLatin1String(h.says)))
            << checked.text.toStdString() << checked.err.toStdString();
    }

    {
        historyfiles::RawConnection raw(historyPath());
        // The order counts: the triggers are dropped before the UPDATE, so that neither can
        // interfere with the edit. Entry 2 is chosen because it has a neighbour on each side, and
        // the message must name it and not entry 3.
        for (const char* statement :
             {"DROP TRIGGER entries_no_update", "DROP TRIGGER entries_no_delete",
              "UPDATE entries SET outcome = 'failed' WHERE id = 2"})
            ASSERT_TRUE(raw.exec(QLatin1String(statement))) << statement;
    }
    const CliRun broken = run({"history", "verify"});
    EXPECT_EQ(broken.exitCode, 1);
    // A broken chain must print nothing on stdout, so a script that reads only that stream cannot
    // take part of the output for a head.
    EXPECT_TRUE(broken.out.isEmpty());
    EXPECT_EQ(broken.err.trimmed(),
              QStringLiteral("konfig-cli: entry 2 was changed after it was recorded: the chain "
                             "breaks there"));
}

// Three simulated transmitters, two with serial numbers and one without: every entry names its
// own, and a write or trim says old -> new against what this tool last verified of that one.
TEST_F(CliHistoryTest, EachEntryNamesItsTransmitterAndItsChangesOldToNew)
{
    // Each call of the tool is a process of its own. The simulated transmitters keep their state
    // in this folder between calls, so a value written by one command is there for the next.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sim")));
    const QStringList three = {"--simulate=9,9,9", "--simulate-no-serial=2",
                               "--simulate-state=" + file("sim")};
    // Every call makes one entry, so the order of the calls fixes the ids noted beside them, on
    // which the table and column() below depend.
    const auto on = [&](int device, const QStringList& command) {
        const CliRun r =
            run(three + QStringList{"--device", QStringLiteral("sim:%1").arg(device)} + command);
        EXPECT_EQ(r.exitCode, 0) << command.join(' ').toStdString() << r.err.toStdString();
    };
    const QString kez = file("a.kez");
    on(0, {"read", "-o", kez}); // 1
    QFile edited(kez);
    ASSERT_TRUE(edited.open(QIODevice::ReadOnly));
    QString text = QString::fromUtf8(edited.readAll());
    edited.close();
    // The leading line break ties the key to the start of a line, and the group catches the line
    // end, with or without a carriage return. The replacement puts it back through \1, so the file
    // keeps its own line ends.
    const QRegularExpression linear(QStringLiteral("\nLinWert=2(\r?\n)"));
    // Without a match, replace() would change nothing and the later checks for old and new values
    // would fail for no visible reason.
    ASSERT_TRUE(text.contains(linear)) << text.toStdString();
    text.replace(linear, QStringLiteral("\nLinWert=3,5\\1"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
    edited.write(text.toUtf8());
    edited.close();
    on(0, {"write", kez});                 // 2: against the read of SIM0001
    on(1, {"write", kez});                 // 3: nothing verified of SIM0002 before
    on(2, {"read", "-o", file("c.kez")});  // 4: no serial number
    on(0, {"trim-zk", "--set", "1.5"});    // 5
    on(0, {"trim-zk", "--set", "-2"});     // 6: against the trim before
    on(1, {"trim-temp", "--set", "12.5"}); // 7

    // Entry 2 lists only the setting that differs from the earlier read, so the measuring range
    // must be absent. Entry 3 has nothing to compare with and lists every value as "unbekannt".
    // Entry 5 shows that reading a configuration does not make the trim known, and entry 6 then
    // takes 1,5 from entry 5.
    const struct
    {
        int id;
        QStringList lines;
        QStringList notLines;
    } cases[] = {
        {1, {"Seriennummer: SIM0001 (sim:0)", "CRC-Summen beim Verbinden: "}, {"Alt → neu:"}},
        {2,
         {"Seriennummer: SIM0001 (sim:0)",
          "Alt → neu:", "  Einstellungen: TK-Lin Wert: 2,0 → 3,5 %"},
         {"Einstellungen: Messbereich: "}},
        {3,
         {"Seriennummer: SIM0002 (sim:1)", "  Einstellungen: TK-Lin Wert: unbekannt → 3,5 %",
          "  Einstellungen: Messbereich: unbekannt → 100µS"},
         {}},
        {4, {"Transmitter nicht identifiziert, Pfad sim:2"}, {"Seriennummer:"}},
        {5, {"  ZK-Abgleich: unbekannt → 1,5 %"}, {}},
        {6, {"Seriennummer: SIM0001 (sim:0)", "  ZK-Abgleich: 1,5 → -2,0 %"}, {}},
        {7, {"Seriennummer: SIM0002 (sim:1)", "  Kabelkompensation: unbekannt → 12,5 Ohm"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        const CliRun shown = run({"history", "show", QString::number(c.id)});
        ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString();
        const QStringList lines = shown.text.split(QLatin1Char('\n'));
        // Expected text must stand at the start of a line, so the two spaces before a change
        // count. Text that must be absent is searched for in the whole output.
        for (const QString& line : c.lines)
            EXPECT_TRUE(std::any_of(lines.cbegin(), lines.cend(),
                                    [&](const QString& l) { return l.startsWith(line); }))
                << line.toStdString() << "\n"
                << shown.text.toStdString();
        for (const QString& line : c.notLines)
            EXPECT_FALSE(shown.text.contains(line)) << line.toStdString();
    }
    EXPECT_EQ(run({"history", "show", "99"}).exitCode, 1);
    EXPECT_EQ(run({"history", "show"}).exitCode, 2);

    // The export names the transmitter in its own columns, and keeps the changes with units.
    const QList<QStringList> csv = csvRecords(run({"history", "--csv"}).text);
    // The header and seven entries. column() counts from this number: the newest comes first, so
    // id 7 is in row 1 and id 1 in row 7.
    ASSERT_EQ(csv.size(), 8);
    const QStringList header = csv.first();
    const auto column = [&](int id, const char* name) {
        return csv.at(8 - id).value(header.indexOf(QLatin1String(name)));
    };
    EXPECT_EQ(column(2, "serial"), QStringLiteral("SIM0001"));
    EXPECT_EQ(column(3, "serial"), QStringLiteral("SIM0002"));
    EXPECT_EQ(column(4, "serial"), QString());
    EXPECT_EQ(column(4, "device_path"), QStringLiteral("sim:2"));
    EXPECT_NE(column(2, "transmitter"), column(3, "transmitter"));
    // A transmitter without a serial number still gets a number of its own in this column, so its
    // entries can be told from those of the others.
    EXPECT_NE(column(4, "transmitter"), QStringLiteral("0"));
    // Six checksums, separated by spaces, are kept with the connection.
    EXPECT_EQ(column(1, "device_checksums").split(' ').size(), 6);
    // The old value is stored as it is displayed, with a decimal comma, although the command was
    // given 1.5.
    EXPECT_TRUE(column(6, "changes").contains(QStringLiteral("\"old\":\"1,5\"")))
        << column(6, "changes").toStdString();

    // The list of transmitters: each once, most recently seen first, with what its entries say.
    const CliRun listed = run({"transmitters", "--csv"});
    ASSERT_EQ(listed.exitCode, 0) << listed.err.toStdString();
    const QList<QStringList> records = csvRecords(listed.text);
    ASSERT_EQ(records.size(), 4) << listed.text.toStdString();
    EXPECT_EQ(records.first(),
              QString("type;serial;path;first_seen;last_seen;last_write;last_calibration;"
                      "calibration_due;cell_trim_drift;cable_trim_drift")
                  .split(';'));
    // The order follows the last entry of each one: SIM0002 was used in entry 7, SIM0001 in entry
    // 6 and the one without a number in entry 4.
    const QStringList& second = records.at(1);
    const QStringList& first = records.at(2);
    const QStringList& anonymous = records.at(3);
    EXPECT_EQ(second.mid(0, 3), (QStringList{"WOX40 / WOXT57 (9)", "SIM0002", "sim:1"}));
    EXPECT_EQ(first.mid(0, 3), (QStringList{"WOX40 / WOXT57 (9)", "SIM0001", "sim:0"}));
    EXPECT_EQ(anonymous.mid(0, 3),
              (QStringList{"WOX40 / WOXT57 (9)", "nicht identifiziert", "sim:2"}));
    // Written to and calibrated: the cell-constant trim went from 1,5 to -2,0.
    EXPECT_FALSE(first.at(5).isEmpty());
    EXPECT_FALSE(first.at(6).isEmpty());
    // The stored time is UTC, but the due date counts from the local day, so the conversion must
    // come before date(). A calibration at 23:30 UTC on 20 December 2026 falls on the 21st in a
    // zone one hour ahead, and is due on 21 December 2027.
    EXPECT_EQ(first.at(7), QDateTime::fromString(first.at(6), Qt::ISODateWithMs)
                               .toLocalTime()
                               .date()
                               .addDays(365)
                               .toString(Qt::ISODate));
    // The drift is the last trim minus the first, -2,0 - 1,5 = -3,5. The cable trim of this
    // transmitter was never set, so its column stays empty.
    EXPECT_EQ(first.at(8), QStringLiteral("-3,5 %"));
    EXPECT_EQ(first.at(9), QString());
    // One trim is no drift; one only read was never written or calibrated, so it is due now.
    EXPECT_EQ(second.at(9), QString());
    EXPECT_EQ(anonymous.at(5), QString());
    EXPECT_EQ(anonymous.at(6), QString());
    EXPECT_EQ(anonymous.at(7), QDate::currentDate().toString(Qt::ISODate));

    const CliRun plain = run({"transmitters"});
    ASSERT_EQ(plain.out.size(), 4);
    EXPECT_TRUE(plain.out.at(3).startsWith(
        QStringLiteral("WOX40 / WOXT57 (9)\tnicht identifiziert\tsim:2\t")))
        << plain.out.at(3).toStdString();
    // The plain list puts a dash where the CSV leaves the cell empty, so that a missing date stays
    // visible between the tabs.
    EXPECT_TRUE(plain.out.at(3).contains(QStringLiteral("\t-\t"))) << plain.out.at(3).toStdString();
}

// Why a change was made: taken from --reason into the entry; when the setting requires one, a
// change without it is refused before anything is sent (exit 2), a read still runs.
TEST_F(CliHistoryTest, TheReasonIsRecordedAndRequiredWhereTheSettingSaysSo)
{
    const QString kez = readFile("a.kez"); // 1
    // The tool looks for its settings below XDG_CONFIG_HOME. This reaches it through the second
    // argument of run(), beside the fixture's own data folder.
    const QString config = file("config");
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/KEZ")));
    const QHash<QString, QString> required = {{QStringLiteral("XDG_CONFIG_HOME"), config}};
    // The file is rewritten whole each time, so it holds just this one setting. A failed ASSERT
    // leaves only the lambda and not the test.
    const auto writeSetting = [&](const char* value) {
        QFile settings(config + QStringLiteral("/KEZ/Konfigsoftware.conf"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(QByteArray("[audit]\nrequireReason=") + value + "\n");
    };

    writeSetting("false");
    EXPECT_EQ(run({"--simulate=9", "write", kez}, required).exitCode, 0); // 2
    writeSetting("true");
    // A reason of blanks counts as none, and 201 characters are one more than allowed. The last
    // row is no refusal: trim-zk without --set only reads, and its empty text is contained in any
    // output.
    const struct
    {
        QStringList arguments;
        int exitCode;
        const char* says;
    } refused[] = {
        {{"--simulate=9", "write", kez}, 2, "a reason is required"},
        {{"--simulate=9", "--reason", "  ", "write", kez}, 2, "a reason is required"},
        {{"--simulate=9", "--reason", QString(201, QLatin1Char('x')), "write", kez},
         2,
         "--reason takes at most 200 characters"},
        {{"--simulate=9", "trim-zk", "--set", "1"}, 2, "a reason is required"},
        {{"--simulate=1", "--type", "1", "test-freq", "50"}, 2, "a reason is required"},
        {{"--simulate=9", "trim-zk"}, 0, ""}, // a read needs none
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CliRun r = run(c.arguments, required);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String(c.says))) << r.err.toStdString();
    }
    // A reason that begins with a known kind is split: "Wartung: Sensor getauscht" becomes the
    // kind maintenance and the words "Sensor getauscht". "kalibrierung" is recognised in small
    // letters and leaves no words, while "nach Rohrbruch" matches no kind and is kept as words
    // only.
    const QList<QStringList> given = {
        {"--simulate=9", "--reason", "Wartung: Sensor getauscht", "write", kez},
        {"--simulate=9", "--reason", "nach Rohrbruch", "trim-zk", "--set", "1"},
        {"--simulate=9", "--reason", "kalibrierung", "trim-zk", "--set", "2"},
    };
    for (const QStringList& arguments : given)
        EXPECT_EQ(run(arguments, required).exitCode, 0) << arguments.join(' ').toStdString();

    // Nothing refused reached the history: newest first, the three above, the write without
    // a reason, the read.
    const QList<QStringList> csv = csvRecords(run({"history", "--csv"}).text);
    // The header and five entries. This also shows that reading the trim with trim-zk added none,
    // and it keeps the index row - 1 below within the table.
    ASSERT_EQ(csv.size(), 6);
    const QStringList header = csv.first();
    const struct
    {
        const char* action;
        const char* kind;
        const char* words;
        const char* shown;
    } recorded[] = {
        {"trim-write", "calibration", "", "Grund: Kalibrierung"},
        {"trim-write", "", "nach Rohrbruch", "Grund: nach Rohrbruch"},
        {"write", "maintenance", "Sensor getauscht", "Grund: Wartung: Sensor getauscht"},
        {"write", "", "", "Grund: keiner angegeben"},
        {"read", "", "", ""},
    };
    for (int row = 1; row < csv.size(); ++row) {
        const auto& r = recorded[row - 1];
        const auto column = [&](const char* name) {
            return csv.at(row).value(header.indexOf(QLatin1String(name)));
        };
        SCOPED_TRACE(column("id").toStdString());
        EXPECT_EQ(column("action"), QLatin1String(r.action));
        EXPECT_EQ(column("reason_kind"), QLatin1String(r.kind));
        EXPECT_EQ(column("reason"), QLatin1String(r.words));
        const QStringList shown = run({"history", "show", column("id")}).out;
        // An empty text in the table marks the read, where the line must be absent altogether. A
        // write without a reason is different: it says that none was given.
        if (*r.shown) {
            EXPECT_TRUE(shown.contains(QString::fromUtf8(r.shown)))
                << shown.join('\n').toStdString();
        } else { // a read says nothing of a reason
            EXPECT_FALSE(shown.join('\n').contains(QStringLiteral("Grund:")));
        }
    }
}

// A transmitter whose configuration was changed where this history did not see it (another
// computer's tool) is named on connecting, and the observation is kept; once it is on record,
// nothing more is said.
TEST_F(CliHistoryTest, AConfigurationChangedWithoutARecordIsSaidOnConnecting)
{
    // The transmitter's state lies outside both histories, so the run with the other data folder
    // changes the same simulated transmitter that this history knows.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sim")));
    const QStringList sim = {"--simulate=9", "--simulate-state=" + file("sim")};
    const QString kez = file("a.kez");
    ASSERT_EQ(run(sim + QStringList{"read", "-o", kez}).exitCode, 0);
    QFile edited(kez);
    ASSERT_TRUE(edited.open(QIODevice::ReadWrite));
    QString text = QString::fromUtf8(edited.readAll());
    const QRegularExpression linear(QStringLiteral("\nLinWert=2(\r?\n)"));
    ASSERT_TRUE(text.contains(linear));
    text.replace(linear, QStringLiteral("\nLinWert=3,5\\1"));
    // readAll() left the position at the end of the file. Emptying it first makes the new text
    // start at the beginning and leaves nothing of the old one behind.
    edited.resize(0);
    edited.write(text.toUtf8());
    edited.close();

    QTemporaryDir elsewhere;
    // runCli() is called directly, because run() would put this test's own data folder back and
    // record the write here.
    const CliRun other = runCli(sim + QStringList{"write", kez},
                                {{QStringLiteral("XDG_DATA_HOME"), elsewhere.path()}});
    ASSERT_EQ(other.exitCode, 0) << other.err.toStdString();

    // trim-zk without --set changes nothing; it is used because any command that connects compares
    // the configuration. The difference is a notice and no failure, so the exit code stays 0.
    const CliRun noticed = run(sim + QStringList{"trim-zk"});
    EXPECT_EQ(noticed.exitCode, 0) << noticed.err.toStdString();
    EXPECT_TRUE(noticed.err.contains(QStringLiteral("geändert ohne Aufzeichnung")))
        << noticed.err.toStdString();
    const QStringList listed = entries(run({"history"}));
    // The first read and the observation. The trim that was read adds no entry of its own.
    ASSERT_EQ(listed.size(), 2) << listed.join('\n').toStdString();
    EXPECT_TRUE(listed.first().contains(QStringLiteral(" unrecorded-change 9 observed ")))
        << listed.first().toStdString();
    // The observation refers to entry 1, the read that holds the last configuration this history
    // knew.
    EXPECT_TRUE(listed.first().contains(QStringLiteral("Eintrag #1")))
        << listed.first().toStdString();

    // The observation is on record: the next connection says nothing.
    const CliRun again = run(sim + QStringList{"trim-zk"});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_FALSE(again.err.contains(QStringLiteral("ohne Aufzeichnung")))
        << again.err.toStdString();
    // The count stays at two, so the same change is not recorded again with every connection.
    EXPECT_EQ(entries(run({"history"})).size(), 2);
}

// The audit report: every entry the filter lets through with its reason and old -> new values,
// the chain's check and the head on every page, as PDF, text and CSV with the same columns.
TEST_F(CliHistoryTest, TheAuditReportHoldsWhatTheEntriesSay)
{
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sim")));
    const QStringList two = {"--simulate=9,9", "--simulate-state=" + file("sim")};
    const QString kez = file("a.kez");
    // Three entries follow: a read and a trim on sim:0 and a write on sim:1. The report's checks
    // use these ids and the serial numbers SIM0001 and SIM0002.
    ASSERT_EQ(run(two + QStringList{"--device", "sim:0", "read", "-o", kez}).exitCode, 0);
    ASSERT_EQ(run(two + QStringList{"--device", "sim:0", "--reason", "Wartung: Sonde ersetzt",
                                    "trim-zk", "--set", "1.5"})
                  .exitCode,
              0);
    ASSERT_EQ(
        run(two + QStringList{"--device", "sim:1", "--reason", "Inbetriebnahme", "write", kez})
            .exitCode,
        0);
    // The head is the last word of the line that verify prints. Its length is checked, so that
    // another sentence is not taken for a head and searched for in the report.
    const QString head = run({"history", "verify"}).out.value(0).section(QLatin1Char(' '), -1);
    ASSERT_EQ(head.size(), 64);

    // The file's extension chooses the form of the report: .pdf, .txt and .csv are used here, and
    // .doc is refused with code 2 further down.
    const CliRun pdf = run({"history", "report", "-o", file("audit.pdf")});
    ASSERT_EQ(pdf.exitCode, 0) << pdf.err.toStdString();
    const QString text = testsupport::pdfText(file("audit.pdf"));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext (poppler-utils) is needed";
    // Only "Wartung:" is looked for and not the whole reason, since a cell of the PDF table can
    // wrap. The complete text is checked in the text export.
    for (const QString& says :
         {QStringLiteral("Prüfbericht des Verlaufs"), QStringLiteral("3 Einträge, Kette intakt"),
          QStringLiteral("Wartung:"), QStringLiteral("ZK-Abgleich: unbekannt → 1,5 %"),
          QStringLiteral("Inbetriebnahme"), QStringLiteral("SIM0001"), QStringLiteral("SIM0002"),
          QStringLiteral("Verlauf: Kopf %1 (Eintrag #3, Kettenplatz 3)").arg(head),
          QStringLiteral("Seite 1 von ")})
        EXPECT_TRUE(text.contains(says)) << says.toStdString() << "\n" << text.toStdString();

    // The text export keeps each cell on its line.
    ASSERT_EQ(run({"history", "report", "-o", file("audit.txt")}).exitCode, 0);
    QFile whole(file("audit.txt"));
    ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
    const QString wholeText = QString::fromUtf8(whole.readAll());
    EXPECT_TRUE(wholeText.contains(QStringLiteral("Wartung: Sonde ersetzt")))
        << wholeText.toStdString();

    // One transmitter, in English.
    const CliRun one = run(
        {"history", "report", "--transmitter", "SIM0002", "--lang", "en", "-o", file("one.txt")});
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    QFile oneText(file("one.txt"));
    ASSERT_TRUE(oneText.open(QIODevice::ReadOnly));
    const QString english = QString::fromUtf8(oneText.readAll());
    EXPECT_TRUE(english.contains(QStringLiteral("Audit report of the history")))
        << english.toStdString();
    // The reason was given as "Inbetriebnahme" and appears in the language of the report, so it
    // was stored as a kind and not as the words typed.
    EXPECT_TRUE(english.contains(QStringLiteral("Commissioning"))) << english.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Scope +Transmitter SIM0002\n"))
                    .match(english)
                    .hasMatch())
        << english.toStdString();
    // The filter has to hold for the whole report: the other transmitter may not appear in any
    // part of it.
    EXPECT_FALSE(english.contains(QStringLiteral("SIM0001"))) << english.toStdString();

    // The CSV: the report's columns, oldest first.
    ASSERT_EQ(
        run({"history", "report", "--action", "trim-write", "-o", file("audit.csv")}).exitCode, 0);
    QFile csvFile(file("audit.csv"));
    ASSERT_TRUE(csvFile.open(QIODevice::ReadOnly));
    const QList<QStringList> csv = csvRecords(QString::fromUtf8(csvFile.readAll()));
    // The header and entry 2, the only trim.
    ASSERT_EQ(csv.size(), 2);
    EXPECT_EQ(csv.at(0).mid(0, 3), (QStringList{"Nr.", "Zeit", "Benutzer"}));
    const QStringList& trim = csv.at(1);
    const auto cell = [&](const char* heading) {
        return trim.value(csv.at(0).indexOf(QString::fromUtf8(heading)));
    };
    // The number is the entry's id in the history and not its row in the report; otherwise it
    // would be 1 here.
    EXPECT_EQ(cell("Nr."), QStringLiteral("2"));
    EXPECT_EQ(cell("Grund"), QStringLiteral("Wartung: Sonde ersetzt"));
    EXPECT_EQ(cell("Alt → neu"), QStringLiteral("ZK-Abgleich: unbekannt → 1,5 %"));
    EXPECT_EQ(cell("Kette").size(), 64);

    // As with the other commands, a request that cannot be understood gives code 2. "NOPE" is a
    // possible name that fits no transmitter in this history, which gives code 1.
    const struct
    {
        QStringList arguments;
        int exitCode;
    } wrong[] = {
        {{"history", "report"}, 2},
        {{"history", "report", "-o", file("a.doc")}, 2},
        {{"history", "report", "--since", "31.12.2026", "-o", file("a.pdf")}, 2},
        {{"history", "report", "--action", "erase", "-o", file("a.pdf")}, 2},
        {{"history", "report", "--transmitter", "NOPE", "-o", file("a.pdf")}, 1},
    };
    for (const auto& w : wrong) {
        SCOPED_TRACE(w.arguments.join(' ').toStdString());
        EXPECT_EQ(run(w.arguments).exitCode, w.exitCode);
    }
}

// The settings of the audit trail: the plant's name for the account goes beside it into every
// entry, and each entry's chain value goes to the head file in another folder, against which
// verify finds a rewritten or shortened history.
TEST_F(CliHistoryTest, TheDisplayNameAndTheHeadFileComeFromTheSettings)
{
    const QString config = file("config");
    const QString heads = file("elsewhere/heads.txt");
    ASSERT_TRUE(QDir().mkpath(config + QStringLiteral("/KEZ")));
    ASSERT_TRUE(QDir().mkpath(file("elsewhere")));
    {
        QFile settings(config + QStringLiteral("/KEZ/Konfigsoftware.conf"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        // The head file lies outside the folder of the history, so the two can be compared when
        // only the database is changed.
        settings.write("[audit]\ndisplayName=Anna Berg\nheadFile=" + heads.toUtf8() + "\n");
    }
    const QHash<QString, QString> env = {{QStringLiteral("XDG_CONFIG_HOME"), config}};
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(run({"--simulate=9", "read", "-o", file("a.kez")}, env).exitCode, 0);

    const CliRun shown = run({"history", "show", "2"}, env);
    EXPECT_TRUE(shown.text.contains(QStringLiteral("Benutzer: Anna Berg (%1)").arg(AccountName())))
        << shown.text.toStdString();
    QFile headFile(heads);
    ASSERT_TRUE(headFile.open(QIODevice::ReadOnly));
    // trimmed() removes the last line end, which would otherwise count as a fourth, empty line.
    // There is one line for each of the three reads.
    const QList<QByteArray> lines = headFile.readAll().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 3);
    // The chain value is the third field of a line, counted from 0 as field 2. The last line
    // belongs to entry 3, whose value verify must print as the head.
    const QString newest = QString::fromLatin1(lines.last().split(' ').value(2));
    const CliRun whole = run({"history", "verify"}, env);
    EXPECT_EQ(whole.exitCode, 0) << whole.err.toStdString();
    EXPECT_TRUE(whole.text.contains(newest));

    // The newest entry gone: the chain left is whole, the head file names one more.
    {
        // Deleting the last entry breaks no link, since no later entry refers to it. Entries 1 and
        // 2 still form a whole chain, and only the head file knows of the third.
        historyfiles::RawConnection raw(historyPath());
        for (const char* statement :
             {"DROP TRIGGER entries_no_delete", "DELETE FROM entries WHERE id = 3"})
            ASSERT_TRUE(raw.exec(QLatin1String(statement))) << statement;
    }
    EXPECT_EQ(run({"history", "verify"}).exitCode, 0); // without the setting nothing shows
    // The same database as in the call before, now with the settings: the last line of the head
    // file names a value that the chain no longer holds, and the exit code changes from 0 to 1.
    const CliRun shortened = run({"history", "verify"}, env);
    EXPECT_EQ(shortened.exitCode, 1);
    EXPECT_TRUE(shortened.err.contains(QStringLiteral("its newest entries were removed")))
        << shortened.err.toStdString();
}
