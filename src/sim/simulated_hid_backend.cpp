/*
 * Simulates a HID device inside the process, with a queue of timed replies between writes and
 * reads. A write passes the report to the device and queues its answers with due times; a read
 * sleeps until the front answer is due, its own time runs out, or the handle is closed or
 * unplugged. m_mutex guards the connection state, handles and queue, m_deviceCall serializes calls
 * into the device, and m_recordMutex guards the call log. m_mutex is released before the device is
 * called, so the device can plug or push replies while it answers.
 */
#include "sim/simulated_hid_backend.h"

#include <algorithm>

using Clock = std::chrono::steady_clock;

/// Records one call from its start to its end.
class SimulatedHidBackend::CallScope
{
  public:
    // The start is taken before the calling method locks anything, so time spent waiting for a
    // mutex counts as part of the call.
    CallScope(SimulatedHidBackend& backend, HidCall kind, Handle handle, int timeoutMs = 0)
        : m_backend(backend), m_call{kind, handle, Clock::now(), {}, 0, timeoutMs}
    {
    }
    ~CallScope()
    {
        // The scope has to be declared before any lock in a method: locals are destroyed in
        // reverse order, so the entry is logged after m_mutex has been released.
        m_call.end = Clock::now();
        m_backend.record(m_call);
    }
    // A copy would log the same call a second time when destroyed.
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

    // Stores the result and hands it back, so a method can log and return in one statement.
    // Without this call the entry keeps the result 0.
    int done(int result)
    {
        m_call.result = result;
        return result;
    }
    Handle opened(Handle handle)
    {
        m_call.handle = handle;
        m_call.result = handle ? 1 : 0;
        return handle;
    }

  private:
    SimulatedHidBackend& m_backend;
    RecordedHidCall m_call;
};

SimulatedHidBackend::SimulatedHidBackend(SimulatedDevice* device, std::uint16_t vid,
                                         std::uint16_t pid)
    : m_device(device), m_vid(vid), m_pid(pid)
{
}

SimulatedHidBackend::~SimulatedHidBackend() = default;

bool SimulatedHidBackend::init()
{
    CallScope call(*this, HidCall::Init, nullptr);
    call.done(0);
    return true;
}

void SimulatedHidBackend::exit()
{
    CallScope call(*this, HidCall::Exit, nullptr);
}

// Compares addresses without dereferencing the argument, so a null or foreign handle simply yields
// nullptr. The caller must hold m_mutex.
SimulatedHidBackend::OpenDevice* SimulatedHidBackend::lookup(Handle device) const
{
    for (const auto& open : m_handles)
        if (open.get() == device)
            return open.get();
    return nullptr;
}

HidBackend::Handle SimulatedHidBackend::open(std::uint16_t vid, std::uint16_t pid)
{
    CallScope call(*this, HidCall::Open, nullptr);
    std::lock_guard<std::mutex> guard(m_mutex);
    if (!m_plugged || !m_accessible || vid != m_vid || pid != m_pid)
        return call.opened(nullptr);
    // Handles are never reused, so a call on a closed one is recognised as such.
    m_handles.push_back(std::make_unique<OpenDevice>());
    // The queue belongs to the backend, not to one handle: a successful open empties it, so
    // reports pushed earlier are not delivered.
    m_replies.clear();
    return call.opened(m_handles.back().get());
}

void SimulatedHidBackend::close(Handle device)
{
    CallScope call(*this, HidCall::Close, device);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (OpenDevice* open = lookup(device); open && !open->closed) {
            // The entry is marked but not erased, so its address stays taken and cannot come back
            // as a new handle.
            open->closed = true;
            m_replies.clear();
        }
    }
    // Wakes a read blocked on this handle, which then finds it closed and returns -1.
    m_changed.notify_all();
}

