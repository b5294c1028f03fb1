/*
 * Checks the two ways trend samples reach a CSV file: ExportTrendCsv writes a whole list,
 * TrendRecorder appends a line for each sample as it arrives. The tests compare the file's bytes
 * with what TrendCsvWriter produces, or the samples read back with those written. Missing or
 * read-only folders and a file size limit provoke failures. A cancelled or failed export must
 * leave the earlier file as it was, while a failed recording must leave whole lines that a later
 * one can continue.
 */
#include "base/version.h"
#include "live/trend_export.h"
#include "live/trend_recorder.h"
#include "support/file_faults.h"
#include "support/test_marks.h"
#include "support/trend_files.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace trendtest;

namespace {

// The offset is written out, so this is the same instant (07:00 UTC) in any local time zone.
const qint64 kStart =
    QDateTime::fromString(QStringLiteral("2026-12-21T08:00:00.000+01:00"), Qt::ISODateWithMs)
        .toMSecsSinceEpoch();

/// `count` samples one second apart, shaped like readings; `low`/`high` alternate the range
/// ends instead.
TrendSampleList samples(int count, bool rangeEnds = false)
{
    TrendSampleList list;
    for (int i = 1; i <= count; ++i) {
        // Sample 1 falls on kStart. 97 and 13 share no factor, so a pair of values returns only
        // after 1261 samples; sample 100 gets 80000 + 3 * 12.345 = 80037.035 and 22 + 9 * 0.1 =
        // 22.9.
        TrendSample s{i, kStart + (i - 1) * 1000LL, 80000.0 + (i % 97) * 12.345,
                      22.0 + (i % 13) * 0.1};
        if (rangeEnds) {
            // 0 and the top of the 1000 mS range, in nS; the temperature scale's ends.
            s.conductivityNs = i % 2 ? 0.0 : 1e9;
            s.temperatureC = i % 2 ? -20.0 : 150.0;
        }
        list.samples.push_back(s);
    }
    return list;
}

const TrendCsvHeader kHeader{QStringLiteral("konfigsoftware"), 9};

// A file that cannot be opened gives a text of its own, so a comparison doesn't mistake it for an
// empty one.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Hidden files are listed too, so that a temporary file left behind by an export would show.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(TrendExport, EverySampleSetReadsBackAsItWas)
{
    const struct
    {
        const char* name;
        TrendSampleList list;
    } cases[] = {
        {"empty", samples(0)},
        {"one sample", samples(1)},
        {"a day at 1 Hz", samples(86400)},
        {"range ends", samples(10, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("trend.csv"));
        QString error;
        qsizetype lastDone = -1;
        // Returning true lets the export go on; false cancels it, as in the next test. The number
        // done may repeat but must not fall or pass the total.
        ASSERT_EQ(ExportTrendCsv(
                      path, c.list, kHeader,
                      [&lastDone](qsizetype done, qsizetype total) {
                          EXPECT_LE(done, total);
                          EXPECT_GE(done, lastDone);
                          lastDone = done;
                          return true;
                      },
                      &error),
                  PartsOutcome::Written)
            << error.toStdString();
        const ReadBack back = readTrendFile(path);
        EXPECT_EQ(back.faults, QStringList());
        EXPECT_EQ(back.header.join(QLatin1Char('\n')) + QLatin1Char('\n'),
                  QString::fromUtf8(TrendCsvWriter::header(kHeader)));
        expectSameSamples(back.samples, c.list.samples);
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("trend.csv")});
    }
}
KONFIG_FILE_FAULT(TrendExport, EverySampleSetReadsBackAsItWas);

