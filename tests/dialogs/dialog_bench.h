#pragma once

#include "dialogs/calibration_model.h"
#include "dialogs/dialog_actions.h"
#include "dialogs/transfer_supervisor.h"
#include "link/command_sender.h"
#include "link/logs.h"
#include "link/readings.h"
#include "link/report_port.h"
#include "link/texts.h"
#include "shell/app_state.h"
#include "shell/user_messages.h"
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