int SimulatedHidBackend::read(Handle device, unsigned char* buffer, std::size_t length,
                              int timeoutMs)
{
    CallScope call(*this, HidCall::Read, device, timeoutMs);
    std::unique_lock<std::mutex> lock(m_mutex);
    // Computed once, so wake-ups that bring nothing do not lengthen the time-out. A negative
    // timeoutMs means no limit, and the deadline is then ignored.
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // Looked up again on each pass, since the wait releases the lock and the handle may have
        // been closed or unplugged meanwhile.
        const OpenDevice* open = lookup(device);
        if (!open || open->closed || open->broken)
            return call.done(-1);
        const auto now = Clock::now();
        // Only the front is examined, so replies keep their queue order: with delays of 50 and 10
        // ms queued together, the second also has to wait until the first is taken, at 50 ms or
        // later.
        if (!m_replies.empty() && m_replies.front().due <= now) {
            const QByteArray bytes = m_replies.front().bytes;
            m_replies.pop_front();
            // Bytes that do not fit the caller's buffer are lost, since the reply has already left
            // the queue.
            const std::size_t count = std::min(length, static_cast<std::size_t>(bytes.size()));
            std::copy_n(bytes.constData(), count, reinterpret_cast<char*>(buffer));
            return call.done(static_cast<int>(count));
        }
        // Tested after the queue, so a time-out of 0 still collects a reply that is already due.
        if (timeoutMs >= 0 && now >= deadline)
            return call.done(0);
        // Wake at the deadline, at the next reply's due time, or when something changes.
        auto until = timeoutMs >= 0 ? deadline : Clock::time_point::max();
        if (!m_replies.empty())
            until = std::min(until, m_replies.front().due);
        // With no limit and an empty queue, only a notification can end the wait.
        if (until == Clock::time_point::max())
            m_changed.wait(lock);
        else
            m_changed.wait_until(lock, until);
    }
}

int SimulatedHidBackend::write(Handle device, const unsigned char* buffer, std::size_t length)
{
    CallScope call(*this, HidCall::Write, device);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const OpenDevice* open = lookup(device);
        if (!open || open->closed || open->broken || length == 0)
            return call.done(-1);
    }
    // The device sees what reaches it over the wire: the bytes after the report number.
    QByteArray report(reinterpret_cast<const char*>(buffer) + 1,
                      static_cast<qsizetype>(length - 1));
    // Pads or cuts to exactly 64 bytes: a write of 9 bytes gives the device 8 of them followed by
    // 56 zeros.
    report = report.leftJustified(64, '\0', true);
    QList<SimulatedReply> replies;
    // m_deviceCall is not recursive, so from inside hostWrote the device must not call write,
    // productString or enumerate on this backend. With no device the write still succeeds and
    // queues nothing.
    if (m_device) {
        std::lock_guard<std::mutex> deviceGuard(m_deviceCall);
        replies = m_device->hostWrote(report);
    }
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        // A device unplugged while it answered sends nothing.
        const OpenDevice* open = lookup(device);
        // The lookup cannot fail this time, because entries stay in m_handles for the backend's
        // lifetime; only the flags may have changed during the device call.
        if (open->closed || open->broken)
            replies.clear();
        // Delays count from the end of the device's answer, and the replies to one write share
        // this moment.
        const auto now = Clock::now();
        for (const SimulatedReply& reply : replies)
            m_replies.push_back(
                {reply.bytes.left(64), now + std::chrono::milliseconds(reply.delayMs)});
    }
    m_changed.notify_all();
    // The count includes the report number, and it is returned even when the replies were dropped.
    return call.done(static_cast<int>(length));
}

QString SimulatedHidBackend::productString(Handle device)
{
    CallScope call(*this, HidCall::ProductString, device);
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        const OpenDevice* open = lookup(device);
        if (!open || open->closed || open->broken)
            return QString();
    }
    if (!m_device)
        return QString();
    std::lock_guard<std::mutex> deviceGuard(m_deviceCall);
    return m_device->productString();
}

bool SimulatedHidBackend::isPresent(std::uint16_t vid, std::uint16_t pid)
{
    CallScope call(*this, HidCall::IsPresent, nullptr);
    std::lock_guard<std::mutex> guard(m_mutex);
    // Accessibility plays no part: a device that cannot be opened still counts as present.
    return call.done(m_plugged && vid == m_vid && pid == m_pid ? 1 : 0) == 1;
}

