#pragma once

#include "sim/simulated_sensor.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class CalibrationModel;
class CalibrationRun;
struct CalibrationRecord;
class ChangeReasons;
class CommandSender;
class ConfigFileActions;
class ConfigReceiver;
class QtTranslations;
class DialogActions;
class EditorActions;
class EditorModel;
class HistoryRecorder;
class HidBackend;
class Logs;
class Readings;
class ReadingsPresenter;
class ReportSafeMessages;
class ReplyDispatcher;
class SimulatedHidBackend;
class SimulatedHidBus;
class THidLink;
class Texts;
class TransferSupervisor;
class TransmitterSimulator;
class TrendRecorder;
class AppState;
class UserMessages;

/// How the program reaches its transmitter.
struct WorkbenchOptions
{
    bool simulate = false; ///< a simulated transmitter instead of hidapi
    int simulatedType = 1; ///< type code of the simulated transmitter
    int oldFamily = 0;     ///< > 0: the simulated transmitter is an older one of this family
    quint32 seed = 1;      ///< course of the simulated readings
    /// Type codes of further simulated transmitters on the same computer ("--simulate=1,9").
    std::vector<int> moreSimulatedTypes{};
    /// >= 0: the simulated transmitter of this number is unplugged by its first command (the
    /// checksum query that identifies it on connecting is answered first).
    int unplugOnCommand = -1;
    /// Where the simulated transmitters keep their configuration and trims between runs;
    /// empty: nowhere.
    QString simulatedStateFolder{};
    /// The sensor in a solution the simulated transmitters measure ("--simulate-sensor=...").
    std::optional<SimulatedSensor> simulatedSensor{};
    /// Numbers of simulated transmitters that have no serial number ("--simulate-no-serial=").
    std::vector<int> withoutSerial{};
};

/// Reads one command-line argument. Returns false when it is not a --simulate argument;
/// otherwise updates `options` and sets `error` (empty when the value was understood).
/// Accepted: "--simulate", "--simulate=CODE" (a catalogue code), "--simulate=CODE,CODE,..."
/// (one transmitter each), "--simulate=old:F" (1..255), "--simulate-state=FOLDER",
/// "--simulate-sensor=..." (a sensor in a solution, see SimulatedSensor; the standards come from
/// the shipped data), "--simulate-no-serial=N[,N...]" (those transmitters have no serial number)
/// and "--simulate-unplug=N" (tests).
[[nodiscard]] bool ParseSimulateArgument(const QString& argument, WorkbenchOptions& options,
                                         QString& error);

/// Takes every --simulate argument out of `arguments`; returns the first error, empty if none.
[[nodiscard]] QString TakeSimulateArguments(QStringList& arguments, WorkbenchOptions& options);

/// The composition root: owns the models, the HID backend (hidapi or the simulated transmitter)
/// and the link, creates them in one place and wires them in one place. Windows and the
/// command-line tool get it by reference. QtCore only.
class Workbench : public QObject
{
    Q_OBJECT
  public:
    static constexpr quint16 kVendorId = 0xE2B7;
    static constexpr quint16 kProductId = 9;

    /// `messages` answers the user-facing questions of the models; it must outlive the bench.
    /// A message raised while a received report is handled reaches it after that handling.
    Workbench(const WorkbenchOptions& options, UserMessages& messages, QObject* parent = nullptr);
    /// Stops the link (the reader ends), then releases the backend.
    ~Workbench() override;

    /// Initialises the HID backend (hid_init). False when it cannot be used.
    [[nodiscard]] bool init();
    /// Switches the link's reader on or off (searches and opens the device).
    void setLinkActive(bool active);

    const WorkbenchOptions& options() const { return m_options; }
    /// The messages everything here tells the user through (see ReportSafeMessages).
    UserMessages& messages();

