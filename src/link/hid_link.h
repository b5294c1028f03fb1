#pragma once

#include "link/frame_record.h"
#include "link/hid_backend.h"
#include "link/report_port.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class TUsbHidBackgroundThread;
struct HidDeviceAccess;

/// Vendor and product ID the link looks for.
class TUSBSettings : public QObject
{
    Q_OBJECT
  public:
    explicit TUSBSettings(QObject* parent = nullptr);

    std::uint16_t VID() const { return m_vid; }
    std::uint16_t PID() const { return m_pid; }
    /// Assigning a different value raises OnChanged; an equal one raises nothing.
    void setVID(std::uint16_t vid);
    void setPID(std::uint16_t pid);

  signals:
    void OnChanged(TUSBSettings* sender);

  private:
    std::uint16_t m_vid = 1240;
    std::uint16_t m_pid = 63;
};

/// The HID component: a reader thread finds and opens the device, reads its reports and reopens
/// it after an unplug; reports and connection changes arrive as signals on the thread that owns
/// the link. Every backend call on the device is serialized under one lock.
class THidLink : public QObject, public ReportPort
{
    Q_OBJECT
  public:
    /// `backend` must outlive the link; its init/exit are the owner's business.
    explicit THidLink(HidBackend& backend, QObject* parent = nullptr);
    /// Stops the reader, then closes the device.
    ~THidLink() override;

    QString About() const { return QString(); }
    QString Version() const { return QStringLiteral("0.01e"); }
    TUSBSettings& USBSettings() { return *m_settings; }

    /// A device has been opened by the reader and announced.
    bool IsConnected() const override { return m_connected; }
    /// Whether the reader thread runs.
    bool Active() const { return m_active; }
    /// Starts or stops the reader; an equal value does nothing. Stopping returns within about
    /// one read slice even when the reader waits for a hand-off that is not served.
    void setActive(bool active);

    /// The length of every HID write, counting the report-number byte.
    qint64 OutputReportByteLength() const { return 64; }
    /// `report` = report number 0 + 64 bytes; writes OutputReportByteLength bytes of it.
    /// Result of hid_write, -1 when no device is open.
    [[nodiscard]] qint64 WriteReport(const QByteArray& report) override;
    /// Product string of the open device, empty when none is open.
    QString GetProductString();
    /// The attached transmitter the link has open (path, product, serial number), taken when
    /// the connection is announced; empty while none is connected.
    const HidDeviceInfo& ConnectedDevice() const { return m_connectedDevice; }

    /// Which of several attached transmitters the reader opens: a device path or a serial
    /// number (see SelectDevice); empty: the first one found. A change closes the open device
    /// and restarts an active reader.
    void setDeviceSelector(const QString& selector);
    QString DeviceSelector() const { return m_selector; }
    /// Whether the reader's first search of each start comes at once instead of after the
    /// search pause (200 ms), which gives a device just plugged in time to settle. The program
    /// keeps the pause; the command-line tool, whose transmitter is there already, does not.
    void setFirstSearchAtOnce(bool atOnce) { m_firstSearchAtOnce = atOnce; }
    /// Every attached transmitter with the link's IDs (hid_enumerate, under the device lock).
    std::vector<HidDeviceInfo> ListDevices();

    /// Stores `status` in LastStatus and raises OnShowStatus.
    void ShowStatus(const QString& status);
    QString LastStatus() const { return m_lastStatus; }

    /// The most recent reports written and read, with their times.
    const FrameRecord& frames() const { return m_frames; }

    /// True while a report or status the reader handed over is being handled on the link's
    /// thread: the reader waits until that returns, so nothing there may wait for the user.
    bool isInHandOff() const { return m_handOffDepth > 0; }

  signals:
    void OnConnectionEvent(bool connected);
    /// One report: the 64 bytes of the read buffer (beyond `length` the older bytes) and the
    /// number of bytes read.
    void OnRecvData(const QByteArray& data, qint64 length);
    void OnShowStatus(const QString& status);
    /// A failed write, with the result of hid_write.
    void OnError(const QString& error);
    /// The device is attached but cannot be opened (missing permission); once per arrival.
    void deviceNotAccessible();

  private:
    friend class TUsbHidBackgroundThread;

    void connectionChanged(bool connected);
    void settingsChanged();
    void stopReader();
    /// Closes the device handle if one is open (under the device lock, announced to the reader).
    void closeDevice();

    HidBackend& m_backend;
    std::unique_ptr<HidDeviceAccess> m_device;
    TUSBSettings* m_settings;
    std::unique_ptr<TUsbHidBackgroundThread> m_reader;
    QString m_lastStatus;
    FrameRecord m_frames;
    QString m_selector;
    HidDeviceInfo m_connectedDevice;
    bool m_active = false;
    bool m_connected = false;
    int m_handOffDepth = 0;
    bool m_firstSearchAtOnce = false;
};
