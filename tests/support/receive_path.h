#pragma once

#include "base/logs.h"
#include "base/texts.h"
#include "config/config_receiver.h"
#include "link/reply_dispatcher.h"
#include "live/readings_presenter.h"
#include "model/app_state.h"
#include "model/calibration_model.h"
#include "model/editor_model.h"
#include "model/readings.h"

#include <QByteArray>

namespace testsupport {

/// The first part of the program's receive path as the Workbench builds it, without a link or
/// windows: the dispatcher that logs, checks and decodes every report, and the presenter that
/// turns its values into the live labels and the automatic selection. For what never reaches
/// the editor; a fuzz target builds one per input, which an editor model would slow down.
struct DispatchPath
{
    Texts texts;
    Logs logs;
    AppState state;
    Readings readings;
    ReplyDispatcher dispatcher{logs, state, texts};
    ReadingsPresenter presenter{dispatcher, readings, state, texts};

    /// Hands one received report to the dispatcher, as the link does.
    ReplyVerdict receive(const QByteArray& report)
    {
        return dispatcher.HidLink1RecvData(report, report.size());
    }
};

/// The whole receive path: the dispatcher's part and the receiver that applies configuration
/// answers to an editor model. Nothing connects the dispatcher's configuration replies to the
/// receiver (the Workbench does, with what follows from each receipt): a test feeds each side.
/// Used by the tests, the fuzz targets and the benchmarks alike.
struct ReceivePath : DispatchPath
{
    EditorModel editor{texts};
    CalibrationModel calibration;
    ConfigReceiver receiver{editor, calibration, logs, texts};

    /// Lays the editor out for a device type, as the configuration window's start does.
    void prepareEditor(int code)
    {
        editor.setDeviceType(code);
        editor.ShowDeviceTabs();
        editor.ApplyMeasuringRange();
    }
};

} // namespace testsupport
