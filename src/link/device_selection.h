#pragma once

#include "link/hid_backend.h"

#include <QString>

#include <vector>

/// How a device selector (a device path or a serial number) fits the attached transmitters.
enum class DeviceMatch { Found, NotFound, Ambiguous };

struct SelectedDevice
{
    DeviceMatch match = DeviceMatch::NotFound;
    HidDeviceInfo device; ///< the one selected, when found
};

/// Picks the transmitter `selector` names from `attached`: the device with that path, else the
/// one with that serial number (two with that serial are ambiguous). An empty selector takes the
/// first one, as hid_open does.
[[nodiscard]] SelectedDevice SelectDevice(const std::vector<HidDeviceInfo>& attached,
                                          const QString& selector);
