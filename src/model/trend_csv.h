#pragma once

#include <QByteArray>
#include <QString>

/// One live sample: its number (the chart's x), its wall-clock time in ms since the epoch, the
/// compensated conductivity in nS as the chart plots it, and the temperature in °C.
struct TrendSample
{
    qint64 number = 0;
    qint64 timeMs = 0;
    double conductivityNs = 0.0;
    double temperatureC = 0.0;
};

/// What the first line of a trend file names.
struct TrendCsvHeader
{
    QString program;    ///< "konfigsoftware", "konfig-cli"
    int deviceType = 0; ///< type code of the transmitter; 0 when none has reported
};

/// The trend file: a comment line with program, version, device type and separators, the
/// column names, then one line per sample: number, ISO 8601 local time with milliseconds and
/// UTC offset, compensated conductivity in µS/cm and temperature in °C. Always "." and ",",
/// whatever the window's number format; numbers are the shortest text that reads back exactly.
class TrendCsvWriter
{
  public:
    static constexpr const char* kColumns = "sample,time,conductivity_uS_per_cm,temperature_C";

    /// The comment line and the column line, each ending in "\n".
    static QByteArray header(const TrendCsvHeader& header);
    /// Appends one sample's line, "\n" included.
    void appendLine(QByteArray& out, const TrendSample& sample);
    /// The time as written in the time column.
    QByteArray timeText(qint64 ms);

  private:
    /// "2026-12-21T09:30:01.250+01:00" (a four-digit year).
    static constexpr int kTimeChars = 32;
    char* writeTime(char* text, qint64 ms);
    /// Minutes east of UTC at `ms`. Zones change their offset on quarter hours, so one
    /// look-up serves every sample of a quarter hour.
    int offsetMinutes(qint64 ms);

    qint64 m_quarter = -1;
    int m_offsetMinutes = 0;
    bool m_offsetKnown = false;
};
