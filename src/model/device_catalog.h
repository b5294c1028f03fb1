#pragma once

#include <QString>
#include <QStringList>

#include <span>

/// Configuration file sections a device type carries.
enum class Section : unsigned {
    Device = 1u << 0,
    Temp = 1u << 1,
    LED = 1u << 2,
    RELAIS1 = 1u << 3,
    PIEZO = 1u << 4,
    ANALOG1 = 1u << 5,
    ANALOG2 = 1u << 6,
    OPTO1 = 1u << 7,
    OPTO2 = 1u << 8,
};

/// One row of the device catalogue. Every per-type difference is read from here.
struct DeviceType
{
    int code;                  ///< 1, 3, 7, 8, 9, 10, 11
    int listIndex;             ///< position in the start window's device list
    const char* listEntry;     ///< text in the start window's device list
    const char* reportName;    ///< name in reports ("WOX40")
    const char* connectedName; ///< name shown for a connected transmitter ("WOX-2x Analog")
    bool is1000mS;             ///< 1000 mS variant: no cell-constant choice, 7-entry range list
    unsigned sections;         ///< Section bits stored in the configuration file
    int blockLength;           ///< n of the WriteConfig block
    const char* reportPrefix;  ///< report template prefix ("vkt_lf_led_")

    bool hasCellConstantChoice() const { return !is1000mS; }
    bool has(Section s) const { return (sections & static_cast<unsigned>(s)) != 0; }
};

namespace DeviceCatalog {

/// All seven types in the order of the start window's list.
std::span<const DeviceType> all();
inline int count()
{
    return static_cast<int>(all().size());
}

/// nullptr for a code outside the catalogue.
const DeviceType* byCode(int code);
/// nullptr for an index outside 0..6.
const DeviceType* byListIndex(int index);

/// The standard range list (20 entries) and the 1000 mS list (7 entries).
const QStringList& standardRanges();
const QStringList& ranges1000mS();

} // namespace DeviceCatalog
