#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

/// What the two assistants calibrate.
enum class CalibrationKind {
    CellConstant, ///< against a conductivity standard, trim FSE_ZK in per cent
    Temperature,  ///< against a reference thermometer, cable compensation FSE_TKOMP in ohms
};

/// How a calibration ended.
enum class CalibrationVerdict {
    Passed,  ///< as left within the tolerance
    Failed,  ///< as left outside the tolerance, or the trim did not act
    Refused, ///< the needed trim lies beyond the transmitter's limits: nothing written
    Aborted, ///< cancelled, a transfer not confirmed, no stable reading, disconnected
};

/// One stable reading and what it was compared with.
struct CalibrationReading
{
    double value = 0.0;        ///< µS/cm (uncompensated) or °C
    double reference = 0.0;    ///< the standard's value at the temperature, or the thermometer
    double temperatureC = 0.0; ///< the mean temperature of the reading
    double deviation = 0.0;    ///< per cent (cell constant) or kelvin (temperature)
};

/// The record of one calibration: what the history keeps and the certificate prints.
struct CalibrationRecord
{
    CalibrationKind kind = CalibrationKind::CellConstant;
    CalibrationVerdict verdict = CalibrationVerdict::Aborted;
    QDateTime timeUtc;
    int typeCode = 0;
    QString product;
    // The standard or the reference thermometer.
    QString standardId;
    QString standardName;
    QString standardSource;
    QString lot;
    QDate expiry;
    QString sensor; ///< temperature: "Pt1000", "Pt100"
    std::optional<CalibrationReading> asFound;
    std::optional<CalibrationReading> asLeft;
    double trimOld = 0.0;
    double trimNew = 0.0;
    bool written = false;    ///< a trim was written
    bool dryRun = false;     ///< only checked: nothing was to be written
    bool multiplies = false; ///< the readings showed the trim multiplying K / R
    int rounds = 0;          ///< trim writes
    double tolerance = 1.0;  ///< per cent or kelvin
    QString technician;
    QString comment;
    QString reason; ///< why it was refused or aborted

    /// The unit of the readings and of the deviation: "µS/cm" and "%", or "°C" and "K".
    QString valueUnit() const;
    QString deviationUnit() const;
    QString trimUnit() const;

    /// The record as "key=value" lines (C number format, escaped line breaks), as the
    /// history keeps it; fromText reads it back.
    QString toText() const;
    static std::optional<CalibrationRecord> fromText(const QString& text);
};

/// Numbers as the calibration shows them, in the default locale (the program's German format).
namespace CalibrationNumbers {
/// `decimals` decimals with thousands separators ("1.273,0").
QString fixed(double value, int decimals);
/// The same with its sign; what rounds to zero has none ("+4,24", "-0,12", "0,00").
QString signedFixed(double value, int decimals);
/// A reading with its unit: µS/cm with 3, 2 or 1 decimals by its size, or °C with 2.
QString reading(CalibrationKind kind, double value);
} // namespace CalibrationNumbers
