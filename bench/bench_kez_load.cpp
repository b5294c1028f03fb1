#include "base/user_messages.h"
#include "config/kez_file.h"
#include "gui/editor/main_form.h"
#include "gui/shell/program.h"
#include "model/editor_model.h"
#include "model/output_controls.h"
#include "shell/workbench.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

namespace {

constexpr int kRelayType = 1;

/// The configuration window of a relay transmitter and two saved files that differ in range,
/// cell constant, sources, functions and points, so that each load changes the window. With
/// `windows`, the start and configuration windows are built and shown.
class LoadBench
{
  public:
    explicit LoadBench(bool windows) : m_bench(options(), m_messages)
    {
        if (!m_bench.init())
            qFatal("the workbench could not be set up");
        if (windows) {
            m_gui = std::make_unique<ProgramGui>(m_bench);
            m_gui->show();
            m_gui->mainForm().show();
        }
        EditorModel& model = m_bench.editor();
        model.setDeviceType(kRelayType);
        model.ShowDeviceTabs();
        model.ApplyMeasuringRange();
        m_paths = {m_dir.filePath(QStringLiteral("a.kez")),
                   m_dir.filePath(QStringLiteral("b.kez"))};
        saveVariant(m_paths[0], 3, "RB_ZK_1", 0, 0, 12);
        saveVariant(m_paths[1], 10, "RB_ZK_01", 1, 1, 40);
        QCoreApplication::processEvents();
    }

    bool ready() const { return m_ready; }

    /// One load from disk into the window's model, then one pass of the event loop (the
    /// window's coalesced redraws).
    void load()
    {
        if (!LoadKez(m_paths[m_next], m_bench.editor(), kRelayType, m_messages))
            qFatal("a saved configuration did not load");
        m_next = 1 - m_next;
        QCoreApplication::processEvents();
    }

  private:
    static WorkbenchOptions options()
    {
        WorkbenchOptions o;
        o.simulate = true;
        o.simulatedType = kRelayType;
        return o;
    }

    void saveVariant(const QString& path, int range, const char* cellConstant, int source,
                     int function, double point)
    {
        EditorModel& model = m_bench.editor();
        model.userSetIndex(QStringLiteral("CB_Messbereich"), range);
        model.userSetChecked(QString::fromLatin1(cellConstant), true);
        model.userSetIndex(QString::fromLatin1(OutputControls::kRelay.source), source);
        model.userSetIndex(QString::fromLatin1(OutputControls::kRelay.function), function);
        model.userSetValue(QString::fromLatin1(OutputControls::kRedLed.lower), point);
        model.userSetValue(QString::fromLatin1(OutputControls::kRelay.lower), point / 2);
        QString error;
        m_ready = SaveKez(path, model, kRelayType, &error) && m_ready;
        if (!error.isEmpty())
            qWarning("%s", qUtf8Printable(error));
    }

    RecordingUserMessages m_messages;
    Workbench m_bench;
    std::unique_ptr<ProgramGui> m_gui;
    QTemporaryDir m_dir;
    std::array<QString, 2> m_paths;
    int m_next = 0;
    bool m_ready = true;
};

// CPU of the user-interface thread per .kez load: windows:0 the window's model alone, windows:1
// with the start and configuration windows shown and redrawn after each load.
void BM_LoadKezFile(benchmark::State& state)
{
    LoadBench bench(state.range(0) != 0);
    if (!bench.ready()) {
        state.SkipWithError("the configurations could not be saved");
        return;
    }
    for (auto _ : state)
        bench.load();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LoadKezFile)->ArgName("windows")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