std::vector<HidDeviceInfo> SimulatedHidBackend::enumerate(std::uint16_t vid, std::uint16_t pid)
{
    CallScope call(*this, HidCall::Enumerate, nullptr);
    HidDeviceInfo info;
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (!m_plugged || vid != m_vid || pid != m_pid) {
            call.done(0);
            return {};
        }
        // Copies the guarded values first, so that m_mutex is free again when the device is asked
        // for its name.
        info.path = m_path;
        info.serialNumber = m_serialNumber;
        info.accessible = m_accessible;
        info.vid = m_vid;
        info.pid = m_pid;
    }
    if (m_device) {
        std::lock_guard<std::mutex> deviceGuard(m_deviceCall);
        info.product = m_device->productString();
    }
    call.done(1);
    return {info};
}

HidBackend::Handle SimulatedHidBackend::openPath(const QString& path)
{
    // Only a mismatch is logged here; a match is logged by open, so each attempt leaves one Open
    // entry.
    if (path != this->path()) {
        CallScope call(*this, HidCall::Open, nullptr);
        return call.opened(nullptr);
    }
    return open(m_vid, m_pid);
}

void SimulatedHidBackend::setIdentity(const QString& path, const QString& serialNumber)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_path = path;
    m_serialNumber = serialNumber;
}

QString SimulatedHidBackend::path() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_path;
}

bool SimulatedHidBackend::owns(Handle device) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return lookup(device) != nullptr;
}

bool SimulatedHidBackend::presents(std::uint16_t vid, std::uint16_t pid) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_plugged && vid == m_vid && pid == m_pid;
}

void SimulatedHidBackend::setPlugged(bool plugged)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        if (plugged == m_plugged)
            return;
        m_plugged = plugged;
        if (!plugged) {
            // Broken handles do not recover when the device is plugged in again; the host has to
            // open a new one.
            for (const auto& open : m_handles)
                open->broken = true;
            m_replies.clear();
        }
    }
    m_changed.notify_all();
}

bool SimulatedHidBackend::plugged() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_plugged;
}

void SimulatedHidBackend::setAccessible(bool accessible)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Affects later opens only; handles already open keep working.
    m_accessible = accessible;
}

void SimulatedHidBackend::pushReply(const QByteArray& bytes, int delayMs)
{
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_replies.push_back({bytes.left(64), Clock::now() + std::chrono::milliseconds(delayMs)});
    }
    m_changed.notify_all();
}

void SimulatedHidBackend::setRecording(bool on)
{
    std::lock_guard<std::mutex> guard(m_recordMutex);
    m_recording = on;
}

void SimulatedHidBackend::record(const RecordedHidCall& call)
{
    std::lock_guard<std::mutex> guard(m_recordMutex);
    // Checked when a call ends, so one that began before recording was switched on is still stored
    // if it ends afterwards.
    if (m_recording)
        m_calls.push_back(call);
}

std::vector<RecordedHidCall> SimulatedHidBackend::calls() const
{
    std::lock_guard<std::mutex> guard(m_recordMutex);
    return m_calls;
}

void SimulatedHidBackend::clearCalls()
{
    std::lock_guard<std::mutex> guard(m_recordMutex);
    m_calls.clear();
}

int SimulatedHidBackend::overlappingCalls() const
{
    // Works on a copy, so filtering and sorting leave the log itself untouched.
    std::vector<RecordedHidCall> device = calls();
    std::erase_if(device, [](const RecordedHidCall& c) {
        return c.kind == HidCall::Init || c.kind == HidCall::Exit;
    });
    std::sort(device.begin(), device.end(),
              [](const RecordedHidCall& a, const RecordedHidCall& b) { return a.start < b.start; });
    // Sorted by start, the calls overlapping call i are the following ones that start before
    // it ends.
    int pairs = 0;
    // Calls at 0-10, 2-4 and 3-12 give three pairs: two for the first call and one for the second.
    // A call that starts exactly when another ends is not counted.
    for (std::size_t i = 0; i < device.size(); ++i)
        for (std::size_t j = i + 1; j < device.size() && device[j].start < device[i].end; ++j)
            ++pairs;
    return pairs;
}

int SimulatedHidBackend::openHandles() const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    // Handles broken by unplugging still count until they are closed.
    return static_cast<int>(std::count_if(m_handles.begin(), m_handles.end(),
                                          [](const auto& open) { return !open->closed; }));
}
