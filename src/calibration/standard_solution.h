#pragma once

#include <QList>
#include <QString>

#include <optional>

class Texts;

/// One row of a table against temperature.
struct TablePoint
{
    double temperatureC = 0.0;
    double value = 0.0;
};

/// Values against temperature, looked up by linear interpolation between neighbouring rows.
class TemperatureTable
{
  public:
    TemperatureTable() = default;
    explicit TemperatureTable(QList<TablePoint> points) : m_points(std::move(points)) {}

    const QList<TablePoint>& points() const { return m_points; }
    bool isEmpty() const { return m_points.isEmpty(); }
    double lowestC() const { return m_points.isEmpty() ? 0.0 : m_points.first().temperatureC; }
    double highestC() const { return m_points.isEmpty() ? 0.0 : m_points.last().temperatureC; }

    /// Why the table cannot be used, empty when it can: at least two rows, temperatures
    /// strictly increasing, values positive and strictly rising with them (a conductivity
    /// table that falls anywhere is mistyped).
    QString problem(const Texts* texts = nullptr) const;
    /// The interpolated value at `temperatureC`; nothing outside the table (no extrapolation)
    /// or for a table with a problem.
    std::optional<double> valueAt(double temperatureC) const;

  private:
    QList<TablePoint> m_points;
};

/// A conductivity standard: a shipped solution with its table and source, or one the
/// technician enters from a bottle's certificate (a table, or the value at 25 °C with a
/// linear temperature coefficient).
struct StandardSolution
{
    QString id;   ///< what --standard and --simulate-sensor name it by ("KCl-1413")
    QString name; ///< as shown ("KCl 0,01 mol/kg (1413 µS/cm)")
    double nominalUs = 0.0;
    QString source;
    TemperatureTable table;
    /// Without a table: % per kelvin around 25 °C.
    std::optional<double> coefficientPercentPerK;
    bool own = false; ///< entered by the technician, not shipped

    /// The conductivity in µS/cm at `temperatureC`, nothing when the standard does not reach
    /// it (outside its table, or beyond kCoefficientSpanK of 25 °C for a coefficient).
    std::optional<double> valueAt(double temperatureC) const;
    /// Why the standard cannot be used; empty when it can.
    QString problem(const Texts* texts = nullptr) const;
    /// The temperatures it can be used at.
    double lowestC() const;
    double highestC() const;

    /// How far from 25 °C a linear coefficient is trusted.
    static constexpr double kCoefficientSpanK = 15.0;
};

/// A table typed as lines "temperature; value" (";", tab or blanks between the two), the
/// numbers as a number box reads them in the program's German format. Nothing
/// and the line that cannot be read in `error` otherwise; whether the table rises is checked
/// by TemperatureTable::problem.
std::optional<TemperatureTable> ParseTableText(const QString& text, QString* error,
                                               const Texts* texts = nullptr);
/// The table as ParseTableText reads it, in the program's number format.
QString TableText(const TemperatureTable& table);
