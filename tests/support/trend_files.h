#pragma once

#include "model/trend_csv.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace trendtest {

/// A trend file read back: its two header lines and its samples, each line checked to be
/// whole (four fields, a time Qt reads as ISO 8601 with an offset).
struct ReadBack
{
    QStringList header;
    std::vector<TrendSample> samples;
    QStringList faults;
};

inline ReadBack readTrendFile(const QString& path)
{
    ReadBack r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        r.faults << QStringLiteral("cannot open");
        return r;
    }
    const QByteArray bytes = file.readAll();
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        r.faults << QStringLiteral("last line not ended");
    const QList<QByteArray> lines = bytes.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i]);
        if (i < 2) {
            r.header << line;
            continue;
        }
        const QStringList f = line.split(QLatin1Char(','));
        const QDateTime time =
            f.size() == 4 ? QDateTime::fromString(f[1], Qt::ISODateWithMs) : QDateTime();
        bool okNumber = false, okC = false, okT = false;
        TrendSample s;
        if (f.size() == 4) {
            s.number = f[0].toLongLong(&okNumber);
            s.conductivityNs = f[2].toDouble(&okC) * 1000.0;
            s.temperatureC = f[3].toDouble(&okT);
        }
        // The offset must be written out: "+01:00", never a bare local time.
        const bool hasOffset = f.size() == 4 && f[1].size() == 29 &&
                               (f[1][23] == QLatin1Char('+') || f[1][23] == QLatin1Char('-'));
        if (!okNumber || !okC || !okT || !time.isValid() || !hasOffset) {
            r.faults << QStringLiteral("line %1: %2").arg(i + 1).arg(line);
            continue;
        }
        s.timeMs = time.toMSecsSinceEpoch();
        r.samples.push_back(s);
    }
    return r;
}

/// Whether two samples agree as far as the file keeps them (ms, µS to the last digit).
inline void expectSameSamples(const std::vector<TrendSample>& got,
                              const std::vector<TrendSample>& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(got[i].number, want[i].number);
        EXPECT_EQ(got[i].timeMs, want[i].timeMs);
        EXPECT_DOUBLE_EQ(got[i].conductivityNs, want[i].conductivityNs);
        EXPECT_DOUBLE_EQ(got[i].temperatureC, want[i].temperatureC);
    }
}

} // namespace trendtest
