#include "link/hid_link.h"

#include "link/device_selection.h"
#include "link/hid_backend.h"

#include <QMetaObject>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

/// DeviceHandle and DeviceLock. hidapi is not safe for a write on one thread while another reads
/// the same device, so every backend call goes through `lock`, reads included.
struct HidDeviceAccess
{
    std::mutex lock;
    HidBackend::Handle handle = nullptr;

    // Calls from outside the reader announce themselves so the reader steps aside before its
    // next read slice; a std::mutex alone would let the reader take it again and again.
    std::atomic<int> callersWaiting{0};
    std::mutex gateMutex;
    std::condition_variable gateFree;
    // Reports written so far: an idle reader wakes on a new one, as an answer is coming.
    std::atomic<quint64> writes{0};

    void waitForCallers()
    {
        std::unique_lock<std::mutex> gate(gateMutex);
        gateFree.wait(gate, [this] { return callersWaiting.load() == 0; });
    }
};

namespace {

/// Held by a call from the user-interface side for as long as it needs the device.
class AnnouncedCall
{
  public:
    explicit AnnouncedCall(HidDeviceAccess& device) : m_device(device)
    {
        m_device.callersWaiting.fetch_add(1);
    }
    ~AnnouncedCall()
    {
        {
            std::lock_guard<std::mutex> gate(m_device.gateMutex);
            m_device.callersWaiting.fetch_sub(1);
        }
        m_device.gateFree.notify_all();
    }
    AnnouncedCall(const AnnouncedCall&) = delete;
    AnnouncedCall& operator=(const AnnouncedCall&) = delete;

  private:
    HidDeviceAccess& m_device;
};

constexpr int kReadTimeoutMs = 100;
constexpr int kReadSliceMs = 10;
constexpr auto kSearchPause = 200ms;

/// What the reader shares with the calls it queued on the user-interface thread; it outlives
/// the reader, so a call still queued after the reader was freed finds the stop flag.
struct ReaderGate
{
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    quint64 served = 0;
};

} // namespace

/// The reader thread: opens the device, reads it and hands every report to the link's thread.
class TUsbHidBackgroundThread
{
  public:
    TUsbHidBackgroundThread(THidLink& link, HidBackend& backend, HidDeviceAccess& device,
                            std::uint16_t vid, std::uint16_t pid, QString selector,
                            bool firstSearchAtOnce)
        : m_link(link), m_backend(backend), m_device(device), m_vid(vid), m_pid(pid),
          m_selector(std::move(selector)), m_seenWrites(device.writes.load()),
          m_pauseBeforeSearch(!firstSearchAtOnce)
    {
    }

    ~TUsbHidBackgroundThread() { stopAndJoin(); }

    TUsbHidBackgroundThread(const TUsbHidBackgroundThread&) = delete;
    TUsbHidBackgroundThread& operator=(const TUsbHidBackgroundThread&) = delete;

    void start()
    {
        m_thread = std::thread([this] { run(); });
    }

    /// Asks the reader to end and waits for it. A pending hand-off is given up, so this returns
    /// even when called on the thread that would have to serve it.
    void stopAndJoin()
    {
        {
            std::lock_guard<std::mutex> guard(m_gate->mutex);
            m_gate->stop = true;
        }
        m_stop.store(true);
        m_gate->changed.notify_all();
        {
            // An idle reader waits on the device's gate.
            std::lock_guard<std::mutex> gate(m_device.gateMutex);
        }
        m_device.gateFree.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }

  private:
    void run()
    {
        while (!m_stop.load()) {
            HidBackend::Handle device = nullptr;
            {
                std::lock_guard<std::mutex> guard(m_device.lock);
                device = m_device.handle;
            }
            if (device)
                readOnce(device);
            else
                searchOnce();
        }
    }