    Logs& logs() { return *m_logs; }
    Texts& texts() { return *m_texts; }
    /// Qt's own texts, German until a language is chosen.
    QtTranslations& qtTranslations() { return *m_qtTranslations; }
    Readings& readings() { return *m_readings; }
    AppState& state() { return *m_state; }
    EditorModel& editor() { return *m_editor; }
    HidBackend& backend() { return *m_backend; }
    THidLink& link() { return *m_link; }
    CommandSender& sender() { return *m_sender; }
    ReplyDispatcher& dispatcher() { return *m_dispatcher; }
    /// What the windows show of the dispatcher's values (live labels, automatic selection).
    ReadingsPresenter& presenter() { return *m_presenter; }
    /// "Aufzeichnen": every live sample appended to a trend file while it records.
    TrendRecorder& trendRecorder() { return *m_trendRecorder; }
    /// The progress dialog's state machine; every supervised transfer runs through it.
    TransferSupervisor& supervisor() { return *m_supervisor; }
    /// The two calibration values of the fine-tuning dialogs.
    CalibrationModel& calibration() { return *m_calibration; }
    /// Applies the configuration-kind answers of the selected type to the editor.
    ConfigReceiver& receiver() { return *m_receiver; }
    /// The configuration window's file menu, its command buttons, and the dialogs' buttons.
    ConfigFileActions& fileActions() { return *m_fileActions; }
    EditorActions& editorActions() { return *m_editorActions; }
    DialogActions& dialogActions() { return *m_dialogActions; }
    /// The calibration assistants' run; every finished run that measured or wrote something
    /// is added to the history.
    CalibrationRun& calibrationRun() { return *m_calibrationRun; }
    /// Keeps a history of every transfer from now on in the file at `path` (nothing is kept
    /// until this is called: tests and the template run keep none), with the audit settings
    /// (display name, head file) of the settings store.
    void keepHistory(const QString& path);
    /// The reasons asked before every change of the transmitter; required when the setting
    /// audit/requireReason says so.
    ChangeReasons& reasons() { return *m_reasons; }
    /// Writes a configuration of the history back to the transmitter: decoded into the
    /// working copy as "Konfiguration übernehmen" does, then sent as "Schreiben" sends it,
    /// after the reason is asked, and recorded as a restore of that entry. False, with the
    /// reason in `error`, when the entry holds no configuration of the selected type.
    [[nodiscard]] bool restoreFromHistory(qint64 entry, QString* error);
    /// The line every printed report carries: the history's chain head (AuditReport::HeadLine).
    QString historyHeadLine();
    /// The history of transfers; nullptr while none is kept.
    HistoryRecorder* history() { return m_history.get(); }

    /// The (first) simulated transmitter and its backend; nullptr unless simulating.
    TransmitterSimulator* simulator() { return simulator(0); }
    SimulatedHidBackend* simulatedBackend() { return m_simulatedBackend; }
    /// Simulated transmitter `index` (0, 1, ...); nullptr when there is none of that number.
    TransmitterSimulator* simulator(int index);
    /// The several simulated transmitters as one backend; nullptr unless there are several.
    SimulatedHidBus* simulatedBus() { return m_simulatedBus; }

    /// Whether the windows talk to a transmitter: none yet since the start, one connected, or
    /// the one that was connected is gone.
    enum class TransmitterState { None, Connected, Disconnected };
    TransmitterState transmitterState() const { return m_transmitterState; }
    /// The connected transmitter's serial number; empty while none is connected or it has
    /// none. The same as the link's ConnectedDevice().serialNumber and the editor's
    /// transmitterSerial().
    QString transmitterSerial() const;

  signals:
    /// A configuration-kind reply is handed to the receiver of its type; emitted before the
    /// receiver runs, so observers see the effects in the order they happen.
    void configurationReceiving(const QByteArray& report);
    /// transmitterState() or the transmitter connected changed.
    void transmitterChanged();

  private:
    void createBackend();
    void loadSimulatedState();
    void saveSimulatedState() const;
    void wire();
    void receiveConfigReply(const QByteArray& report);
    void connectionChanged(bool connected);
    void sayVerifiedWrite(const QByteArray& report);
    void recordCalibration(const CalibrationRecord& record);

    const WorkbenchOptions m_options;
    std::unique_ptr<ReportSafeMessages> m_messages;
    QElapsedTimer m_started; ///< the clock of the calibration readings

    // Declaration order is destruction order in reverse: the link goes before its backend,
    // the backend before the simulator it talks to.
    std::unique_ptr<Logs> m_logs;
    std::unique_ptr<Texts> m_texts;
    std::unique_ptr<QtTranslations> m_qtTranslations;
    std::unique_ptr<Readings> m_readings;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<EditorModel> m_editor;
    std::vector<std::unique_ptr<TransmitterSimulator>> m_simulators;
    std::unique_ptr<HidBackend> m_backend;
    SimulatedHidBackend* m_simulatedBackend = nullptr;
    SimulatedHidBus* m_simulatedBus = nullptr;
    std::unique_ptr<THidLink> m_link;
    std::unique_ptr<CommandSender> m_sender;
    std::unique_ptr<ReplyDispatcher> m_dispatcher;
    std::unique_ptr<ReadingsPresenter> m_presenter;
    std::unique_ptr<TrendRecorder> m_trendRecorder;
    std::unique_ptr<TransferSupervisor> m_supervisor;
    std::unique_ptr<CalibrationModel> m_calibration;
    std::unique_ptr<ConfigReceiver> m_receiver;
    std::unique_ptr<ConfigFileActions> m_fileActions;
    std::unique_ptr<EditorActions> m_editorActions;
    std::unique_ptr<DialogActions> m_dialogActions;
    std::unique_ptr<CalibrationRun> m_calibrationRun;
    std::unique_ptr<ChangeReasons> m_reasons;
    std::unique_ptr<HistoryRecorder> m_history;
    bool m_backendReady = false;
    TransmitterState m_transmitterState = TransmitterState::None;
};