TEST(TrendExport, ExistingFileStaysAsItWasWhenCancelledOrFailed)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trend.csv"));
    const QString missing = dir.filePath(QStringLiteral("gone/trend.csv"));
    // Three steps' worth of samples have to give at least four progress calls: the last cancelling
    // case waits for call 4, and without it the export would finish as Written.
    const TrendSampleList list = samples(3 * static_cast<int>(kTrendExportStep));
    const struct
    {
        const char* name;
        QString target;
        int cancelAtCall; ///< the progress call that cancels; 0: none
        PartsOutcome outcome;
    } cases[] = {
        {"cancelled at the start", path, 1, PartsOutcome::Cancelled},
        {"cancelled half-way", path, 3, PartsOutcome::Cancelled},
        {"cancelled after the last sample", path, 4, PartsOutcome::Cancelled},
        {"folder missing", missing, 0, PartsOutcome::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // Each case starts from the same known bytes. The block closes the file, and so
            // flushes it, before the export works on the same path.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old\n");
        }
        int calls = 0;
        QString error;
        // Calls are numbered from 1, so a cancelAtCall of 0 never matches and that export has to
        // fail by itself.
        EXPECT_EQ(ExportTrendCsv(
                      c.target, list, kHeader,
                      [&](qsizetype, qsizetype) { return ++calls != c.cancelAtCall; }, &error),
                  c.outcome);
        EXPECT_EQ(contents(path), QByteArray("old\n"));
        EXPECT_EQ(filesIn(dir.path()), QStringList{QStringLiteral("trend.csv")});
        EXPECT_FALSE(QFileInfo::exists(missing));
        if (c.outcome == PartsOutcome::Failed) {
            EXPECT_TRUE(error.contains(QDir::toNativeSeparators(missing))) << error.toStdString();
        }
    }
}
KONFIG_FILE_FAULT(TrendExport, ExistingFileStaysAsItWasWhenCancelledOrFailed);

TEST(TrendExport, ReadOnlyFolderLeavesNoFile)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const ReadOnlyFolder locked(folder);
    // An account such as root can write whatever the folder's permissions say; the export would
    // then succeed, so the test is skipped.
    if (!locked.active())
        GTEST_SKIP() << "no folder can be made read-only here";
    QString error;
    EXPECT_EQ(ExportTrendCsv(QDir(folder).filePath(QStringLiteral("trend.csv")), samples(5),
                             kHeader, {}, &error),
              PartsOutcome::Failed);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(filesIn(folder), QStringList());
}
KONFIG_FILE_FAULT(TrendExport, ReadOnlyFolderLeavesNoFile);

TEST(TrendRecorder, AppendsEverySampleAndContinuesAFile)
{
    const struct
    {
        const char* name;
        QByteArray before; ///< the file's bytes before recording; "-": no file
        QByteArray lead;   ///< what the recorder writes first
    } cases[] = {
        {"new file", "-", TrendCsvWriter::header(kHeader)},
        {"empty file", "", TrendCsvWriter::header(kHeader)},
        {"earlier recording", TrendCsvWriter::header(kHeader) + "1,x,1,1\n", ""},
        // A line cut off (power lost mid-write): the next sample starts on its own line.
        {"cut-off line", TrendCsvWriter::header(kHeader) + "1,2026-12-2", "\n"},
    };
    const TrendSampleList list = samples(5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rec.csv"));
        if (c.before != "-") {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.before);
        }
        TrendRecorder recorder;
        QSignalSpy counts(&recorder, &TrendRecorder::countChanged);
        QString error;
        ASSERT_TRUE(recorder.start(path, kHeader, &error)) << error.toStdString();
        EXPECT_TRUE(recorder.isRecording());
        // The bytes that were there stay in front, then comes the lead, then the lines added
        // below. A header is due only where the file is missing or empty, so an earlier recording
        // doesn't get a second one.
        QByteArray expected = (c.before == "-" ? QByteArray() : c.before) + c.lead;
        TrendCsvWriter writer;
        for (const TrendSample& s : list.samples) {
            recorder.append(s);
            writer.appendLine(expected, s);
            // Written through at once: the file holds the line before the next arrives.
            EXPECT_EQ(contents(path), expected);
        }
        EXPECT_EQ(recorder.count(), 5);
        // The spy was attached before start(), so the six signals cover the start as well as the
        // five samples.
        EXPECT_EQ(counts.size(), 6);
        recorder.stop();
        // append() may still be called after stop(), as a connected signal would do; it must leave
        // the file alone.
        recorder.append(list.samples.front());
        EXPECT_EQ(contents(path), expected);
    }
}