    /// The transmitter speaks when spoken to: while an answer is awaited the reader reads in
    /// slices; otherwise it sleeps until a write or for one read time-out, then looks once
    /// without waiting (a late answer, an unplug).
    void readOnce(HidBackend::Handle device)
    {
        takeNewWrites();
        int result = 0;
        if (m_awaited > 0) {
            result = readSliced(device);
            // No answer within the read time-out: none is awaited any more.
            if (result == 0)
                m_awaited = 0;
        } else {
            if (!sleepUntilWritten() || newWrites())
                return;
            result = readWithoutWaiting(device);
        }
        if (m_stop.load())
            return;
        if (result > 0) {
            if (m_awaited > 0)
                --m_awaited;
            ++m_receivedCount;
            m_link.m_frames.record(RecordedFrame::Direction::Received, m_buffer.data(),
                                   m_buffer.size(), result);
            // The whole buffer travels: beyond a short read it still holds the older bytes.
            const QByteArray data(reinterpret_cast<const char*>(m_buffer.data()),
                                  static_cast<qsizetype>(m_buffer.size()));
            const qint64 length = result;
            THidLink* link = &m_link;
            handOff([link, data, length] { emit link->OnRecvData(data, length); });
        } else if (result < 0) {
            handOffStatus(QStringLiteral("%1, %2 : Device link broken / unplugged")
                              .arg(m_receivedCount)
                              .arg(result));
            {
                std::lock_guard<std::mutex> guard(m_device.lock);
                if (m_device.handle == device) {
                    m_backend.close(device);
                    m_device.handle = nullptr;
                }
            }
            postConnection(false);
        }
    }

