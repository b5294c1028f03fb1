#pragma once

#include "link/hid_backend.h"

#include <QString>

#include <vector>

/// Which of the attached transmitters the windows talk to: the one the technician chose,
/// remembered by its serial number (also across runs), while it is attached; otherwise the
/// first one found. Follows plug and unplug through update().
class TransmitterChoice
{
  public:
    /// `remembered`: the serial number chosen in an earlier run; empty for none.
    explicit TransmitterChoice(QString remembered = QString());

    /// The transmitters attached now (hid_enumerate order). True when the list or the one in
    /// use changed.
    bool update(std::vector<HidDeviceInfo> attached);
    const std::vector<HidDeviceInfo>& attached() const { return m_attached; }

    /// The technician takes entry `index` of attached(); an index outside changes nothing.
    void choose(int index);
    /// Index in attached() of the one in use; -1 when none is attached.
    int currentIndex() const;
    /// What the link opens (THidLink::setDeviceSelector): the chosen one's serial number, or
    /// its path when it has none or shares it, while it is attached; empty otherwise (the
    /// first one found).
    QString selector() const;
    /// The serial number to remember for the next run; empty while the choice has none.
    QString rememberedSerial() const { return m_serial; }

  private:
    std::vector<HidDeviceInfo> m_attached;
    QString m_serial; ///< chosen or remembered serial number
    QString m_path;   ///< chosen in this run when it has no (unique) serial number
};
