#pragma once

#include <QString>

class Texts;

/// The messages of the calibration code that a technician reads (refusals, table problems,
/// verdicts). Each has a catalogue key "calibration.<id>" and its German text; without `texts`
/// the German text is given.
enum class CalibrationText {
    TableTooShort,
    TableNoValue,
    TableTemperatures,
    TableNotRising,
    NoTableNorCoefficient,
    NominalNotPositive,
    CoefficientRange,
    OutsideStandard,
    CellTrimRefused,
    TempTrimRefused,
    TrimHasNoEffect,
    NotStable,
    NoReadings,
    TransferFailed,
    Cancelled,
    Disconnected,
    NoTrim,
    DataFileMissing,
    DataFileInvalid,
    UnknownStandard,
    ReferenceOutside,
    Passed,
    Failed,
    Refused,
    CheckedOnly,
    TransferUnderWay,
    NoSensor,
    ReferenceThermometer,
    TableLine,
};

QString calibrationText(const Texts* texts, CalibrationText id);
/// Asks `texts` for every message once, so the translation template lists them.
void AskEveryCalibrationText(const Texts& texts);
