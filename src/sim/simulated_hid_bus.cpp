/*
 * Presents several simulated devices as one HID backend by forwarding calls to them. Calls that
 * carry a handle go to the device that created it, found by asking each in turn; calls by ID or
 * path search in the order of attachment. The bus keeps no handle table and no lock of its own, so
 * devices have to be added before other threads use it.
 */
#include "sim/simulated_hid_bus.h"

#include "sim/simulated_hid_backend.h"

SimulatedHidBus::SimulatedHidBus() = default;
SimulatedHidBus::~SimulatedHidBus() = default;

SimulatedHidBackend& SimulatedHidBus::add(std::unique_ptr<SimulatedHidBackend> device)
{
    m_devices.push_back(std::move(device));
    // The vector holds pointers, so this reference stays valid when later additions make it grow.
    return *m_devices.back();
}

bool SimulatedHidBus::init()
{
    bool ready = true;
    // init is called before ready is tested, so one failure does not keep the remaining devices
    // from being initialised.
    for (const auto& device : m_devices)
        ready = device->init() && ready;
    return ready;
}

void SimulatedHidBus::exit()
{
    for (const auto& device : m_devices)
        device->exit();
}

HidBackend::Handle SimulatedHidBus::open(std::uint16_t vid, std::uint16_t pid)
{
    // hid_open tries only the first device attached: one it cannot open is not skipped.
    for (const auto& device : m_devices) {
        // presents leaves no log entry, so only the device chosen here records an Open, even when
        // that open fails.
        if (device->presents(vid, pid))
            return device->open(vid, pid);
    }
    return nullptr;
}

void SimulatedHidBus::close(Handle device)
{
    owner(device).close(device);
}

int SimulatedHidBus::read(Handle device, unsigned char* buffer, std::size_t length, int timeoutMs)
{
    return owner(device).read(device, buffer, length, timeoutMs);
}

int SimulatedHidBus::write(Handle device, const unsigned char* buffer, std::size_t length)
{
    return owner(device).write(device, buffer, length);
}

QString SimulatedHidBus::productString(Handle device)
{
    return owner(device).productString(device);
}

bool SimulatedHidBus::isPresent(std::uint16_t vid, std::uint16_t pid)
{
    for (const auto& device : m_devices) {
        // Stops at the first match; each device asked up to then logs an IsPresent call.
        if (device->isPresent(vid, pid))
            return true;
    }
    return false;
}

std::vector<HidDeviceInfo> SimulatedHidBus::enumerate(std::uint16_t vid, std::uint16_t pid)
{
    std::vector<HidDeviceInfo> all;
    for (const auto& device : m_devices) {
        const std::vector<HidDeviceInfo> one = device->enumerate(vid, pid);
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

HidBackend::Handle SimulatedHidBus::openPath(const QString& path)
{
    for (const auto& device : m_devices) {
        if (device->path() == path)
            return device->openPath(path);
    }
    return nullptr;
}

SimulatedHidBackend& SimulatedHidBus::owner(Handle handle) const
{
    Q_ASSERT(!m_devices.empty());
    for (const auto& device : m_devices) {
        // A closed handle still has its owner, so a late call reaches the device that knows it as
        // closed.
        if (device->owns(handle))
            return *device;
    }
    return *m_devices.front();
}
