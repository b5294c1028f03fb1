#pragma once

#include "model/change_reasons.h"

#include <QByteArray>

#include <functional>

class AppState;
class CalibrationModel;
class CommandSender;
class Logs;
class Readings;
class Texts;
class TransferSupervisor;

/// What the buttons of the calibration dialogs and the log window do, without widgets, so the
/// windows and the command-line tool run exactly the same steps.
class DialogActions
{
  public:
    /// `reportedType` yields the device type the transmitter last reported (0: none yet).
    DialogActions(CommandSender& sender, TransferSupervisor& supervisor,
                  CalibrationModel& calibration, AppState& state, Logs& logs, const Texts& texts,
                  std::function<int()> reportedType);
    /// Takes the reported type from `readings`, which must outlive the actions.
    DialogActions(CommandSender& sender, TransferSupervisor& supervisor,
                  CalibrationModel& calibration, AppState& state, Logs& logs, const Texts& texts,
                  const Readings& readings);

    /// Asked before a trim write goes out, for the reason; false sends nothing. Unset: yes.
    using ReasonGate = std::function<bool(ChangeReasons::Change)>;
    void setReasonGate(ReasonGate gate) { m_reasonGate = std::move(gate); }
    /// Asks the gate for `change` now; true when there is none.
    [[nodiscard]] bool askReason(ChangeReasons::Change change) const
    {
        return !m_reasonGate || m_reasonGate(change);
    }
    /// While held, trim writes go out under the reason already given (a calibration writes
    /// several, asked once before it starts).
    void holdReason(bool held) { m_reasonHeld = held; }

    /// "Abgleich ZK": "Lesen" (ReadCellTrim) and "Schreiben" (WriteCellTrim with FSE_ZK).
    void readCellTrim();
    void writeCellTrim();
    /// "Abgleich Temp": "Lesen" (ReadTempTrim) and "Schreiben" (WriteTempTrim with FSE_TKOMP).
    void readTempTrim();
    void writeTempTrim();

    /// Log window "Clear": empties the six traffic lists.
    void clearTraffic();
    /// Log window "Stop" and "Start": the one-second poll off or on.
    void stopPolling();
    void startPolling();
    /// Log window "Loop Test": polling off, traffic lists emptied, loop-test frame sent.
    void loopTest();
    /// Log window "alte MZ identifizieren": polling off, traffic lists emptied, raw IdentifyOld.
    void identifyOld();
    /// Log window "CRC": polling off, MemoLog emptied, the reported type selected in the device
    /// list and applied as a technician's choice, ReadChecksums sent and supervised.
    void queryChecksums();

  private:
    /// Sends `payload` (the command's own code bytes when empty), then starts supervising it
    /// with the command's progress caption.
    void sendSupervised(const char* command, const QByteArray& payload = {});
    void applyDeviceListChange();

    CommandSender& m_sender;
    TransferSupervisor& m_supervisor;
    CalibrationModel& m_calibration;
    AppState& m_state;
    Logs& m_logs;
    const Texts& m_texts;
    std::function<int()> m_reportedType;
    ReasonGate m_reasonGate;
    bool m_reasonHeld = false;
};
