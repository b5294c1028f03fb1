#pragma once

#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "dialogs/dialog_actions.h"
#include "link/command_sender.h"
#include "link/report_port.h"
#include "model/app_state.h"
#include "model/calibration_model.h"
#include "model/readings.h"
#include "model/transfer_supervisor.h"
#include "support/recording_port.h"

namespace dialogtest {

using testsupport::RecordingPort;

/// The models behind the dialogs with a real sender and supervisor, fresh for every case.
struct DialogBench
{
    RecordingPort port;
    AppState state;
    Logs logs;
    Texts texts;
    Readings readings;
    RecordingUserMessages messages;
    CommandSender sender{port, state, logs};
    TransferSupervisor supervisor{state, texts};
    CalibrationModel calibration;
    DialogActions actions{sender, supervisor, calibration, state, logs, texts, readings};
};

/// A report as WriteReport receives it: report number 0, then the frame.
inline QByteArray reportOf(const QByteArray& frame)
{
    return QByteArray(1, '\0') + frame;
}

} // namespace dialogtest
