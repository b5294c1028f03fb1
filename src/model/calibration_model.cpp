/*
 * Keeps two trim values as number boxes and converts between them and the transmitter's 16-bit
 * tenths. Answers pass through a decode function and then setValue, which clamps to the field's
 * range and signals a change.
 */
#include "model/calibration_model.h"

#include "model/trim_value.h"

namespace {
const QString kCell = QStringLiteral("FSE_ZK");
const QString kTemp = QStringLiteral("FSE_TKOMP");
} // namespace

CalibrationModel::CalibrationModel(QObject* parent) : ControlStates(parent)
{
    add(spinState("FSE_ZK", 0, -20, 20));
    add(spinState("FSE_TKOMP", 0, -100, 100));
}

QByteArray CalibrationModel::writeCellTrimPayload() const
{
    return TrimPayload('Z', value(kCell));
}

QByteArray CalibrationModel::readCellTrimPayload()
{
    return QByteArrayLiteral("Tz");
}

QByteArray CalibrationModel::writeTempTrimPayload() const
{
    return TrimPayload('K', value(kTemp));
}

QByteArray CalibrationModel::readTempTrimPayload()
{
    return QByteArrayLiteral("Tg");
}

int CalibrationModel::decodeCellTrim(quint8 low, quint8 high)
{
    // The device answers small negatives as 65336..65535; anything above 200 counts as one,
    // so 201 becomes -65335 and the field clamps it.
    const int v = low + 256 * high;
    // The limit of 200 tenths equals the field's maximum of 20.0. Bytes 9C FF give 65436, which
    // becomes -100, or -10.0 in the field.
    return v > 200 ? v - 65536 : v;
}

int CalibrationModel::decodeTempTrim(quint8 low, quint8 high)
{
    // The cast to qint16 restores the sign: 0xFF9C becomes -100.
    return static_cast<qint16>(static_cast<quint16>(low | (high << 8)));
}

void CalibrationModel::applyCellTrim(quint8 low, quint8 high)
{
    // Dividing by 10.0 keeps the tenth; 15 becomes 1.5.
    setValue(kCell, decodeCellTrim(low, high) / 10.0);
}

void CalibrationModel::applyTempTrim(quint8 low, quint8 high)
{
    setValue(kTemp, decodeTempTrim(low, high) / 10.0);
}
