#include "shell/workbench.h"

#include "config/device_catalog.h"
#include "editor/control_states.h"
#include "editor/editor_model.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "link/hidapi_backend.h"
#include "link/logs.h"
#include "link/readings.h"
#include "link/reply_dispatcher.h"
#include "link/texts.h"
#include "shell/app_state.h"
#include "shell/user_messages.h"
#include "sim/simulated_hid_backend.h"
#include "sim/transmitter_simulator.h"

namespace {

const QString kSimulate = QStringLiteral("--simulate");
constexpr int kRed = 0x000000FF; // 0x00BBGGRR

} // namespace

bool ParseSimulateArgument(const QString& argument, WorkbenchOptions& options, QString& error)
{
    error.clear();
    if (argument == kSimulate) {
        options.simulate = true;
        return true;
    }
    if (!argument.startsWith(kSimulate + QLatin1Char('=')))
        return false;

    const QString value = argument.mid(kSimulate.size() + 1);
    bool ok = false;
    if (value.startsWith(QLatin1String("old:"))) {
        const int family = value.mid(4).toInt(&ok);
        if (!ok || family < 1 || family > 255) {
            error =
                QStringLiteral("--simulate=old:F needs a family number from 1 to 255, not \"%1\"")
                    .arg(value.mid(4));
            return true;
        }
        options.simulate = true;
        options.oldFamily = family;
        return true;
    }
    const int code = value.toInt(&ok);
    if (!ok || !DeviceCatalog::byCode(code)) {
        error = QStringLiteral("--simulate=CODE needs a device type code (1, 3, 7, 8, 9, 10, 11), "
                               "not \"%1\"")
                    .arg(value);
        return true;
    }
    options.simulate = true;
    options.simulatedType = code;
    return true;
}

QString TakeSimulateArguments(QStringList& arguments, WorkbenchOptions& options)
{
    QString firstError;
    for (qsizetype i = 0; i < arguments.size();) {
        QString error;
        if (!ParseSimulateArgument(arguments.at(i), options, error)) {
            ++i;
            continue;
        }
        if (firstError.isEmpty())
            firstError = error;
        arguments.removeAt(i);
    }
    return firstError;
}

Workbench::Workbench(const WorkbenchOptions& options, UserMessages& messages, QObject* parent)
    : QObject(parent), m_options(options), m_messages(messages), m_logs(std::make_unique<Logs>()),
      m_texts(std::make_unique<Texts>()), m_readings(std::make_unique<Readings>()),
      m_state(std::make_unique<AppState>()), m_editor(std::make_unique<EditorModel>(*m_texts))
{
    createBackend();
    m_link = std::make_unique<THidLink>(*m_backend);
    // The IDs are set while the link is inactive, so they cause no reader restart.
    m_link->USBSettings().setVID(kVendorId);
    m_link->USBSettings().setPID(kProductId);
    m_sender = std::make_unique<CommandSender>(*m_link, *m_state, *m_logs);
    m_dispatcher = std::make_unique<ReplyDispatcher>(*m_logs, *m_readings, *m_state, *m_texts);
    wire();
}

Workbench::~Workbench()
{
    m_link->setActive(false);
    m_link.reset();
    if (m_backendReady)
        m_backend->exit();
}

void Workbench::createBackend()
{
    if (!m_options.simulate) {
        m_backend = std::make_unique<HidapiBackend>();
        return;
    }
    m_simulator = std::make_unique<TransmitterSimulator>(m_options.simulatedType, m_options.seed);
    m_simulator->setOldFamily(m_options.oldFamily);
    auto backend = std::make_unique<SimulatedHidBackend>(m_simulator.get(), kVendorId, kProductId);
    m_simulatedBackend = backend.get();
    m_simulator->setBackend(m_simulatedBackend);
    m_backend = std::move(backend);
}

void Workbench::wire()
{
    connect(m_link.get(), &THidLink::OnRecvData, m_dispatcher.get(),
            &ReplyDispatcher::HidLink1RecvData);
    connect(m_dispatcher.get(), &ReplyDispatcher::identifyOldRequested, m_sender.get(),
            &CommandSender::SendIdentifyOld);
    connect(m_dispatcher.get(), &ReplyDispatcher::drawPositionMarkers, m_editor.get(),
            &EditorModel::DrawPositionMarkers);
    connect(m_dispatcher.get(), &ReplyDispatcher::matchMarked, m_editor.get(),
            [this](bool matches) {
                m_editor->setColor(QStringLiteral("GroupBox1"), matches ? kDefaultColor : kRed);
                m_editor->setEnabled(QStringLiteral("BtnSchreiben"), matches);
                m_editor->setEnabled(QStringLiteral("BtnLesen"), matches);
            });
    connect(m_dispatcher.get(), &ReplyDispatcher::wrongHardware, this,
            [this] { m_messages.showMessage(wrongHardwareText()); });
}

bool Workbench::init()
{
    m_backendReady = m_backend->init();
    return m_backendReady;
}

void Workbench::setLinkActive(bool active)
{
    m_link->setActive(active);
}
