#pragma once

#include "model/control_states.h"

#include <QByteArray>

/// The two calibration fields of the fine-tuning dialogs ("Abgleich ZK" with FSE_ZK in per
/// cent, "Abgleich Temp" with FSE_TKOMP in ohms), the payloads of their commands and the
/// decoding of the transmitter's answers. The dialogs live for the whole program, so the
/// values survive closing and reopening.
class CalibrationModel : public ControlStates
{
    Q_OBJECT
  public:
    explicit CalibrationModel(QObject* parent = nullptr);

    /// WriteCellTrim: 'T', 'Z', FSE_ZK x 10 as signed 16-bit, low byte first.
    QByteArray writeCellTrimPayload() const;
    /// ReadCellTrim: 'T', 'z'.
    static QByteArray readCellTrimPayload();
    /// WriteTempTrim: 'T', 'K', FSE_TKOMP x 10 as signed 16-bit, low byte first.
    QByteArray writeTempTrimPayload() const;
    /// ReadTempTrim: 'T', 'g'.
    static QByteArray readTempTrimPayload();

    /// A cell-constant answer: low + 256 x high, above 200 taken as negative (minus 65536),
    /// in tenths of a per cent; FSE_ZK clamps.
    void applyCellTrim(quint8 low, quint8 high);
    /// A cable-compensation answer: signed 16-bit in tenths of an ohm; FSE_TKOMP clamps.
    void applyTempTrim(quint8 low, quint8 high);

    /// The decoded answer values in tenths, before clamping.
    static int decodeCellTrim(quint8 low, quint8 high);
    static int decodeTempTrim(quint8 low, quint8 high);
};
