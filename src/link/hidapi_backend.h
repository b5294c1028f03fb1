#pragma once

#include "link/hid_backend.h"

/// HidBackend over hidapi (hidraw on Linux). Not thread-safe by itself: THidLink serializes
/// every call on the device.
class HidapiBackend : public HidBackend
{
  public:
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
};
