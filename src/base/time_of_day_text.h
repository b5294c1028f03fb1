#pragma once

#include <QLocale>
#include <QString>
#include <QTime>
#include <QTimeZone>

/// The time of day in the system's long time format. The locale, its format and the time zone
/// are looked up once, so a time stamp per report costs neither a locale query nor a look at
/// the system's time-zone file.
class TimeOfDayText
{
  public:
    /// The system's locale, its long time format and the system's time zone, as they are now.
    TimeOfDayText();
    TimeOfDayText(const QLocale& locale, const QString& format, const QTimeZone& zone);

    /// The current time of day in the zone.
    QTime now() const;
    /// `time` (of today, in the zone) in the format; a zone field shows the zone's abbreviation.
    QString format(const QTime& time) const;

  private:
    QLocale m_locale;
    QString m_format;
    QTimeZone m_zone;
    bool m_showsMilliseconds = false;
    // The last text made, its time (to the shown precision) and the wall-clock second.
    mutable QString m_lastText;
    mutable QTime m_lastTime;
    mutable qint64 m_lastSecond = -1;
    // The time of day at the start of the wall-clock second now() last looked up.
    mutable qint64 m_nowSecond = -1;
    mutable QTime m_nowSecondStart;
};
