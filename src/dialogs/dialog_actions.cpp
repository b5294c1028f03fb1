/*
 * Sends the trim, checksum and test commands and sets the polling, log and device-list state they
 * need. Trim reads, trim writes and the checksum query share one path: the command goes to the
 * sender, then the supervisor starts a transfer with its progress text. A trim write first passes
 * the reason gate unless a reason is held. The loop test and the old identification go straight to
 * the sender and start no supervision here.
 */
#include "dialogs/dialog_actions.h"

#include "base/logs.h"
#include "link/command_sender.h"
#include "link/command_table.h"
#include "model/app_state.h"
#include "model/calibration_model.h"
#include "model/device_catalog.h"
#include "model/readings.h"
#include "model/transfer_supervisor.h"

DialogActions::DialogActions(CommandSender& sender, TransferSupervisor& supervisor,
                             CalibrationModel& calibration, AppState& state, Logs& logs,
                             const Texts& texts, std::function<int()> reportedType)
    : m_sender(sender), m_supervisor(supervisor), m_calibration(calibration), m_state(state),
      m_logs(logs), m_texts(texts), m_reportedType(std::move(reportedType))
{
}

// The type is looked up at each call, so one reported after construction counts.
DialogActions::DialogActions(CommandSender& sender, TransferSupervisor& supervisor,
                             CalibrationModel& calibration, AppState& state, Logs& logs,
                             const Texts& texts, const Readings& readings)
    : DialogActions(sender, supervisor, calibration, state, logs, texts,
                    [&readings] { return readings.ReportedDeviceType; })
{
}

void DialogActions::sendSupervised(const char* command, const QByteArray& payload)
{
    // The name must be in the command table: the entry supplies the default code bytes and the
    // progress text.
    const CommandInfo* info = CommandTable::byName(QString::fromLatin1(command));
    Q_ASSERT(info);
    // The command goes out first; the dialog only supervises what has been sent.
    m_sender.SendCommand(payload.isEmpty() ? info->codeBytes() : payload);
    m_supervisor.StartTransfer(CommandTable::progressText(*info, m_texts));
}

void DialogActions::readCellTrim()
{
    sendSupervised("ReadCellTrim");
}

void DialogActions::writeCellTrim()
{
    // A held reason skips the gate; a refusal returns before the payload is built, so nothing is
    // sent or supervised.
    if (!m_reasonHeld && !askReason(ChangeReasons::Change::TrimWrite))
        return;
    sendSupervised("WriteCellTrim", m_calibration.writeCellTrimPayload());
}

void DialogActions::readTempTrim()
{
    sendSupervised("ReadTempTrim");
}

void DialogActions::writeTempTrim()
{
    if (!m_reasonHeld && !askReason(ChangeReasons::Change::TrimWrite))
        return;
    sendSupervised("WriteTempTrim", m_calibration.writeTempTrimPayload());
}

void DialogActions::clearTraffic()
{
    m_logs.clearTraffic();
}

void DialogActions::stopPolling()
{
    m_state.setPolling(false);
}

void DialogActions::startPolling()
{
    m_state.setPolling(true);
}

void DialogActions::loopTest()
{
    stopPolling();
    m_logs.clearTraffic();
    m_sender.SendLoopTest();
}

void DialogActions::identifyOld()
{
    stopPolling();
    m_logs.clearTraffic();
    m_sender.SendIdentifyOld();
}

void DialogActions::applyDeviceListChange()
{
    // The same steps as a technician's change of the start window's device list.
    m_state.SelectDeviceTypeFromList();
    m_state.setDeviceTypeChosen(true);
}

void DialogActions::queryChecksums()
{
    stopPolling();
    m_logs.clear(LogList::MemoLog);
    // For a code the catalog does not know, the list index stays as it was and the entry already
    // selected is applied below.
    if (const DeviceType* type = DeviceCatalog::byCode(m_reportedType ? m_reportedType() : 0))
        m_state.setDeviceListIndex(type->listIndex);
    applyDeviceListChange();
    sendSupervised("ReadChecksums");
}
