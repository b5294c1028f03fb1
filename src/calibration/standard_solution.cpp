/*
 * Computes a standard's conductivity at a temperature, from a table or from a linear coefficient,
 * and converts tables to and from typed text. Lookups first ask the matching problem method and
 * give nothing if it names one, so the arithmetic can rely on its checks. Parsing judges only
 * whether each line holds two numbers; whether the table is usable is left to problem.
 */
#include "calibration/standard_solution.h"

#include "base/typed_number.h"
#include "calibration/calibration_texts.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>

QString TemperatureTable::problem(const Texts* texts) const
{
    using T = CalibrationText;
    if (m_points.size() < 2)
        return calibrationText(texts, T::TableTooShort);
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const TablePoint& p = m_points.at(i);
        const QString row = QString::number(i + 1);
        // Finiteness is checked before the comparisons with the row before, since a comparison
        // with NaN is false and would let the row pass.
        if (!std::isfinite(p.temperatureC) || !std::isfinite(p.value) || p.value <= 0.0)
            return calibrationText(texts, T::TableNoValue).arg(row);
        if (i == 0)
            continue;
        const TablePoint& before = m_points.at(i - 1);
        if (p.temperatureC <= before.temperatureC)
            return calibrationText(texts, T::TableTemperatures).arg(row);
        if (p.value <= before.value)
            return calibrationText(texts, T::TableNotRising).arg(row);
    }
    return {};
}

std::optional<double> TemperatureTable::valueAt(double temperatureC) const
{
    // A table without a problem has at least two rows with strictly increasing temperatures, so
    // the division below never meets a zero difference.
    if (!problem().isEmpty() || !std::isfinite(temperatureC) || temperatureC < lowestC() ||
        temperatureC > highestC())
        return std::nullopt;
    for (qsizetype i = 1; i < m_points.size(); ++i) {
        const TablePoint& low = m_points.at(i - 1);
        const TablePoint& high = m_points.at(i);
        if (temperatureC > high.temperatureC)
            continue;
        // With rows 20 °C: 1278 and 25 °C: 1413, a lookup at 22 °C has a share of 0.4 and gives
        // 1278 + 0.4 · 135 = 1332.
        const double share =
            (temperatureC - low.temperatureC) / (high.temperatureC - low.temperatureC);
        return low.value + share * (high.value - low.value);
    }
    return m_points.last().value;
}

std::optional<double> StandardSolution::valueAt(double temperatureC) const
{
    if (!problem().isEmpty())
        return std::nullopt;
    // A table wins over a coefficient, even when both are set.
    if (!table.isEmpty())
        return table.valueAt(temperatureC);
    if (!std::isfinite(temperatureC) || std::abs(temperatureC - 25.0) > kCoefficientSpanK)
        return std::nullopt;
    // problem has made sure that the coefficient is present. 1413 µS/cm with 2 %/K gives 1413 ·
    // 0.9 = 1271.7 at 20 °C.
    return nominalUs * (1.0 + *coefficientPercentPerK / 100.0 * (temperatureC - 25.0));
}

QString StandardSolution::problem(const Texts* texts) const
{
    using T = CalibrationText;
    // With a table, neither the nominal value nor the coefficient is checked, as valueAt uses
    // neither.
    if (!table.isEmpty())
        return table.problem(texts);
    if (!coefficientPercentPerK)
        return calibrationText(texts, T::NoTableNorCoefficient);
    if (!std::isfinite(nominalUs) || nominalUs <= 0.0)
        return calibrationText(texts, T::NominalNotPositive);
    // A conductivity rises with the temperature; 0 to 10 %/K covers every aqueous standard.
    if (!std::isfinite(*coefficientPercentPerK) || *coefficientPercentPerK <= 0.0 ||
        *coefficientPercentPerK > 10.0)
        return calibrationText(texts, T::CoefficientRange);
    return {};
}

double StandardSolution::lowestC() const
{
    return table.isEmpty() ? 25.0 - kCoefficientSpanK : table.lowestC();
}

double StandardSolution::highestC() const
{
    return table.isEmpty() ? 25.0 + kCoefficientSpanK : table.highestC();
}

std::optional<TemperatureTable> ParseTableText(const QString& text, QString* error,
                                               const Texts* texts)
{
    const QLocale german(QLocale::German, QLocale::Germany);
    // The comma is no separator because it is the decimal sign: "25,0; 1413" splits into two
    // parts.
    static const QRegularExpression separator(QStringLiteral("\\s*;\\s*|\\s+"));
    QList<TablePoint> points;
    int lineNumber = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Blank lines are counted too, so the number in the error matches the line in the typed
        // text.
        ++lineNumber;
        if (line.trimmed().isEmpty())
            continue;
        const QStringList parts = line.trimmed().split(separator, Qt::SkipEmptyParts);
        const std::optional<double> t =
            parts.size() == 2 ? ParseTypedNumber(parts.at(0), german) : std::nullopt;
        const std::optional<double> v =
            parts.size() == 2 ? ParseTypedNumber(parts.at(1), german) : std::nullopt;
        if (!t || !v) {
            if (error)
                *error = calibrationText(texts, CalibrationText::TableLine).arg(lineNumber);
            return std::nullopt;
        }
        points.append({*t, *v});
    }
    // Text with only blank lines gives an empty table and no error; problem then reports it as too
    // short.
    return TemperatureTable(points);
}

QString TableText(const TemperatureTable& table)
{
    QStringList lines;
    const QLocale german(QLocale::German, QLocale::Germany);
    // The German format groups thousands with dots, which are removed: 12880 becomes "12880,0".
    // Values below 100 keep two decimals, others one.
    for (const TablePoint& p : table.points())
        lines
            << german.toString(p.temperatureC, 'g', 6) + QStringLiteral("; ") +
                   german.toString(p.value, 'f', p.value < 100.0 ? 2 : 1).remove(QLatin1Char('.'));
    return lines.join(QLatin1Char('\n'));
}
