#pragma once

#include "link/measured_values.h"
#include "link/old_hardware.h"
#include "link/reply_frame.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>

class AppState;
class Logs;
class Texts;

/// The six words of a checksum reply in reply order: flash now, flash at start, flash after
/// programming, configuration expected, configuration at start, configuration now.
struct DeviceChecksums
{
    std::array<quint16, 6> words{};
};

/// The receive dispatcher: every report the transmitter sends is logged, classified, verified
/// and either decoded here (measured values, checksum report, loop-test echo, device error) or
/// handed on through the signals below. Signals are emitted at the point of the algorithm where
/// the call out happens, so receivers see every effect in order. It emits values; what a window
/// shows of them is decided above the link.
class ReplyDispatcher : public QObject
{
    Q_OBJECT
  public:
    ReplyDispatcher(Logs& logs, AppState& state, const Texts& texts, QObject* parent = nullptr);

    /// Handles one received report; only the first 64 bytes are taken (a shorter buffer is
    /// padded with zeros). `count` is not used. Returns the verdict replyHandled carries.
    ReplyVerdict HidLink1RecvData(const QByteArray& data, qint64 count);

    /// Hands a verified configuration-kind reply on: wrong type, "OK" acknowledgement or block.
    void DispatchConfigReply(const QByteArray& report);

    /// Download site for older transmitters' software; only https is accepted (see OldHardware).
    bool setDownloadBase(const QString& base) { return m_oldHardware.setDownloadBase(base); }
    const OldHardware& oldHardware() const { return m_oldHardware; }

    /// True while a report of a 1000 mS type (codes 7, 10, 11) is being decoded.
    bool is1000mS() const { return m_is1000mS; }

    /// The next checksum reply answers a query nobody supervises (the identification of a
    /// transmitter just connected): it is logged and reported, but completes no transfer the
    /// technician may have started meanwhile. False again once that reply came.
    void setChecksumQueryUnsupervised(bool unsupervised) { m_unsupervisedChecksums = unsupervised; }

  signals:
    /// The poll saw an old transmitter's error answer: send the raw IdentifyOld report now.
    void identifyOldRequested();
    /// An old transmitter named its family: show the notice with this Label1 text and address.
    void oldHardwareIdentified(const QString& label1Text, const QString& address);
    /// TransferFailed of the progress dialog; lines are separated by "\r".
    void transferFailed(const QString& message);
    /// TransferDone of the progress dialog.
    void transferDone();
    /// A verified reply of a transmitter with this non-zero type code arrived.
    void deviceTypeReported(int code);
    /// A verified measured-values reply, after its lines are logged.
    void measuredValuesReceived(const MeasuredReading& reading);
    /// A configuration-kind reply from another type than the selected one ("Falsche Hardware").
    void wrongHardware();
    /// A configuration block for ReceiveConfiguration of the type in byte 3.
    void configReply(const QByteArray& report);
    /// A verified checksum reply, after its lines are logged.
    void checksumsReceived(const DeviceChecksums& checksums);
    /// A verified loop-test echo (type byte 0), after it is logged.
    void loopTestPassed();
    /// The report (its first 64 bytes) has been handled, with everything it caused.
    void replyHandled(ReplyVerdict verdict, const QByteArray& report);

  private:
    ReplyVerdict checkFraming(const ReplyFrame& r);
    bool checksumOk(const ReplyFrame& r);
    void handleVerified(const ReplyFrame& r);
    void handleMeasuredValues(const ReplyFrame& r);
    void handleChecksumReply(const ReplyFrame& r);
    void handleOldFamily(int code);

    Logs& m_logs;
    AppState& m_state;
    const Texts& m_texts;
    OldHardware m_oldHardware;
    bool m_unsupervisedChecksums = false;
    bool m_is1000mS = false;
};
