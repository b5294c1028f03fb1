/*
 * Holds the selection state and announces changes. Apart from setDeviceTypeChosen, which only
 * stores, the setters stay silent when nothing changes, so a view may write back the value it was
 * just told. List position and type code are separate: after setDeviceListIndex,
 * SelectDeviceTypeFromList must run before command frames use the new type.
 */
#include "model/app_state.h"

#include "model/device_catalog.h"

AppState::AppState(QObject* parent) : QObject(parent) {}

void AppState::setDeviceTypeChosen(bool chosen)
{
    m_deviceTypeChosen = chosen;
}

void AppState::setDeviceListIndex(int index)
{
    if (index < 0 || index >= DeviceCatalog::count())
        index = -1;
    if (m_deviceListIndex == index)
        return;
    m_deviceListIndex = index;
    emit deviceListIndexChanged(index);
}

void AppState::SelectDeviceTypeFromList()
{
    const DeviceType* type = DeviceCatalog::byListIndex(m_deviceListIndex);
    // With no item selected, the previous type code stays in force.
    if (!type || type->code == m_selectedDeviceType)
        return;
    m_selectedDeviceType = type->code;
    emit selectedDeviceTypeChanged(m_selectedDeviceType);
}

void AppState::setSelectionEnabled(bool enabled)
{
    if (m_selectionEnabled == enabled)
        return;
    m_selectionEnabled = enabled;
    emit selectionEnabledChanged(enabled);
}

void AppState::setTransferPause(bool on)
{
    if (m_transferPause == on)
        return;
    m_transferPause = on;
    emit transferPauseChanged(on);
}

void AppState::setPolling(bool on)
{
    if (m_polling == on)
        return;
    m_polling = on;
    emit pollingChanged(on);
}
