#pragma once

#include "link/hid_backend.h"

#include <memory>
#include <vector>

class SimulatedHidBackend;

/// Several simulated transmitters on one computer: each call goes to the device it concerns,
/// opening by IDs takes the first one attached (as hid_open does), enumeration lists them all.
/// Device calls need at least one device added.
class SimulatedHidBus : public HidBackend
{
  public:
    SimulatedHidBus();
    ~SimulatedHidBus() override;

    /// Attaches `device` as the next one; the bus owns it.
    SimulatedHidBackend& add(std::unique_ptr<SimulatedHidBackend> device);
    int count() const { return static_cast<int>(m_devices.size()); }
    SimulatedHidBackend& device(int index) { return *m_devices.at(index); }

    [[nodiscard]] bool init() override;
    void exit() override;
    Handle open(std::uint16_t vid, std::uint16_t pid) override;
    void close(Handle device) override;
    int read(Handle device, unsigned char* buffer, std::size_t length, int timeoutMs) override;
    [[nodiscard]] int write(Handle device, const unsigned char* buffer,
                            std::size_t length) override;
    QString productString(Handle device) override;
    bool isPresent(std::uint16_t vid, std::uint16_t pid) override;
    std::vector<HidDeviceInfo> enumerate(std::uint16_t vid, std::uint16_t pid) override;
    Handle openPath(const QString& path) override;

  private:
    /// The device that opened `handle`; the first one for a handle nobody opened (it refuses
    /// the call as any backend does).
    SimulatedHidBackend& owner(Handle handle) const;

    std::vector<std::unique_ptr<SimulatedHidBackend>> m_devices;
};
