/*
 * Formats live samples as CSV text without going through locale-dependent formatting. Each line is
 * built in a stack buffer by helpers that write at a pointer and return the position after their
 * text, so the calls chain in column order. The UTC offset is cached between calls, which is why
 * the line methods need a writer object while the header is static.
 */
#include "model/trend_csv.h"

#include "base/version.h"
#include "model/device_catalog.h"

#include <QDateTime>

#include <charconv>

namespace {

constexpr qint64 kMsPerQuarter = 15 * 60 * 1000;
constexpr qint64 kMsPerDay = 24 * 60 * 60 * 1000;

// Division rounding down, where C++ rounds towards zero: -1 / 900000 gives 0, but floorDiv gives
// -1. Times before 1970 thus land in the right quarter and day.
qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Fills from the right with leading zeros, so 7 in width 2 becomes "07". The value must not be
// negative, and digits beyond the width are dropped.
char* digits(char* p, qint64 value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

/// The Julian day of 1970-01-01, where the epoch's day count starts.
constexpr qint64 kJulianDayOfEpoch = 2440588;

/// A value written in fixed notation needs at most 309 digits before the point and 17 after.
constexpr int kNumberChars = 340;

char* writeNumber(char* p, double value)
{
    return std::to_chars(p, p + kNumberChars, value, std::chars_format::fixed).ptr;
}

} // namespace

QByteArray TrendCsvWriter::header(const TrendCsvHeader& header)
{
    QString device = QStringLiteral("unknown");
    if (const DeviceType* type = DeviceCatalog::byCode(header.deviceType))
        device = QString::number(type->code) + QLatin1Char(' ') +
                 QString::fromUtf8(type->connectedName).trimmed();
    const QString line = QStringLiteral("# %1 %2; device type: %3; decimal separator: \".\"; "
                                        "field separator: \",\"\n")
                             .arg(header.program, GetFileVersion(), device);
    return line.toUtf8() + kColumns + '\n';
}

int TrendCsvWriter::offsetMinutes(qint64 ms)
{
    const qint64 quarter = floorDiv(ms, kMsPerQuarter);
    // The flag is needed because -1, the initial quarter, is also a real one: the last before the
    // epoch.
    if (!m_offsetKnown || quarter != m_quarter) {
        m_offsetMinutes = QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc() / 60;
        m_quarter = quarter;
        m_offsetKnown = true;
    }
    return m_offsetMinutes;
}

QByteArray TrendCsvWriter::timeText(qint64 ms)
{
    char text[kTimeChars];
    return QByteArray(text, writeTime(text, ms) - text);
}

char* TrendCsvWriter::writeTime(char* text, qint64 ms)
{
    const int offset = offsetMinutes(ms);
    // Shifting by the offset lets plain division yield local fields: ms 0 at offset 60 gives
    // 3600000, day 0, 01:00.
    const qint64 local = ms + offset * qint64(60000);
    const qint64 days = floorDiv(local, kMsPerDay);
    const qint64 inDay = local - days * kMsPerDay;
    int year = 0;
    int month = 0;
    int day = 0;
    QDate::fromJulianDay(days + kJulianDayOfEpoch).getDate(&year, &month, &day);

    char* p = digits(text, year, 4);
    *p++ = '-';
    p = digits(p, month, 2);
    *p++ = '-';
    p = digits(p, day, 2);
    *p++ = 'T';
    p = digits(p, inDay / 3600000, 2);
    *p++ = ':';
    p = digits(p, inDay / 60000 % 60, 2);
    *p++ = ':';
    p = digits(p, inDay / 1000 % 60, 2);
    *p++ = '.';
    p = digits(p, inDay % 1000, 3);
    *p++ = offset < 0 ? '-' : '+';
    // The sign is already written, so the magnitude is split: -210 becomes "-03:30".
    const int magnitude = offset < 0 ? -offset : offset;
    p = digits(p, magnitude / 60, 2);
    *p++ = ':';
    return digits(p, magnitude % 60, 2);
}

void TrendCsvWriter::appendLine(QByteArray& out, const TrendSample& sample)
{
    // Room for the number, the time, both values, three commas and the line feed; to_chars adds no
    // terminator, so the length comes from p.
    char line[24 + kTimeChars + 2 * kNumberChars + 4];
    char* p = std::to_chars(line, line + 24, sample.number).ptr;
    *p++ = ',';
    p = writeTime(p, sample.timeMs);
    *p++ = ',';
    p = writeNumber(p, sample.conductivityNs / 1000.0);
    *p++ = ',';
    p = writeNumber(p, sample.temperatureC);
    *p++ = '\n';
    out.append(line, p - line);
}
