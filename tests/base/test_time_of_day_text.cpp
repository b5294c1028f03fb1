#include "base/time_of_day_text.h"

#include <QDateTime>
#include <QThread>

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

// One text after another, as the reports ask for it: each shows its own time to the format's
// precision, whatever came before.
TEST(TimeOfDayText, EachTimeInTurnShowsItself)
{
    const TimeOfDayText seconds(QLocale::c(), QStringLiteral("HH:mm:ss"), QTimeZone::utc());
    const TimeOfDayText millis(QLocale::c(), QStringLiteral("HH:mm:ss.zzz"), QTimeZone::utc());
    const QTime times[] = {QTime(14, 3, 7, 100), QTime(14, 3, 7, 900), QTime(14, 3, 8, 0),
                           QTime(14, 3, 7, 100), QTime(9, 0, 0)};
    for (const QTime& t : times) {
        SCOPED_TRACE(t.toString("HH:mm:ss.zzz").toStdString());
        EXPECT_EQ(seconds.format(t), t.toString("HH:mm:ss"));
        EXPECT_EQ(millis.format(t), t.toString("HH:mm:ss.zzz"));
    }
}

TEST(TimeOfDayText, NowIsTheTimeOfDayInItsZone)
{
    const TimeOfDayText text(QLocale::c(), QStringLiteral("HH:mm:ss"), QTimeZone(-5 * 3600));
    const QTime expected = QDateTime::currentDateTimeUtc().addSecs(-5 * 3600).time();
    const int apart = std::abs(expected.secsTo(text.now()));
    EXPECT_TRUE(apart <= 2 || apart >= 86400 - 2) << apart;
}

// Asked again and again across a change of second, each answer lies between the clock read
// just before and just after it, to the millisecond.
TEST(TimeOfDayText, NowFollowsTheClockToTheMillisecond)
{
    const QTimeZone zone(-5 * 3600 - 30 * 60);
    const TimeOfDayText text(QLocale::c(), QStringLiteral("HH:mm:ss"), zone);
    const auto clock = [&] { return QDateTime::currentDateTimeUtc().toTimeZone(zone).time(); };
    for (int i = 0; i < 12; ++i) {
        const QTime before = clock();
        const QTime now = text.now();
        const QTime after = clock();
        if (after < before)
            continue; // midnight in between
        EXPECT_LE(before, now);
        EXPECT_LE(now, after);
        QThread::msleep(100);
    }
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
