#include "base/time_of_day_text.h"

#include <QDateTime>

TimeOfDayText::TimeOfDayText()
    : TimeOfDayText(QLocale::system(), QLocale::system().timeFormat(QLocale::LongFormat),
                    QTimeZone::systemTimeZone())
{
}

TimeOfDayText::TimeOfDayText(const QLocale& locale, const QString& format, const QTimeZone& zone)
    : m_locale(locale), m_format(format), m_zone(zone.isValid() ? zone : QTimeZone::utc())
{
}

QTime TimeOfDayText::now() const
{
    return QDateTime::currentDateTimeUtc().toTimeZone(m_zone).time();
}

QString TimeOfDayText::format(const QTime& time) const
{
    // Formatting a date-time of the cached zone: a bare time would ask the system for its zone.
    const QDate today = QDateTime::currentDateTimeUtc().toTimeZone(m_zone).date();
    return m_locale.toString(QDateTime(today, time, m_zone), m_format);
}
