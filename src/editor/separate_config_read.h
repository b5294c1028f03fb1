#pragma once

#include <QObject>

class ConfigReceiver;
class EditorActions;
class EditorModel;
class TransferSupervisor;

/// Reads the transmitter's configuration into a model other than the working copy: the same
/// "Lesen" command and progress dialog, but the receiver applies the answer to `target`. The
/// receiver goes back to the working copy when the dialog closes, however the transfer ended.
class SeparateConfigRead : public QObject
{
    Q_OBJECT
  public:
    SeparateConfigRead(ConfigReceiver& receiver, EditorActions& actions,
                       TransferSupervisor& supervisor, QObject* parent = nullptr);
    ~SeparateConfigRead() override;

    /// Sends ReadConfig; `target` must be prepared for the selected type and outlive the read.
    /// Nothing happens while a read is running.
    void start(EditorModel& target);
    bool running() const { return m_target != nullptr; }

  signals:
    /// The read ended; `verified` when an answer was applied to the target.
    void finished(bool verified);

  private:
    void finish(bool verified);

    ConfigReceiver& m_receiver;
    EditorActions& m_actions;
    TransferSupervisor& m_supervisor;
    EditorModel* m_target = nullptr;
};
