/*
 * Builds the program's objects, connects them, and reads the --simulate arguments that choose
 * between hidapi and simulated transmitters. The parsed options reach the constructor, which
 * creates the backend first, then the link on it, then the objects that use the link, and calls
 * wire() last. At run time a report goes from the link to the dispatcher; configuration replies
 * come back to the bench, which hands them to the receiver, and transfer outcomes end at the
 * supervisor. The history is optional, so m_history may be null and is tested before use. Teardown
 * runs the other way: history, simulated state, link, backend.
 */
#include "shell/workbench.h"

#include "base/logs.h"
#include "base/texts.h"
#include "base/ticker.h"
#include "base/user_messages.h"
#include "calibration/reference_data.h"
#include "config/config_block.h"
#include "config/config_receiver.h"
#include "dialogs/calibration_run.h"
#include "dialogs/dialog_actions.h"
#include "editor/config_file_actions.h"
#include "editor/editor_actions.h"
#include "history/audit_report.h"
#include "history/history_recorder.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "link/hidapi_backend.h"
#include "link/reply_dispatcher.h"
#include "live/readings_presenter.h"
#include "live/trend_recorder.h"
#include "model/app_state.h"
#include "model/calibration_model.h"
#include "model/change_reasons.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/readings.h"
#include "model/transfer_supervisor.h"
#include "shell/program_settings.h"
#include "shell/report_safe_messages.h"
#include "sim/simulated_hid_backend.h"
#include "sim/simulated_hid_bus.h"
#include "sim/simulated_state.h"
#include "sim/transmitter_simulator.h"
#include "translation/qt_translations.h"

#include <QTime>

namespace {

// Kept without "=" because it is also accepted alone. The other option names carry their "=", so
// the text after the name's length is the value, and none of them can be mistaken for
// "--simulate=".
const QString kSimulate = QStringLiteral("--simulate");
const QString kSimulateState = QStringLiteral("--simulate-state=");
const QString kSimulateUnplug = QStringLiteral("--simulate-unplug=");
const QString kSimulateSensor = QStringLiteral("--simulate-sensor=");

/// The sensor of --simulate-sensor, with the standards' tables and the platinum sensor from
/// the shipped data.
std::optional<SimulatedSensor> parseSensor(const QString& value, QString& error)
{
    const QString folder = ReferenceData::ShippedFolder();
    QString why;
    // The platinum sensor is loaded only after the solutions were, so `why` still holds the reason
    // of the first load that failed.
    const auto solutions = ReferenceData::LoadShippedSolutions(folder, &why);
    const auto platinum =
        solutions ? ReferenceData::LoadShippedPlatinumSensor(folder, &why) : std::nullopt;
    if (!solutions || !platinum) {
        // An empty folder name means the search itself failed; that is reported instead of `why`,
        // which would only describe a load from nowhere.
        error = QStringLiteral("--simulate-sensor needs the standards' data: ") +
                (folder.isEmpty() ? QStringLiteral("no folder \"standards\" was found") : why);
        return std::nullopt;
    }
    return ParseSimulatedSensor(value, *solutions, *platinum, &error);
}
const QString kSimulateNoSerial = QStringLiteral("--simulate-no-serial=");

} // namespace

