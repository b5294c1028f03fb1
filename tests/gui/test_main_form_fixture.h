/*
 * Builds the configuration window together with the models and actions it works on, so that tests
 * can drive it in-process with a recording port at the far end. A test first calls layOut, which
 * selects the type and lets the model choose the pages, and then reads widgets and page captions
 * back from the form.
 */
#pragma once

#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "editor/config_file_actions.h"
#include "editor/editor_actions.h"
#include "gui/editor/main_form.h"
#include "gui/widgets/log_view.h"
#include "link/command_sender.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/readings.h"
#include "model/transfer_supervisor.h"
#include "support/recording_port.h"

#include <QTabWidget>

#include <gtest/gtest.h>

namespace mainformtest {

/// The configuration window on its models, without a transmitter.
class MainFormTest : public ::testing::Test
{
  protected:
    /// Lays the window out for a device type as the Start action does.
    void layOut(int code)
    {
        // An unknown code leaves the selection in `state` as it was, while the model below still
        // gets the code.
        if (const DeviceType* type = DeviceCatalog::byCode(code)) {
            state.setDeviceListIndex(type->listIndex);
            state.SelectDeviceTypeFromList();
        }
        model.setDeviceType(code);
        model.ShowDeviceTabs();
        model.ApplyMeasuringRange();
        // Comes last, so that what the steps above set does not count as a user's change.
        model.markUnmodified();
    }
    template <typename W> W* widget(const char* name) const
    {
        // The expectation does not end the test: a wrong name is reported, and the null pointer
        // still goes back to the caller.
        W* w = form.findChild<W*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QTabWidget* pages() const { return widget<QTabWidget>("ColorPanelOC1"); }
    /// The captions of the visible settings pages, in page order.
    QStringList visiblePageCaptions() const
    {
        QStringList shown;
        for (int i = 0; i < pages()->count(); ++i)
            if (pages()->isTabVisible(i))
                shown << pages()->tabText(i);
        return shown;
    }

    // The order of these members matters: each is built from ones declared above it, and the form,
    // built last, is destroyed first.
    testsupport::RecordingPort port;
    AppState state;
    Logs logs;
    Texts texts;
    Readings readings;
    EditorModel model{texts};
    CommandSender sender{port, state, logs};
    TransferSupervisor supervisor{state, texts};
    RecordingUserMessages messages;
    EditorActions actions{model, sender, supervisor, logs, texts, messages};
    // The lambda asks the model at each call, so it follows a later layOut.
    ConfigFileActions fileActions{model, messages, [this] { return model.deviceType(); }};
    MainForm form{model, actions, fileActions, readings, state, logs, texts, messages};
};

} // namespace mainformtest
