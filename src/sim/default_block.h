#pragma once

#include <QByteArray>
#include <QByteArrayView>

/// The configuration block a transmitter leaves the factory with: the layout of its type (0x57
/// in byte 0, block checksum in the last two bytes), a µS range for the standard types and a mS
/// range for the 1000 mS ones, cell constant 1, and switch points inside the range. Empty for
/// a code outside the catalogue.
QByteArray DefaultConfigurationBlock(int code);

/// Stores the block checksum (CRC-16 of bytes 1 .. n-3) low byte first in the last two bytes.
void SealBlock(QByteArray& block);
/// Whether bytes 1 .. n-1 end with the checksum of the bytes before them.
bool BlockChecksumOk(QByteArrayView block);
/// The stored block checksum, bytes n-2 (low) and n-1 (high).
quint16 StoredBlockChecksum(QByteArrayView block);

/// Full scale of the block's range in device units (bytes 4..7).
qint32 BlockFullScale(QByteArrayView block);
/// Cell-constant code of a block of the given type (0, 1, 2 for ZK 1, 0.1, 0.01); always 0 for
/// the 1000 mS types, which have no choice.
int BlockCellConstantCode(int code, QByteArrayView block);
/// Temperature coefficient of the block in per cent per kelvin (byte 2 / 10).
double BlockLinearCoefficient(QByteArrayView block);
