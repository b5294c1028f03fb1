#pragma once

#include <QObject>

/// The start window's selection state, shared by the sender, the dispatcher and the windows.
class AppState : public QObject
{
    Q_OBJECT
  public:
    explicit AppState(QObject* parent = nullptr);

    /// Device-type code used for every command frame; 1 at start.
    int selectedDeviceType() const { return m_selectedDeviceType; }
    /// True once the technician changed the device list or pressed Start.
    bool deviceTypeChosen() const { return m_deviceTypeChosen; }
    void setDeviceTypeChosen(bool chosen);

    /// Item index of the device list CB_Gereateauswahl (-1: none).
    int deviceListIndex() const { return m_deviceListIndex; }
    /// Selects a list item; an index outside 0..6 selects nothing (-1).
    void setDeviceListIndex(int index);
    /// SelectDeviceTypeFromList: SelectedDeviceType from the list's item; none selected: no change.
    void SelectDeviceTypeFromList();

    /// Device list and Start enabled (unlocked, and not while the configuration window is shown).
    bool selectionEnabled() const { return m_selectionEnabled; }
    void setSelectionEnabled(bool enabled);

    /// The transfer pause (hidden check box CBSendepause).
    bool transferPause() const { return m_transferPause; }
    void setTransferPause(bool on);

    /// Whether the one-second poll (TimerAutoget) runs.
    bool polling() const { return m_polling; }
    void setPolling(bool on);

  signals:
    void deviceListIndexChanged(int index);
    void selectedDeviceTypeChanged(int code);
    void selectionEnabledChanged(bool enabled);
    void transferPauseChanged(bool on);
    void pollingChanged(bool on);

  private:
    int m_selectedDeviceType = 1;
    bool m_deviceTypeChosen = false;
    int m_deviceListIndex = 0;
    bool m_selectionEnabled = false;
    bool m_transferPause = false;
    bool m_polling = false;
};
