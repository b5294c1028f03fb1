#pragma once

#include "model/change_reasons.h"

#include <QObject>
#include <QString>
#include <QTime>

#include <functional>

class CommandSender;
class EditorModel;
class Logs;
class Texts;
class TransferSupervisor;
class UserMessages;

/// The configuration window's command buttons without their widgets: read, write and the
/// output tests each send one command and open the progress dialog; the device-match mark
/// colours the button bar. The window, the end-to-end tests and the owner call these.
class EditorActions : public QObject
{
    Q_OBJECT
  public:
    EditorActions(EditorModel& model, CommandSender& sender, TransferSupervisor& supervisor,
                  Logs& logs, const Texts& texts, UserMessages& messages,
                  QObject* parent = nullptr);

    /// "Lesen": asks the replace guard first, then readConfiguration().
    void BtnLesenClick();
    /// ReadConfig, then the progress dialog "Lese Konfiguration", without asking.
    void readConfiguration();
    /// Asked before a read replaces the working copy (unsaved changes); unset: yes.
    void setReplaceGuard(std::function<bool()> mayReplace) { m_mayReplace = std::move(mayReplace); }
    /// Asked before a write, a restore or an output test goes out, for the reason; false
    /// sends nothing. Unset: yes.
    using ReasonGate = std::function<bool(ChangeReasons::Change)>;
    void setReasonGate(ReasonGate gate) { m_reasonGate = std::move(gate); }
    /// "Schreiben": builds the block of `selectedType` and sends it, then the progress dialog.
    /// A field that cannot be taken shows its message and nothing is sent; an unknown type
    /// sends nothing and says nothing.
    void BtnSchreibenClick(int selectedType);
    /// The same, asking the reason for `change` (a write, or a restore from the history).
    void writeConfiguration(int selectedType, ChangeReasons::Change change);
    /// An output-test button (Btn0mA ... BtnMesswert4, BtnSetFrq, BtnMesswert2); another name
    /// does nothing.
    void outputTest(const QString& button);

    /// Whether the transmitter reports the selected device type: the button bar keeps its
    /// colour and read/write stay enabled; otherwise the bar turns red and both are disabled.
    void markDeviceMatch(bool matches);
    /// Whether a transmitter is connected: read and write are disabled while none is (they
    /// could only run into the time-out). Connected until told otherwise.
    void setConnected(bool connected);
    /// A read answer or write echo was verified: the window now shows the device's state.
    void configurationTransferred();
    /// A write was verified by its echo: the status bar says so, with the block's checksum
    /// and the time.
    void writeVerified(const QString& checksum, const QTime& at);
    /// The status bar's text for it: %1 the checksum, %2 the time.
    QString writeVerifiedText() const;

  private:
    void sendButtonCommand(const QString& button);
    void updateTransferButtons();

    EditorModel& m_model;
    CommandSender& m_sender;
    TransferSupervisor& m_supervisor;
    Logs& m_logs;
    const Texts& m_texts;
    UserMessages& m_messages;
    std::function<bool()> m_mayReplace;
    ReasonGate m_reasonGate;
    bool m_matches = true;
    bool m_connected = true;
};
