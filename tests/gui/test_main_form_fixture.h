#pragma once

#include "config/device_catalog.h"
#include "dialogs/transfer_supervisor.h"
#include "editor/config_file_actions.h"
#include "editor/editor_actions.h"
#include "editor/editor_model.h"
#include "editor/main_form.h"
#include "link/command_sender.h"
#include "link/logs.h"
#include "link/readings.h"
#include "link/texts.h"
#include "shell/app_state.h"
#include "shell/user_messages.h"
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
        if (const DeviceType* type = DeviceCatalog::byCode(code)) {
            state.setDeviceListIndex(type->listIndex);
            state.SelectDeviceTypeFromList();
        }
        model.setDeviceType(code);
        model.ShowDeviceTabs();
        model.ApplyMeasuringRange();
        model.markUnmodified();
    }
    template <typename W> W* widget(const char* name) const
    {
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
    ConfigFileActions fileActions{model, messages, [this] { return model.deviceType(); }};
    MainForm form{model, actions, fileActions, readings, state, logs, texts, messages};
};

} // namespace mainformtest