// True means "this argument is ours", even when its value was bad; the caller then finds the
// reason in `error`. False leaves the options untouched, so the argument can be offered to other
// parsers.
bool ParseSimulateArgument(const QString& argument, WorkbenchOptions& options, QString& error)
{
    error.clear();
    if (argument.startsWith(kSimulateSensor)) {
        // On failure the result is nullopt, which also drops a sensor set by an earlier argument.
        options.simulatedSensor = parseSensor(argument.mid(kSimulateSensor.size()), error);
        return true;
    }
    if (argument.startsWith(kSimulateState)) {
        options.simulatedStateFolder = argument.mid(kSimulateState.size());
        if (options.simulatedStateFolder.isEmpty())
            error = QStringLiteral("--simulate-state needs a folder");
        return true;
    }
    if (argument.startsWith(kSimulateUnplug)) {
        bool ok = false;
        // toInt fails on an empty value too, so "--simulate-unplug=" is reported. Numbers count
        // from 0. Whether such a transmitter exists is not checked here: createBackend() compares
        // the number with each index, and one beyond the list matches none.
        const int index = argument.mid(kSimulateUnplug.size()).toInt(&ok);
        if (!ok || index < 0)
            error = QStringLiteral("--simulate-unplug needs the number of a simulated transmitter");
        else
            options.unplugOnCommand = index;
        return true;
    }
    if (argument.startsWith(kSimulateNoSerial)) {
        // A repeated argument replaces the earlier list instead of adding to it.
        // "--simulate-no-serial=0,2" gives {0, 2}; an empty value splits into one empty item,
        // which fails toInt and is reported.
        options.withoutSerial.clear();
        for (const QString& item : argument.mid(kSimulateNoSerial.size()).split(QLatin1Char(','))) {
            bool ok = false;
            const int index = item.toInt(&ok);
            if (!ok || index < 0) {
                error = QStringLiteral("--simulate-no-serial needs the numbers of simulated "
                                       "transmitters (0, 1, ...), not \"%1\"")
                            .arg(item);
                return true;
            }
            options.withoutSerial.push_back(index);
        }
        return true;
    }
    if (argument == kSimulate) {
        options.simulate = true;
        return true;
    }
    // The "=" is part of the test, so a longer word such as "--simulated" is not taken for this
    // option.
    if (!argument.startsWith(kSimulate + QLatin1Char('=')))
        return false;

    const QString value = argument.mid(kSimulate.size() + 1);
    bool ok = false;
    if (value.startsWith(QLatin1String("old:"))) {
        const int family = value.mid(4).toInt(&ok);
        // 0 is excluded because oldFamily uses it for "not an older transmitter"; 255 is the most
        // that fits the single family byte of the identification answer. "old:12" gives family 12
        // and leaves the simulated type as it was.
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
    // The codes are collected apart and reach the options only when the whole list is valid, so
    // "1,x" changes nothing there. For "1,9" simulatedType becomes 1 and moreSimulatedTypes {9}.
    // Splitting yields at least one item and an empty one is refused, so front() below has an
    // element.
    std::vector<int> codes;
    for (const QString& item : value.split(QLatin1Char(','))) {
        const int code = item.toInt(&ok);
        if (!ok || !DeviceCatalog::byCode(code)) {
            error = QStringLiteral("--simulate=CODE needs a device type code (1, 3, 7, 8, 9, 10, "
                                   "11) or a list of them separated by commas, not \"%1\"")
                        .arg(value);
            return true;
        }
        codes.push_back(code);
    }
    options.simulate = true;
    options.simulatedType = codes.front();
    options.moreSimulatedTypes.assign(codes.begin() + 1, codes.end());
    return true;
}

QString TakeSimulateArguments(QStringList& arguments, WorkbenchOptions& options)
{
    QString firstError;
    // The index moves on only past an argument that stays. After a removal the next argument
    // slides into position i, and advancing as well would skip it.
    for (qsizetype i = 0; i < arguments.size();) {
        QString error;
        if (!ParseSimulateArgument(arguments.at(i), options, error)) {
            ++i;
            continue;
        }
        // Later arguments are still parsed and removed after an error; only the first error is
        // kept for the caller.
        if (firstError.isEmpty())
            firstError = error;
        arguments.removeAt(i);
    }
    return firstError;
}

// The order in the body matters, since most objects take references to ones created before them.
// The message wrapper comes first and asks for the link through a lambda; the null test there
// covers the time before the link is created and after the destructor has reset it.
Workbench::Workbench(const WorkbenchOptions& options, UserMessages& messages, QObject* parent)
    : QObject(parent), m_options(options),
      m_messages(std::make_unique<ReportSafeMessages>(
          messages, [this] { return m_link && m_link->isInHandOff(); }, *this)),
      m_logs(std::make_unique<Logs>()), m_texts(std::make_unique<Texts>()),
      m_readings(std::make_unique<Readings>()), m_state(std::make_unique<AppState>()),
      m_editor(std::make_unique<EditorModel>(*m_texts))
{
    // CalibrationRun reads this clock through the lambda passed to it below, so its times are
    // milliseconds since the bench was built.
    m_started.start();
    // The program is German until a language is chosen; Qt's own texts follow it.
    m_qtTranslations = std::make_unique<QtTranslations>();
    m_qtTranslations->switchTo(QStringLiteral("de"));
    createBackend();
    // The link works on a reference to the backend, so createBackend() has to run before this and
    // the backend has to outlive the link.
    m_link = std::make_unique<THidLink>(*m_backend);
    // The IDs are set while the link is inactive, so they cause no reader restart.
    m_link->USBSettings().setVID(kVendorId);
    m_link->USBSettings().setPID(kProductId);
    m_sender = std::make_unique<CommandSender>(*m_link, *m_state, *m_logs);
    m_dispatcher = std::make_unique<ReplyDispatcher>(*m_logs, *m_state, *m_texts);
    m_presenter =
        std::make_unique<ReadingsPresenter>(*m_dispatcher, *m_readings, *m_state, *m_texts);
    m_trendRecorder = std::make_unique<TrendRecorder>();
    m_dispatcher->setDownloadBase(ProgramSettings::downloadBase());
    m_supervisor = std::make_unique<TransferSupervisor>(*m_state, *m_texts);
    m_calibration = std::make_unique<CalibrationModel>();
    m_receiver = std::make_unique<ConfigReceiver>(*m_editor, *m_calibration, *m_logs, *m_texts);
    m_fileActions = std::make_unique<ConfigFileActions>(
        *m_editor, *m_messages, [this] { return m_state->selectedDeviceType(); });
    m_editorActions = std::make_unique<EditorActions>(*m_editor, *m_sender, *m_supervisor, *m_logs,
                                                      *m_texts, *m_messages);
    m_dialogActions = std::make_unique<DialogActions>(*m_sender, *m_supervisor, *m_calibration,
                                                      *m_state, *m_logs, *m_texts, *m_readings);
    // Links two objects that do not know each other: before the editor actions replace the working
    // copy, the file actions are asked whether that is allowed.
    m_editorActions->setReplaceGuard([this] { return m_fileActions->mayReplaceWorkingCopy(); });
    m_calibrationRun = std::make_unique<CalibrationRun>(
        CalibrationRun::Sources{*m_dialogActions, *m_calibration, *m_supervisor, *m_dispatcher,
                                *m_state, *m_texts},
        [this] { return m_started.elapsed(); }, TickSource::qtTimers());
    m_reasons = std::make_unique<ChangeReasons>(*m_messages, *m_texts);
    m_reasons->setRequired(ProgramSettings::auditSettings().requireReason);
    m_reasons->askEveryText();
    // One gate serves both the editor's and the dialogs' commands, so a change of the transmitter
    // asks for its reason through the same ChangeReasons object, whichever window starts it.
    const auto askReason = [this](ChangeReasons::Change change) { return m_reasons->ask(change); };
    m_editorActions->setReasonGate(askReason);
    m_dialogActions->setReasonGate(askReason);
    // wire() connects the editor to later changes of the type only, so the type selected at the
    // start has to be handed over here.
    m_editor->setDeviceType(m_state->selectedDeviceType());
    wire();
}

void Workbench::keepHistory(const QString& path)
{
    // The old recorder is destroyed before the new one is built. Assigning alone would have both
    // alive for a moment, possibly on the same file.
    m_history.reset();
    const ProgramSettings::AuditSettings audit = ProgramSettings::auditSettings();
    m_history = std::make_unique<HistoryRecorder>(
        HistoryRecorder::Sources{*m_sender, *m_supervisor, *m_dispatcher, *m_receiver, *m_editor,
                                 *m_link, *m_logs, *m_texts, *m_messages},
        path);
    m_history->store().setHeadFile(audit.headFile);
    m_history->setReasons(m_reasons.get());
    m_history->setDisplayName(audit.displayName);
    m_history->identifier().setQueriesOnConnect(true);
    // What the history tells the technician goes where the other messages go.
    connect(m_history.get(), &HistoryRecorder::changedWithoutRecord, this,
            [this](const QString& text) { m_messages->showMessage(text); });
}

QString Workbench::historyHeadLine()
{
    return AuditReport::HeadLine(m_history ? &m_history->store() : nullptr, *m_texts);
}

bool Workbench::restoreFromHistory(qint64 id, QString* error)
{
    if (!m_history) {
        *error = QStringLiteral("no history is kept");
        return false;
    }
    HistoryEntry entry;
    // A missing entry and a failed lookup are told apart, because only the second has an error
    // text in the store.
    switch (m_history->store().entry(id, entry)) {
    case HistoryLookup::Found:
        break;
    case HistoryLookup::Missing:
        *error = QStringLiteral("no history entry %1").arg(id);
        return false;
    case HistoryLookup::Failed:
        *error = m_history->store().error();
        return false;
    }
    const int code = m_state->selectedDeviceType();
    // Checked before anything is applied: the write below uses the selected type's code, and a
    // block of another type must not reach the working copy.
    if (entry.typeCode != code) {
        *error = QStringLiteral("entry %1 holds a configuration of type %2, the selected type is "
                                "%3")
                     .arg(id)
                     .arg(entry.typeCode)
                     .arg(code);
        return false;
    }
    // From here on the working copy holds the entry's configuration; the write sends what the
    // editor now contains, so this step has to come first.
    if (!ApplyHistoryBlock(*m_receiver, entry, error))
        return false;
    // The mark is set only around this one write, so the recorder can tie it to the entry it
    // restores. Setting it back to 0 at once keeps a later, ordinary write from being recorded as
    // a restore when this one was not sent.
    m_history->setNextWriteRestores(id);
    m_editorActions->writeConfiguration(code, ChangeReasons::Change::Restore);
    m_history->setNextWriteRestores(0);
    // True means the block was applied and the write was requested. The device's echo is handled
    // separately, in receiveConfigReply().
    return true;
}

Workbench::~Workbench()
{
    // A transfer still waiting for its outcome is written while everything it reads exists.
    m_history.reset();
    // Has to happen here, while the simulators still exist; they are destroyed with the members
    // after this body.
    saveSimulatedState();
    // The link is stopped and destroyed before exit(), so nothing uses the backend once it is shut
    // down. Objects that were given a reference to the link, such as m_sender, live until after
    // this body, so their destructors must not touch it.
    m_link->setActive(false);
    m_link.reset();
    if (m_backendReady)
        m_backend->exit();
}

void Workbench::createBackend()
{
    // With hidapi the simulator list stays empty and both simulated pointers stay null, which is
    // what the simulator accessors report.
    if (!m_options.simulate) {
        m_backend = std::make_unique<HidapiBackend>();
        return;
    }
    std::vector<int> codes = {m_options.simulatedType};
    codes.insert(codes.end(), m_options.moreSimulatedTypes.begin(),
                 m_options.moreSimulatedTypes.end());
    std::vector<std::unique_ptr<SimulatedHidBackend>> devices;
    for (int code : codes) {
        // The number of simulators made so far is the index of this one. For "--simulate=1,9" and
        // seed 1, type 1 gets index 0 and seed 1, type 9 gets index 1 and seed 2, so their
        // readings take different courses.
        const int index = static_cast<int>(m_simulators.size());
        auto simulator = std::make_unique<TransmitterSimulator>(code, m_options.seed + index);
        simulator->setOldFamily(m_options.oldFamily);
        simulator->setSensor(m_options.simulatedSensor);
        auto device = std::make_unique<SimulatedHidBackend>(simulator.get(), kVendorId, kProductId);
        const bool anonymous =
            std::find(m_options.withoutSerial.begin(), m_options.withoutSerial.end(), index) !=
            m_options.withoutSerial.end();
        // Path and serial number both come from the index, which keeps several transmitters of the
        // same type distinguishable; an anonymous one differs by its path alone.
        device->setIdentity(SimulatedDevicePath(index),
                            anonymous ? QString() : SimulatedSerialNumber(index));
        // Simulator and device point at each other without owning. Both live on the heap, so these
        // pointers stay valid when the unique_ptrs are moved below.
        simulator->setBackend(device.get());
        if (index == m_options.unplugOnCommand)
            simulator->unplugOnNextCommand(/*sparingChecksumQuery=*/true);
        m_simulators.push_back(std::move(simulator));
        devices.push_back(std::move(device));
    }
    // Runs once all simulators are in the list and before the link exists, so the first query
    // already meets the stored configuration.
    loadSimulatedState();
    // Taken before the owner is moved into m_backend or the bus; afterwards devices.front() is
    // null.
    m_simulatedBackend = devices.front().get();
    // A single transmitter is used directly, without a bus, and m_simulatedBus stays null.
    if (devices.size() == 1) {
        m_backend = std::move(devices.front());
        return;
    }
    auto bus = std::make_unique<SimulatedHidBus>();
    for (auto& device : devices)
        bus->add(std::move(device));
    m_simulatedBus = bus.get();
    m_backend = std::move(bus);
}

TransmitterSimulator* Workbench::simulator(int index)
{
    // With two simulators 0 and 1 pass, and -1 and 2 give nullptr. The size is cast to int so that
    // a negative index is compared as a signed number.
    if (index < 0 || index >= static_cast<int>(m_simulators.size()))
        return nullptr;
    return m_simulators[static_cast<std::size_t>(index)].get();
}

void Workbench::loadSimulatedState()
{
    if (m_options.simulatedStateFolder.isEmpty())
        return;
    // State is stored under the position in the list, and saveSimulatedState() uses the same
    // numbers. Changing the order of the codes between runs therefore offers a simulator the state
    // of another.
    for (std::size_t i = 0; i < m_simulators.size(); ++i) {
        LoadSimulatedBlock(m_options.simulatedStateFolder, static_cast<int>(i), *m_simulators[i]);
        LoadSimulatedTrims(m_options.simulatedStateFolder, static_cast<int>(i), *m_simulators[i]);
    }
}

void Workbench::saveSimulatedState() const
{
    if (m_options.simulatedStateFolder.isEmpty())
        return;
    for (std::size_t i = 0; i < m_simulators.size(); ++i) {
        SaveSimulatedBlock(m_options.simulatedStateFolder, static_cast<int>(i), *m_simulators[i]);
        SaveSimulatedTrims(m_options.simulatedStateFolder, static_cast<int>(i), *m_simulators[i]);
    }
}

void Workbench::wire()
{
    ReplyDispatcher* dispatcher = m_dispatcher.get();
    TransferSupervisor* supervisor = m_supervisor.get();
    // Entry point of the received data: the dispatcher sorts each report and raises the signals
    // connected below.
    connect(m_link.get(), &THidLink::OnRecvData, dispatcher, &ReplyDispatcher::HidLink1RecvData);
    // A failed hid_write goes to the start window's own log: it is on screen whenever the
    // program runs, and the commands' clearing of the log window's lists does not wipe it.
    connect(m_link.get(), &THidLink::OnError, m_logs.get(),
            [this](const QString& error) { m_logs->append(LogList::IntroMemoLog, error); });
    connect(dispatcher, &ReplyDispatcher::identifyOldRequested, m_sender.get(),
            &CommandSender::SendIdentifyOld);
    connect(m_readings.get(), &Readings::sampleAdded, m_trendRecorder.get(),
            &TrendRecorder::append);
    connect(m_presenter.get(), &ReadingsPresenter::drawPositionMarkers, m_editor.get(),
            &EditorModel::DrawPositionMarkers);
    connect(m_presenter.get(), &ReadingsPresenter::matchMarked, m_editorActions.get(),
            &EditorActions::markDeviceMatch);
    connect(dispatcher, &ReplyDispatcher::wrongHardware, this, [this] {
        const QString text = m_texts->message(u"wronghardware");
        // No answer of the selected type will come: the transfer ends now, not by time-out.
        if (m_supervisor->isShown())
            m_supervisor->TransferFailed(text);
        m_messages->showMessage(text);
    });
    // Goes through the bench and not straight to the receiver, because the receipt it returns
    // decides what the editor actions are told.
    connect(dispatcher, &ReplyDispatcher::configReply, this, &Workbench::receiveConfigReply);

    // The supervisor hears outcomes from two sources: the dispatcher here and the configuration
    // receiver below. A new kind of supervised transfer needs one of them to report its end.
    connect(dispatcher, &ReplyDispatcher::transferDone, supervisor,
            &TransferSupervisor::TransferDone);
    connect(dispatcher, &ReplyDispatcher::transferFailed, supervisor,
            &TransferSupervisor::TransferFailed);
    connect(m_receiver.get(), &ConfigReceiver::transferDone, supervisor,
            &TransferSupervisor::TransferDone);
    connect(m_receiver.get(), &ConfigReceiver::transferFailed, supervisor,
            &TransferSupervisor::TransferFailed);
    // Closes the retry loop: the supervisor asks, the sender repeats its last frame, and the
    // answer returns through the dispatcher like the first one.
    connect(supervisor, &TransferSupervisor::resendRequested, m_sender.get(),
            &CommandSender::ResendLastFrame);

    connect(m_link.get(), &THidLink::OnConnectionEvent, this, &Workbench::connectionChanged);
    // The signal reports changes only, so the present state is passed on once by hand.
    m_editorActions->setConnected(m_link->IsConnected());

    // The editor decodes and builds blocks for the type every command frame carries.
    connect(m_state.get(), &AppState::selectedDeviceTypeChanged, m_editor.get(),
            &EditorModel::setDeviceType);

    connect(m_calibrationRun.get(), &CalibrationRun::finished, this, &Workbench::recordCalibration);
    // The run is also the context object, so the connection ends with it and the captured pointer
    // is not used afterwards. Only the loss of the transmitter matters to a run; a new connection
    // is ignored.
    connect(m_link.get(), &THidLink::OnConnectionEvent, m_calibrationRun.get(),
            [run = m_calibrationRun.get()](bool connected) {
                if (!connected)
                    run->disconnected();
            });
}

void Workbench::recordCalibration(const CalibrationRecord& record)
{
    // A run cut short before it measured anything changed nothing and proves nothing.
    if (!m_history || (!record.asFound && !record.written))
        return;
    HistoryEntry e;
    e.timeUtc = record.timeUtc;
    e.typeCode = record.typeCode;
    // A code outside the catalogue gives nullptr; the entry is then still written, with an empty
    // type name.
    const DeviceType* type = DeviceCatalog::byCode(record.typeCode);
    e.typeName = type ? QString::fromUtf8(type->listEntry) : QString();
    e.product = record.product;
    e.action = QLatin1String(kCalibrationAction);
    // Refused counts as failed. A run aborted after its as-found reading is recorded as
    // "abandoned". There is no default branch, so a new verdict needs its own case or the outcome
    // stays empty.
    switch (record.verdict) {
    case CalibrationVerdict::Passed:
        e.outcome = QStringLiteral("verified");
        break;
    case CalibrationVerdict::Failed:
    case CalibrationVerdict::Refused:
        e.outcome = QStringLiteral("failed");
        break;
    case CalibrationVerdict::Aborted:
        e.outcome = QStringLiteral("abandoned");
        break;
    }
    e.message = record.toText();
    // The history says itself when it cannot be written.
    (void)m_history->addEntry(e);
}

void Workbench::receiveConfigReply(const QByteArray& report)
{
    // Emitted before the checks below, so observers also see a reply that is then dropped.
    emit configurationReceiving(report);
    const ReplyFrame reply(report);
    // The size is tested first because the code byte is read further down; a report that ends
    // before it is ignored, as is one whose type is not in the catalogue.
    if (report.size() <= ReplyFrame::kCodeByte || !DeviceCatalog::byCode(reply.deviceType()))
        return;
    // Taken before: a read into another model hands the receiver back while it is applied.
    const bool intoWorkingCopy = m_receiver->targetsWorkingCopy();
    const ConfigReceipt receipt = m_receiver->ReceiveConfiguration(report);
    // A verified read answer or write echo means the window now shows the device's state.
    const char code = reply.code();
    // All three conditions count: a reply read into another model must not mark the editor's
    // working copy as equal to the device.
    if (receipt == ConfigReceipt::Verified && (code == 'R' || code == 'W') && intoWorkingCopy)
        m_editorActions->configurationTransferred();
    if (receipt == ConfigReceipt::Verified && code == 'W')
        sayVerifiedWrite(report);
}

void Workbench::sayVerifiedWrite(const QByteArray& report)
{
    // Where the technician looks after "Schreiben": the window's status bar.
    const DeviceType* type = DeviceCatalog::byCode(ReplyFrame(report).deviceType());
    // The block starts at the code byte itself: its byte 0 is 0x57, the letter 'W' of the write
    // echo. Cutting blockLength bytes from there leaves out the frame around it, so the checksum
    // text belongs to the block and not to the report.
    const QString crc =
        BlockChecksumText(report.mid(ReplyFrame::kCodeByte, type ? type->blockLength : 0));
    m_editorActions->writeVerified(crc, QTime::currentTime());
}

void Workbench::connectionChanged(bool connected)
{
    // A start without a transmitter stays None however often "not connected" is reported. After
    // one connection the loss gives Disconnected, and the state does not return to None.
    m_transmitterState = connected ? TransmitterState::Connected
                         : m_transmitterState == TransmitterState::None
                             ? TransmitterState::None
                             : TransmitterState::Disconnected;
    // State, editor and buttons are brought up to date before the signal, so whoever handles
    // transmitterChanged() reads the new values. On a loss the serial number passed here is empty.
    m_editor->setTransmitterSerial(transmitterSerial());
    m_editorActions->setConnected(connected);
    emit transmitterChanged();
}

QString Workbench::transmitterSerial() const
{
    // The link's device data is read only while connected, so the number of a transmitter that has
    // gone is not shown as the present one.
    return m_link->IsConnected() ? m_link->ConnectedDevice().serialNumber : QString();
}

UserMessages& Workbench::messages()
{
    return *m_messages;
}

bool Workbench::init()
{
    // The result is kept because the destructor calls exit() only after a successful init().
    m_backendReady = m_backend->init();
    return m_backendReady;
}

void Workbench::setLinkActive(bool active)
{
    m_link->setActive(active);
}
