#pragma once

#include "base/time_of_day_text.h"
#include "link/old_hardware.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTime>

#include <functional>

class AppState;
class Logs;
class Readings;
class Texts;

/// The receive dispatcher: every report the transmitter sends is logged, classified, verified
/// and either decoded here (measured values, checksum report, loop-test echo, device error) or
/// handed on through the signals below. Signals are emitted at the point of the algorithm where
/// the call out happens, so receivers see every effect in order.
class ReplyDispatcher : public QObject
{
    Q_OBJECT
  public:
    ReplyDispatcher(Logs& logs, Readings& readings, AppState& state, const Texts& texts,
                    QObject* parent = nullptr);

    /// Handles one received report; only the first 64 bytes are taken (a shorter buffer is
    /// padded with zeros). `count` is not used.
    void HidLink1RecvData(const QByteArray& data, qint64 count);

    /// Hands a verified configuration-kind reply on: wrong type, "OK" acknowledgement or block.
    void DispatchConfigReply(const QByteArray& report);

    /// Source of the time shown in "Last Recv. OK: "; the current time by default.
    void setClock(std::function<QTime()> clock);

    /// Download site for older transmitters' software; only https is accepted (see OldHardware).
    bool setDownloadBase(const QString& base) { return m_oldHardware.setDownloadBase(base); }
    const OldHardware& oldHardware() const { return m_oldHardware; }

    /// True while a report of a 1000 mS type (codes 7, 10, 11) is being decoded.
    bool is1000mS() const { return m_is1000mS; }

  signals:
    /// The poll saw an old transmitter's error answer: send the raw IdentifyOld report now.
    void identifyOldRequested();
    /// An old transmitter named its family: show the notice with this Label1 text and address.
    void oldHardwareIdentified(const QString& label1Text, const QString& address);
    /// TransferFailed of the progress dialog; lines are separated by "\r".
    void transferFailed(const QString& message);
    /// TransferDone of the progress dialog.
    void transferDone();
    /// Automatic selection happened: stop the start window's StartTimer.
    void startTimerStopped();
    /// Whether the reported type equals the selected one (GroupBox1 colour, read/write buttons).
    void matchMarked(bool matches);
    /// DrawPositionMarkers of the configuration window (reads the latest readings).
    void drawPositionMarkers();
    /// A configuration-kind reply from another type than the selected one ("Falsche Hardware").
    void wrongHardware();
    /// A configuration block for ReceiveConfiguration of the type in byte 3.
    void configReply(const QByteArray& report);

  private:
    bool classify(const QByteArray& r);
    bool checksumOk(const QByteArray& r);
    void handleVerified(const QByteArray& r);
    void selectReportedType(int code);
    void handleMeasuredValues(const QByteArray& r);
    void handleChecksumReply(const QByteArray& r);
    void handleOldFamily(int code);

    Logs& m_logs;
    Readings& m_readings;
    AppState& m_state;
    const Texts& m_texts;
    OldHardware m_oldHardware;
    TimeOfDayText m_timeText;
    std::function<QTime()> m_clock;
    bool m_is1000mS = false;
};
