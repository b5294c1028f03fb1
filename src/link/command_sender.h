#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>

class AppState;
class Logs;
class ReportPort;

/// The one route of every command to the transmitter: frames, logs, remembers the frame for a
/// resend and writes it. Lives on the user-interface thread.
class CommandSender : public QObject
{
    Q_OBJECT
  public:
    CommandSender(ReportPort& port, AppState& state, Logs& logs, QObject* parent = nullptr);

    // Each Send returns whether the report was written: false when nothing went out (not
    // connected, transfer pause, a payload that makes no frame) or when the write failed. A
    // failed write is told to the technician by the link's OnError, so callers that only wait
    // for an answer need not look.

    /// Frames `payload` (n = its size, 1..55) for the selected device type and writes it.
    /// Does nothing at all while not connected or while the transfer pause is on.
    bool SendCommand(QByteArrayView payload);
    /// Writes LastFrame again; only needs a connection (the pause holder is the caller).
    bool ResendLastFrame();
    /// Writes the loop-test frame, with the guards and logs of SendCommand.
    bool SendLoopTest();
    /// Writes the raw identification request of older transmitters, unguarded and unlogged;
    /// LastFrame stays as it is.
    bool SendIdentifyOld();

    /// The 64 bytes of the last frame written by SendCommand or SendLoopTest; zeros at start.
    QByteArray LastFrame() const { return m_lastFrame; }

  signals:
    /// A report went to WriteReport; `frame` is its 64 bytes without the report number.
    void frameSent(const QByteArray& frame);

  private:
    bool mayWrite() const;
    bool sendSealed(QByteArray frame);
    bool write(const QByteArray& report);

    ReportPort& m_port;
    AppState& m_state;
    Logs& m_logs;
    QByteArray m_lastFrame;
};
