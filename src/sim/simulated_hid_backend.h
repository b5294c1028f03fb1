#pragma once

#include "link/hid_backend.h"
#include "sim/simulated_device.h"
#include "sim/simulated_state.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

/// The kinds of backend calls the recorder tells apart.
enum class HidCall { Init, Exit, Open, Close, Read, Write, ProductString, IsPresent, Enumerate };

/// One recorded backend call.
struct RecordedHidCall
{
    HidCall kind;
    HidBackend::Handle handle; ///< the device called on; for Open the handle returned
    std::chrono::steady_clock::time_point start;
    std::chrono::steady_clock::time_point end;
    int result;    ///< bytes, 0 on time-out, -1 on error; Open/IsPresent: 1 or 0
    int timeoutMs; ///< Read only
};

/// HidBackend over a SimulatedDevice: blocking reads with a real time-out, replies delivered
/// after their delay, plug/unplug and a present-but-not-openable state. Thread-safe.
class SimulatedHidBackend : public HidBackend
{
  public:
    /// `device` may be nullptr (nothing answers); it must outlive the backend.
    explicit SimulatedHidBackend(SimulatedDevice* device, std::uint16_t vid = 0xE2B7,
                                 std::uint16_t pid = 9);
    ~SimulatedHidBackend() override;

    [[nodiscard]] bool init() override;
    void exit() override;
    Handle open(std::uint16_t vid, std::uint16_t pid) override;
    void close(Handle device) override;
    int read(Handle device, unsigned char* buffer, std::size_t length, int timeoutMs) override;
    /// Hands the bytes after the report number, zero-filled to 64, to the device.
    [[nodiscard]] int write(Handle device, const unsigned char* buffer,
                            std::size_t length) override;
    QString productString(Handle device) override;
    bool isPresent(std::uint16_t vid, std::uint16_t pid) override;
    /// The device, while plugged, with its path and serial number.
    std::vector<HidDeviceInfo> enumerate(std::uint16_t vid, std::uint16_t pid) override;
    /// Opens the device when `path` is its path.
    Handle openPath(const QString& path) override;

    /// The path and serial number enumerate gives (those of the first simulated transmitter
    /// unless set).
    void setIdentity(const QString& path, const QString& serialNumber);
    QString path() const;
    /// Whether `device` is a handle this backend opened (closed or not).
    bool owns(Handle device) const;
    /// Plugged in with these IDs; unlike isPresent, not recorded.
    bool presents(std::uint16_t vid, std::uint16_t pid) const;

    /// Unplugging breaks every open handle (reads and writes return -1 until it is closed) and
    /// drops undelivered replies; open fails while unplugged.
    void setPlugged(bool plugged);
    bool plugged() const;
    /// While false, the device is present but open fails (missing permission).
    void setAccessible(bool accessible);

    /// Queues a report for the host's reads as if the device had sent it (up to 64 bytes; a
    /// shorter one gives a short read).
    void pushReply(const QByteArray& bytes, int delayMs = 0);

    /// Records every call with its times (off at start, so a long simulated session stays flat).
    void setRecording(bool on);
    std::vector<RecordedHidCall> calls() const;
    void clearCalls();
    /// Pairs of recorded device calls (Init/Exit aside) whose times overlap.
    int overlappingCalls() const;
    /// Handles opened and not yet closed.
    int openHandles() const;

  private:
    struct OpenDevice
    {
        bool closed = false;
        bool broken = false;
    };
    struct PendingReply
    {
        QByteArray bytes;
        std::chrono::steady_clock::time_point due;
    };
    class CallScope;

    OpenDevice* lookup(Handle device) const;
    void record(const RecordedHidCall& call);

    SimulatedDevice* const m_device;
    const std::uint16_t m_vid;
    const std::uint16_t m_pid;

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_plugged = true;
    bool m_accessible = true;
    QString m_path = SimulatedDevicePath(0);
    QString m_serialNumber = SimulatedSerialNumber(0);
    std::vector<std::unique_ptr<OpenDevice>> m_handles;
    std::deque<PendingReply> m_replies;

    // Calls into the device are serialized apart from m_mutex, so a device that plugs or
    // queues from inside hostWrote cannot deadlock.
    std::mutex m_deviceCall;

    mutable std::mutex m_recordMutex;
    bool m_recording = false;
    std::vector<RecordedHidCall> m_calls;
};
