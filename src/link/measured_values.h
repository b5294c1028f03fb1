#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

class ReplyFrame;

/// The raw fields of a measured-values reply (reply code "M"), all little-endian and unsigned.
struct MeasuredValues
{
    int cellConstantCode = 0;           ///< bits 0-1 of byte 11
    std::uint16_t statusWord = 0;       ///< bytes 11-12
    std::uint8_t byte12 = 0;            ///< byte 12
    std::uint32_t resistanceRaw = 0;    ///< bytes 13-16
    std::uint16_t temperatureRaw = 0;   ///< bytes 17-18, tenths of °C
    std::uint32_t uncompensatedRaw = 0; ///< bytes 19-22
    std::uint32_t compensatedRaw = 0;   ///< bytes 23-26
    std::uint16_t word27 = 0;           ///< bytes 27-28
    std::uint16_t word29 = 0;           ///< bytes 29-30
    std::uint16_t word31 = 0;           ///< bytes 31-32
    std::uint8_t internalShunt = 0;     ///< byte 28
    std::uint16_t receiveCounter = 0;   ///< bytes 33-34

    /// Reads the fields from a 64-byte reply (missing bytes read as 0).
    static MeasuredValues decode(QByteArrayView report);
};

/// How a cell-constant code is shown and scaled; code 3 is unassigned (multiplier 1, no text).
struct CellConstant
{
    int multiplier = 1;
    QString suffix; ///< ": 1", ": 01", ": 001"; empty for the unassigned code
};
CellConstant cellConstantOf(int code);

/// A measured-values reply in display units, scaled as the program shows it everywhere.
struct MeasuredReading
{
    MeasuredValues raw;
    /// A 1000 mS type (codes 7, 10, 11): no cell constant in the scaling.
    bool is1000mS = false;
    /// The cell constant the reading is scaled with; the 1000 mS types always use code 0.
    CellConstant cellConstant;
    double resistanceOhm = 0.0;
    double temperatureC = 0.0;
    double uncompensatedUs = 0.0;
    double compensatedUs = 0.0;
};

/// Decodes and scales a measured-values reply; its type byte decides the 1000 mS scaling.
MeasuredReading ReadMeasuredValues(const ReplyFrame& reply);

/// Fixed decimals with thousands separators in the default locale ("1.234,567").
QString formatFixed(double value, int decimals);
/// Shortest form of up to 15 significant digits, no thousands separators ("23,5", "25").
QString formatGeneral(double value);
/// A word as decimal + " : 0x" + four upper-case hexadecimal digits.
QString formatWord(std::uint16_t word);
