/*
 * Resolves a selector against the attached devices, trying paths before serial numbers, so a path
 * match settles the choice even if serial numbers are duplicated.
 */
#include "link/device_selection.h"

#include <algorithm>

SelectedDevice SelectDevice(const std::vector<HidDeviceInfo>& attached, const QString& selector)
{
    if (selector.isEmpty()) {
        if (attached.empty())
            return {};
        return {DeviceMatch::Found, attached.front()};
    }
    const auto byPath = std::find_if(attached.begin(), attached.end(),
                                     [&](const HidDeviceInfo& d) { return d.path == selector; });
    if (byPath != attached.end())
        return {DeviceMatch::Found, *byPath};
    SelectedDevice selected;
    // The loop goes on after the first match, since only a second device with the same serial
    // number shows the selector to be ambiguous.
    for (const HidDeviceInfo& device : attached) {
        if (device.serialNumber != selector)
            continue;
        if (selected.match == DeviceMatch::Found)
            return {DeviceMatch::Ambiguous, {}};
        selected = {DeviceMatch::Found, device};
    }
    return selected;
}
