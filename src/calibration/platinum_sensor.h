#pragma once

#include <QList>
#include <QString>

/// A platinum sensor type of the table: "pt1000" with R0 = 1000 Ω.
struct PtSensorType
{
    QString id;
    QString name;
    double r0 = 0.0; ///< resistance at 0 °C in ohms
};

/// The Callendar–Van Dusen equation of IEC 60751 with the coefficients of its data file.
struct PlatinumSensor
{
    double a = 0.0;
    double b = 0.0;
    double c = 0.0; ///< used below 0 °C only
    QString source;
    QList<PtSensorType> sensors;

    /// The span the equation is used over here (the transmitters measure far inside it).
    static constexpr double kLowestC = -50.0;
    static constexpr double kHighestC = 250.0;

    /// Resistance in ohms of a sensor with `r0` at `temperatureC`.
    double resistance(double r0, double temperatureC) const;
    /// dR/dT in ohms per kelvin at `temperatureC` (about 3,88 Ω/K for a Pt1000 at 25 °C).
    double slope(double r0, double temperatureC) const;
    /// The temperature whose resistance is `ohm` (Newton's method from the linear guess).
    double temperature(double r0, double ohm) const;

    /// The sensor type of that id (case ignored), nullptr when the table has none.
    const PtSensorType* sensor(const QString& id) const;
};
