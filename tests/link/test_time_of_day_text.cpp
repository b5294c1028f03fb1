/*
 * Checks that TimeOfDayText writes a time of day with the locale, format and time zone it holds,
 * and that its now() reads the clock in that zone. The first two tests pass fixed locales and
 * zones, so their results don't depend on the machine's settings; the last compares a
 * default-constructed object with what Qt gives for the system.
 */
#include "base/time_of_day_text.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

TEST(TimeOfDayText, FormatsInTheLocaleFormatAndZoneItWasGiven)
{
    struct Case
    {
        QLocale locale;
        const char* format;
        QTimeZone zone;
        const char* expected;
    };
    const Case cases[] = {
        {QLocale::c(), "HH:mm:ss t", QTimeZone::utc(), "14:03:07 UTC"},
        {QLocale(QLocale::German, QLocale::Germany), "HH:mm:ss", QTimeZone::utc(), "14:03:07"},
        {QLocale(QLocale::English, QLocale::UnitedStates), "h:mm:ss AP t", QTimeZone::utc(),
         "2:03:07 PM UTC"},
        {QLocale::c(), "HH:mm:ss t", QTimeZone(3600), "14:03:07 UTC+01"},
        {QLocale::c(), "'t' HH:mm", QTimeZone::utc(), "t 14:03"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const TimeOfDayText text(c.locale, QString::fromLatin1(c.format), c.zone);
        EXPECT_EQ(text.format(QTime(14, 3, 7)), QString::fromLatin1(c.expected));
    }
}

TEST(TimeOfDayText, NowIsTheTimeOfDayInItsZone)
{
    const TimeOfDayText text(QLocale::c(), QStringLiteral("HH:mm:ss"), QTimeZone(-5 * 3600));
    const QTime expected = QDateTime::currentDateTimeUtc().addSecs(-5 * 3600).time();
    const int apart = std::abs(expected.secsTo(text.now()));
    // A time of day wraps at midnight: if that falls between the two readings, 23:59:59 against
    // 00:00:00 is 86399 seconds apart and still counts as close.
    EXPECT_TRUE(apart <= 2 || apart >= 86400 - 2) << apart;
}

TEST(TimeOfDayText, TheSystemDefaultUsesTheSystemLongTimeFormat)
{
    const TimeOfDayText text;
    const QTime time(9, 8, 7);
    const QString expected = QLocale::system().toString(
        QDateTime(QDate::currentDate(), time, QTimeZone::systemTimeZone()),
        QLocale::system().timeFormat(QLocale::LongFormat));
    EXPECT_EQ(text.format(time), expected);
}

} // namespace