    /// One read of up to 100 ms, in slices of at most 10 ms so that a waiting write gets the
    /// device between two of them.
    int readSliced(HidBackend::Handle device)
    {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTimeoutMs);
        for (;;) {
            if (m_stop.load())
                return 0;
            m_device.waitForCallers();
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            const int slice = static_cast<int>(
                std::clamp<std::chrono::milliseconds::rep>(left.count(), 1, kReadSliceMs));
            int result = 0;
            {
                std::lock_guard<std::mutex> guard(m_device.lock);
                result = m_backend.read(device, m_buffer.data(), m_buffer.size(), slice);
            }
            if (result != 0 || std::chrono::steady_clock::now() >= deadline)
                return result;
        }
    }

    bool newWrites() const { return m_device.writes.load() != m_seenWrites; }

    void takeNewWrites()
    {
        const quint64 writes = m_device.writes.load();
        m_awaited += static_cast<int>(std::min<quint64>(writes - m_seenWrites, 1000));
        m_seenWrites = writes;
    }

    /// Sleeps for one read time-out or until a report is written; false when asked to end.
    bool sleepUntilWritten()
    {
        std::unique_lock<std::mutex> gate(m_device.gateMutex);
        m_device.gateFree.wait_for(gate, std::chrono::milliseconds(kReadTimeoutMs),
                                   [this] { return m_stop.load() || newWrites(); });
        return !m_stop.load();
    }

    int readWithoutWaiting(HidBackend::Handle device)
    {
        m_device.waitForCallers();
        std::lock_guard<std::mutex> guard(m_device.lock);
        return m_backend.read(device, m_buffer.data(), m_buffer.size(), 0);
    }

    void searchOnce()
    {
        if (m_pauseBeforeSearch && !pause(kSearchPause))
            return;
        // A device that was just plugged in gets the pause before every later look.
        m_pauseBeforeSearch = true;
        HidBackend::Handle device = nullptr;
        bool present = false;
        {
            std::lock_guard<std::mutex> guard(m_device.lock);
            if (m_selector.isEmpty()) {
                device = m_backend.open(m_vid, m_pid);
            } else {
                // Looked up on every search: a device plugged in again may get another path.
                const SelectedDevice selected =
                    SelectDevice(m_backend.enumerate(m_vid, m_pid), m_selector);
                present = selected.match == DeviceMatch::Found;
                if (present)
                    device = m_backend.openPath(selected.device.path);
            }
            if (device)
                m_device.handle = device;
        }
        if (!device) {
            if (m_selector.isEmpty()) {
                std::lock_guard<std::mutex> guard(m_device.lock);
                present = m_backend.isPresent(m_vid, m_pid);
            }
            // Said once per arrival, not every 200 ms while it stays unopenable.
            if (present && !m_notAccessibleSaid) {
                m_notAccessibleSaid = true;
                post([](THidLink* link) { emit link->deviceNotAccessible(); });
            } else if (!present) {
                m_notAccessibleSaid = false;
            }
            return;
        }
        m_notAccessibleSaid = false;
        handOffStatus(QStringLiteral("Device is open, now going to read data from it"));
        postConnection(true);
    }

    /// Sleeps unless asked to end; false when asked to end.
    bool pause(std::chrono::milliseconds duration)
    {
        std::unique_lock<std::mutex> lock(m_gate->mutex);
        return !m_gate->changed.wait_for(lock, duration, [this] { return m_gate->stop; });
    }

    /// Runs `call` on the link's thread and waits until it returned, or until asked to end
    /// (then the call will not run any more; the read loop sees the stop flag).
    void handOff(std::function<void()> call)
    {
        const quint64 ticket = ++m_tickets;
        std::shared_ptr<ReaderGate> gate = m_gate;
        THidLink* link = &m_link;
        QMetaObject::invokeMethod(
            link,
            [gate, ticket, link, call = std::move(call)] {
                {
                    std::lock_guard<std::mutex> guard(gate->mutex);
                    if (gate->stop)
                        return;
                }
                ++link->m_handOffDepth;
                call();
                --link->m_handOffDepth;
                {
                    std::lock_guard<std::mutex> guard(gate->mutex);
                    gate->served = ticket;
                }
                gate->changed.notify_all();
            },
            Qt::QueuedConnection);
        std::unique_lock<std::mutex> lock(gate->mutex);
        gate->changed.wait(lock, [&] { return gate->served >= ticket || gate->stop; });
    }

    void handOffStatus(const QString& status)
    {
        THidLink* link = &m_link;
        handOff([link, status] { link->ShowStatus(status); });
    }

    /// Queues `call` on the link's thread without waiting; dropped if the reader has ended.
    void post(std::function<void(THidLink*)> call)
    {
        std::shared_ptr<ReaderGate> gate = m_gate;
        THidLink* link = &m_link;
        QMetaObject::invokeMethod(
            link,
            [gate, link, call = std::move(call)] {
                {
                    std::lock_guard<std::mutex> guard(gate->mutex);
                    if (gate->stop)
                        return;
                }
                call(link);
            },
            Qt::QueuedConnection);
    }

    void postConnection(bool connected)
    {
        post([connected](THidLink* link) { link->connectionChanged(connected); });
    }

    THidLink& m_link;
    HidBackend& m_backend;
    HidDeviceAccess& m_device;
    const std::uint16_t m_vid;
    const std::uint16_t m_pid;
    const QString m_selector;

    std::shared_ptr<ReaderGate> m_gate = std::make_shared<ReaderGate>();
    std::atomic<bool> m_stop{false};
    quint64 m_tickets = 0;
    quint64 m_seenWrites;
    int m_awaited = 0; ///< answers still expected to reports written
    std::array<unsigned char, 64> m_buffer{};
    qint64 m_receivedCount = 0;
    bool m_notAccessibleSaid = false;
    bool m_pauseBeforeSearch;
    std::thread m_thread;
};

TUSBSettings::TUSBSettings(QObject* parent) : QObject(parent) {}

void TUSBSettings::setVID(std::uint16_t vid)
{
    if (vid == m_vid)
        return;
    m_vid = vid;
    emit OnChanged(this);
}

void TUSBSettings::setPID(std::uint16_t pid)
{
    if (pid == m_pid)
        return;
    m_pid = pid;
    emit OnChanged(this);
}

THidLink::THidLink(HidBackend& backend, QObject* parent)
    : QObject(parent), m_backend(backend), m_device(std::make_unique<HidDeviceAccess>()),
      m_settings(new TUSBSettings(this))
{
    connect(m_settings, &TUSBSettings::OnChanged, this, &THidLink::settingsChanged);
}

