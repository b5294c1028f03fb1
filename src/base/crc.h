#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>

class Logs;

/// CRC-16 with the MODBUS parameters (reflected 0xA001, start 0xFFFF, no final xor). Stored low
/// byte first, data followed by its checksum has CRC 0.
std::uint16_t CalcCrc16(QByteArrayView data);

/// The same, with the diagnostic side effect: Memo_CRC_Debug is emptied, then gets the hex dump of
/// the input and "CRC: XXXX".
std::uint16_t CalcCrc16(QByteArrayView data, Logs& logs);

/// The diagnostic dump: eight bytes a line, " XX" per byte (three blanks where the piece ends),
/// " : ", then the piece as text padded to 8 with non-printables as ".".
QStringList HexDump(QByteArrayView data);

/// Four upper-case hexadecimal digits.
QString Hex4(std::uint16_t value);
