#include "base/time_of_day_text.h"

#include <QDateTime>

TimeOfDayText::TimeOfDayText()
    : TimeOfDayText(QLocale::system(), QLocale::system().timeFormat(QLocale::LongFormat),
                    QTimeZone::systemTimeZone())
{
}

TimeOfDayText::TimeOfDayText(const QLocale& locale, const QString& format, const QTimeZone& zone)
    : m_locale(locale), m_format(format), m_zone(zone.isValid() ? zone : QTimeZone::utc()),
      m_showsMilliseconds(format.contains(QLatin1Char('z')))
{
}

QTime TimeOfDayText::now() const
{
    // The zone's offset cannot change within a second of the wall clock: within the second
    // last looked up, the time of day follows from the milliseconds alone.
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const qint64 second = ms / 1000;
    if (second != m_nowSecond) {
        m_nowSecond = second;
        m_nowSecondStart = QDateTime::fromMSecsSinceEpoch(second * 1000, QTimeZone::utc())
                               .toTimeZone(m_zone)
                               .time();
    }
    return m_nowSecondStart.addMSecs(static_cast<int>(ms - second * 1000));
}

QString TimeOfDayText::format(const QTime& time) const
{
    // Reports come many times a second and the text changes once a second: within the same
    // second of the wall clock (so the same day and zone offset) the same time gives the same text.
    const QTime shown =
        m_showsMilliseconds ? time : QTime(time.hour(), time.minute(), time.second());
    const qint64 second = QDateTime::currentSecsSinceEpoch();
    if (shown.isValid() && shown == m_lastTime && second == m_lastSecond)
        return m_lastText;
    // Formatting a date-time of the cached zone: a bare time would ask the system for its zone.
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(m_zone).date();
    m_lastText = m_locale.toString(QDateTime(today, time, m_zone), m_format);
    m_lastTime = shown;
    m_lastSecond = second;
    return m_lastText;
}