THidLink::~THidLink()
{
    setActive(false);
    closeDevice();
}

void THidLink::closeDevice()
{
    AnnouncedCall announced(*m_device);
    std::lock_guard<std::mutex> guard(m_device->lock);
    if (m_device->handle) {
        m_backend.close(m_device->handle);
        m_device->handle = nullptr;
    }
}

void THidLink::setActive(bool active)
{
    if (active == m_active)
        return;
    if (active) {
        stopReader();
        ShowStatus(QStringLiteral("ReadThread wird nun gestartet"));
        m_reader = std::make_unique<TUsbHidBackgroundThread>(*this, m_backend, *m_device,
                                                             m_settings->VID(), m_settings->PID(),
                                                             m_selector, m_firstSearchAtOnce);
        m_reader->start();
        m_active = true;
    } else {
        if (m_reader) {
            ShowStatus(QStringLiteral("ReadThread wird beendet..."));
            stopReader();
        }
        m_active = false;
        if (m_connected)
            connectionChanged(false);
    }
}

void THidLink::stopReader()
{
    if (!m_reader)
        return;
    m_reader->stopAndJoin();
    m_reader.reset();
}

qint64 THidLink::WriteReport(const QByteArray& report)
{
    // hid_write reads OutputReportByteLength bytes, whatever the caller passed.
    const QByteArray buffer = report.leftJustified(OutputReportByteLength(), '\0');
    qint64 result = -1;
    bool open = false;
    {
        AnnouncedCall announced(*m_device);
        std::lock_guard<std::mutex> guard(m_device->lock);
        if (m_device->handle) {
            open = true;
            result = m_backend.write(m_device->handle,
                                     reinterpret_cast<const unsigned char*>(buffer.constData()),
                                     static_cast<std::size_t>(OutputReportByteLength()));
            // Recorded before the reader can read the answer; without the report number.
            m_frames.record(RecordedFrame::Direction::Sent,
                            reinterpret_cast<const unsigned char*>(buffer.constData()) + 1,
                            static_cast<std::size_t>(OutputReportByteLength() - 1),
                            static_cast<qint32>(result));
            // Counted before the announcement ends, whose notification wakes an idle reader.
            m_device->writes.fetch_add(1);
        }
    }
    if (!open)
        ShowStatus(QStringLiteral("Error: Cannot write data. Device not connected."));
    if (result < 0)
        emit OnError(QStringLiteral("HID write operation failed with result %1.").arg(result));
    return result;
}

QString THidLink::GetProductString()
{
    AnnouncedCall announced(*m_device);
    std::lock_guard<std::mutex> guard(m_device->lock);
    return m_device->handle ? m_backend.productString(m_device->handle) : QString();
}

void THidLink::setDeviceSelector(const QString& selector)
{
    if (selector == m_selector)
        return;
    m_selector = selector;
    const bool wasActive = m_active;
    setActive(false);
    // The device open now may not be the one selected: the reader looks again.
    closeDevice();
    if (wasActive)
        setActive(true);
}

std::vector<HidDeviceInfo> THidLink::ListDevices()
{
    AnnouncedCall announced(*m_device);
    std::lock_guard<std::mutex> guard(m_device->lock);
    return m_backend.enumerate(m_settings->VID(), m_settings->PID());
}

void THidLink::ShowStatus(const QString& status)
{
    m_lastStatus = status;
    emit OnShowStatus(status);
}

void THidLink::connectionChanged(bool connected)
{
    m_connected = connected;
    // The one opened is the one the selector picks, the first found (as hid_open) without.
    m_connectedDevice = {};
    if (connected) {
        const SelectedDevice opened = SelectDevice(ListDevices(), m_selector);
        if (opened.match == DeviceMatch::Found)
            m_connectedDevice = opened.device;
    }
    emit OnConnectionEvent(connected);
}

void THidLink::settingsChanged()
{
    ShowStatus(QStringLiteral("USB settings changed."));
    if (m_active) {
        setActive(false);
        setActive(true);
    }
}
