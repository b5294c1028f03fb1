#include "base/version.h"
#include "model/sample_times.h"
#include "model/trend_csv.h"
#include "support/local_zone.h"
#include "support/test_marks.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <map>

namespace {

qint64 utcMs(const char* iso)
{
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}

} // namespace

TEST(TrendCsv, TimeIsLocalWithItsOffsetAcrossZoneChanges)
{
    const struct
    {
        const char* zone;
        const char* utc;
        const char* written;
    } cases[] = {
        {"Europe/Berlin", "1970-01-01T00:00:00.000Z", "1970-01-01T01:00:00.000+01:00"},
        // The spring change: the last millisecond of winter time, then summer time.
        {"Europe/Berlin", "2026-03-29T00:59:59.999Z", "2026-03-29T01:59:59.999+01:00"},
        {"Europe/Berlin", "2026-03-29T01:00:00.000Z", "2026-03-29T03:00:00.000+02:00"},
        // The autumn change: 02:30 local comes twice, told apart by the offset.
        {"Europe/Berlin", "2026-10-25T00:30:00.000Z", "2026-10-25T02:30:00.000+02:00"},
        {"Europe/Berlin", "2026-10-25T01:30:00.000Z", "2026-10-25T02:30:00.000+01:00"},
        // Midnight and a new year in local time while UTC is still in the old day.
        {"Europe/Berlin", "2026-12-31T23:30:00.250Z", "2027-01-01T00:30:00.250+01:00"},
        {"Europe/Berlin", "2028-02-28T23:00:00.000Z", "2028-02-29T00:00:00.000+01:00"},
        {"UTC", "2026-12-21T09:30:01.007Z", "2026-12-21T09:30:01.007+00:00"},
        {"America/St_Johns", "2026-01-15T02:00:00.000Z", "2026-01-14T22:30:00.000-03:30"},
        {"Asia/Kathmandu", "2026-06-30T18:15:00.000Z", "2026-07-01T00:00:00.000+05:45"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.utc);
        const LocalZone zone(c.zone);
        // A new writer each time: the offset it caches belongs to the zone it first saw.
        TrendCsvWriter writer;
        EXPECT_EQ(writer.timeText(utcMs(c.utc)), QByteArray(c.written));
    }
}
KONFIG_POSIX_ONLY(TrendCsv, TimeIsLocalWithItsOffsetAcrossZoneChanges);

// One recording that runs through both changes of a year: the writer keeps the offset of a
// quarter hour, and every line still carries the offset of its own moment.
TEST(TrendCsv, OneWriterFollowsTheOffsetThroughSummerTime)
{
    const LocalZone zone("Europe/Berlin");
    const struct
    {
        const char* utc;
        const char* written;
    } samples[] = {
        {"2026-03-29T00:44:59.000Z", "2026-03-29T01:44:59.000+01:00"},
        {"2026-03-29T00:45:00.000Z", "2026-03-29T01:45:00.000+01:00"},
        {"2026-03-29T00:59:59.999Z", "2026-03-29T01:59:59.999+01:00"},
        {"2026-03-29T01:00:00.000Z", "2026-03-29T03:00:00.000+02:00"},
        {"2026-03-29T01:00:01.000Z", "2026-03-29T03:00:01.000+02:00"},
        {"2026-03-29T01:20:00.000Z", "2026-03-29T03:20:00.000+02:00"},
        // The clock set back by a minute: the same quarter hour as before the change.
        {"2026-03-29T00:59:00.000Z", "2026-03-29T01:59:00.000+01:00"},
        {"2026-03-29T01:00:00.500Z", "2026-03-29T03:00:00.500+02:00"},
        {"2026-10-25T00:59:59.999Z", "2026-10-25T02:59:59.999+02:00"},
        {"2026-10-25T01:00:00.000Z", "2026-10-25T02:00:00.000+01:00"},
        {"2026-10-25T01:14:59.999Z", "2026-10-25T02:14:59.999+01:00"},
    };
    TrendCsvWriter writer;
    for (const auto& s : samples) {
        SCOPED_TRACE(s.utc);
        EXPECT_EQ(writer.timeText(utcMs(s.utc)).toStdString(), s.written);
    }
}
KONFIG_POSIX_ONLY(TrendCsv, OneWriterFollowsTheOffsetThroughSummerTime);

TEST(TrendCsv, LinesUseDotAndCommaAndReadBackExactly)
{
    const LocalZone zone("UTC");
    const struct
    {
        TrendSample sample;
        const char* line;
    } cases[] = {
        {{1, 0, 0.0, 0.0}, "1,1970-01-01T00:00:00.000+00:00,0,0\n"},
        {{2, 1000, 123456.7, 22.5}, "2,1970-01-01T00:00:01.000+00:00,123.4567,22.5\n"},
        // The top of the largest range (1000 mS) and a temperature below zero.
        {{86400, 86399000, 1e9, -10.25}, "86400,1970-01-01T23:59:59.000+00:00,1000000,-10.25\n"},
        {{3, 1, 1.0, 99.9}, "3,1970-01-01T00:00:00.001+00:00,0.001,99.9\n"},
    };
    TrendCsvWriter writer;
    for (const auto& c : cases) {
        QByteArray out;
        writer.appendLine(out, c.sample);
        EXPECT_EQ(out, QByteArray(c.line));
    }
}

TEST(TrendCsv, HeaderNamesProgramVersionDeviceAndSeparators)
{
    const struct
    {
        TrendCsvHeader header;
        QString first;
    } cases[] = {
        {{QStringLiteral("konfig-cli"), 9},
         QStringLiteral("# konfig-cli %1; device type: 9 WOX-2x Analog; decimal separator: \".\"; "
                        "field separator: \",\"")},
        {{QStringLiteral("konfigsoftware"), 0},
         QStringLiteral("# konfigsoftware %1; device type: unknown; decimal separator: \".\"; "
                        "field separator: \",\"")},
    };
    for (const auto& c : cases) {
        const QStringList lines =
            QString::fromUtf8(TrendCsvWriter::header(c.header)).split(QLatin1Char('\n'));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], c.first.arg(GetFileVersion()));
        EXPECT_EQ(lines[1], QStringLiteral("sample,time,conductivity_uS_per_cm,temperature_C"));
        EXPECT_EQ(lines[2], QString());
    }
}

TEST(SampleTimes, KeepsEveryTimeWhateverTheClockDoes)
{
    // What happens before sample i (1 s apart otherwise): the clock set back an hour, two
    // samples in one millisecond, a pause of 60 days, a pause across a block's end.
    const std::map<int, qint64> steps = {
        {100, -3600000}, {101, 0}, {5000, 60LL * 86400000}, {SampleTimes::kBlock * 2, 7200000}};
    std::vector<qint64> expected;
    SampleTimes times;
    qint64 t = utcMs("2026-12-21T08:00:00.000Z");
    for (int i = 0; i < 4 * SampleTimes::kBlock + 5; ++i) {
        const auto step = steps.find(i);
        t += step == steps.end() ? 1000 : step->second;
        times.append(t);
        expected.push_back(t);
    }
    ASSERT_EQ(times.size(), static_cast<qsizetype>(expected.size()));
    for (qsizetype i = 0; i < times.size(); ++i)
        ASSERT_EQ(times.at(i), expected[static_cast<std::size_t>(i)]) << i;
    // Four bytes a sample, eight in the two blocks the clock upset, and a little per block.
    EXPECT_LT(static_cast<double>(times.bytes()), (4.0 * 3 + 8.0 * 2) * SampleTimes::kBlock + 500);
}