TEST(TrendRecorder, SaysWhyItCannotStartOrGoOn)
{
    QTemporaryDir dir;
    TrendRecorder recorder;
    QString error;
    EXPECT_FALSE(recorder.start(dir.filePath(QStringLiteral("gone/rec.csv")), kHeader, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Die Aufzeichnung in"))) << error.toStdString();
    EXPECT_FALSE(recorder.isRecording());
    EXPECT_FALSE(recorder.start(dir.path(), kHeader, &error));
    EXPECT_FALSE(recorder.isRecording());

    // A full disk while recording: the recording ends and says so, once.
    const QString path = dir.filePath(QStringLiteral("rec.csv"));
    ASSERT_TRUE(recorder.start(path, kHeader, &error)) << error.toStdString();
    // Both spies are attached after start(), so the change to recording isn't among their signals
    // and the change back is the single one expected.
    QSignalSpy failed(&recorder, &TrendRecorder::failed);
    QSignalSpy running(&recorder, &TrendRecorder::recordingChanged);
    {
        const FileSizeLimit full;
        // The first append fails and ends the recording; the second finds it stopped. That is why
        // failed arrives once and the count stays at 0.
        recorder.append(samples(1).samples.front());
        recorder.append(samples(1).samples.front());
    }
    ASSERT_EQ(failed.size(), 1);
    EXPECT_TRUE(failed.first().first().toString().contains(QDir::toNativeSeparators(path)));
    EXPECT_FALSE(recorder.isRecording());
    ASSERT_EQ(running.size(), 1);
    EXPECT_EQ(running.first().first().toBool(), false);
    EXPECT_EQ(recorder.count(), 0);
}
KONFIG_POSIX_ONLY(TrendRecorder, SaysWhyItCannotStartOrGoOn);
KONFIG_FILE_FAULT(TrendRecorder, SaysWhyItCannotStartOrGoOn);

TEST(TrendRecorder, AFullDiskCutsTheFileBackToItsLastWholeLine)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rec.csv"));
    const TrendSampleList list = samples(3);
    TrendRecorder recorder;
    QString error;
    ASSERT_TRUE(recorder.start(path, kHeader, &error)) << error.toStdString();
    recorder.append(list.samples[0]);
    const QByteArray whole = contents(path);
    ASSERT_TRUE(whole.endsWith('\n'));

    // The disk has room for a few bytes of the next line only.
    QSignalSpy failed(&recorder, &TrendRecorder::failed);
    {
        // Seven bytes beyond the present size leave room for "2,2026-", the start of the second
        // sample's line. The recorder has to cut this piece off again, or the file would end in
        // half a line.
        const FileSizeLimit full(whole.size() + 7);
        recorder.append(list.samples[1]);
    }
    ASSERT_EQ(failed.size(), 1);
    // The system's own error text has to reach the message; a file size limit gives this one, not
    // the text for a disk without space.
    EXPECT_TRUE(failed.first().first().toString().contains(QStringLiteral("File too large")))
        << failed.first().first().toString().toStdString();
    EXPECT_EQ(contents(path), whole);

    // Room again: recording into the same file goes on with whole lines.
    ASSERT_TRUE(recorder.start(path, kHeader, &error)) << error.toStdString();
    recorder.append(list.samples[2]);
    // Had the piece stayed, start() would have put a line break after it, as in the cut-off case
    // above, and the file would not equal whole plus one line.
    QByteArray expected = whole;
    TrendCsvWriter().appendLine(expected, list.samples[2]);
    EXPECT_EQ(contents(path), expected);
}
KONFIG_POSIX_ONLY(TrendRecorder, AFullDiskCutsTheFileBackToItsLastWholeLine);
KONFIG_FILE_FAULT(TrendRecorder, AFullDiskCutsTheFileBackToItsLastWholeLine);
