/*
 * Keeps the list of attached transmitters and works out which one is in use. The choice is stored
 * as either a serial number or a path, never both, and selector() checks it against the current
 * list on each call. An unplugged choice is therefore kept and takes effect again when it returns.
 */
#include "shell/transmitter_choice.h"

#include "link/device_selection.h"

#include <algorithm>

TransmitterChoice::TransmitterChoice(QString remembered) : m_serial(std::move(remembered)) {}

bool TransmitterChoice::update(std::vector<HidDeviceInfo> attached)
{
    const auto same = [](const HidDeviceInfo& a, const HidDeviceInfo& b) {
        return a.path == b.path && a.serialNumber == b.serialNumber && a.product == b.product &&
               a.accessible == b.accessible;
    };
    // Must be read before the new list is moved in, or there would be nothing to compare with. A
    // different order also counts as a change.
    const QString before = selector();
    const bool listChanged =
        !std::equal(m_attached.begin(), m_attached.end(), attached.begin(), attached.end(), same);
    m_attached = std::move(attached);
    return listChanged || selector() != before;
}

void TransmitterChoice::choose(int index)
{
    if (index < 0 || index >= static_cast<int>(m_attached.size()))
        return;
    const HidDeviceInfo& chosen = m_attached[static_cast<std::size_t>(index)];
    // If two devices share a serial number it cannot tell them apart, so the path is kept instead
    // and the remembered serial number is cleared.
    const bool uniqueSerial =
        !chosen.serialNumber.isEmpty() &&
        SelectDevice(m_attached, chosen.serialNumber).match == DeviceMatch::Found;
    m_serial = uniqueSerial ? chosen.serialNumber : QString();
    m_path = uniqueSerial ? QString() : chosen.path;
}

QString TransmitterChoice::selector() const
{
    for (const QString& wanted : {m_path, m_serial})
        if (!wanted.isEmpty() && SelectDevice(m_attached, wanted).match == DeviceMatch::Found)
            return wanted;
    return QString();
}

int TransmitterChoice::currentIndex() const
{
    const SelectedDevice used = SelectDevice(m_attached, selector());
    if (used.match != DeviceMatch::Found)
        return -1;
    const auto it = std::find_if(m_attached.begin(), m_attached.end(), [&](const HidDeviceInfo& d) {
        return d.path == used.device.path;
    });
    return it == m_attached.end() ? -1 : static_cast<int>(it - m_attached.begin());
}
