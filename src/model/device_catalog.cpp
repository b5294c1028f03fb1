/*
 * Keeps the device types and the range lists as fixed tables and hands out read-only access to
 * them. A caller finds a row by code or by list position and then reads the row's fields. The
 * tables live as long as the program, so callers free nothing, but a failed lookup gives nullptr
 * and has to be checked.
 */
#include "model/device_catalog.h"

#include <array>

namespace {

// Merges the enumerators into the mask that DeviceType::has() tests: Device, OPTO1 and OPTO2 give
// 1 + 128 + 256 = 385.
constexpr unsigned bits(std::initializer_list<Section> sections)
{
    unsigned b = 0;
    for (Section s : sections)
        b |= static_cast<unsigned>(s);
    return b;
}

using S = Section;

// Each row must stand at the place its listIndex names, because byListIndex() uses the index
// directly as array position.
const std::array<DeviceType, 7> kTypes = {{
    {1, 0, "VKT-LED", "VKT-LED", "VKT-LED ", false,
     bits({S::Device, S::LED, S::RELAIS1, S::PIEZO, S::ANALOG1}), 53, "vkt_lf_led_"},
    {8, 1, "VKT-2x Analog", "VKT-2x Analog", "VKT-2x Analog", false,
     bits({S::Device, S::LED, S::ANALOG1, S::ANALOG2}), 36, "vkt_lf_2i_"},
    {3, 2, "VKT-2x Optorelais", "VKT-2x Optorelais", "VKT-2x Optorelais", false,
     bits({S::Device, S::OPTO1, S::OPTO2}), 32, "vkt_lf_opto_"},
    {7, 3, "VKT-2x Analog 1000mS", "VKT-2x Analog 1000mS", "VKT-2x Analog 1000mS", true,
     bits({S::Device, S::LED, S::ANALOG1, S::ANALOG2}), 36, "vkt_lf_2i_"},
    {11, 4, "VKT-LED-1000mS", "VKT-LED 1000mS", "VKT-LED 1000mS", true,
     bits({S::Device, S::LED, S::RELAIS1, S::PIEZO, S::ANALOG1}), 53, "wox_lf_led_"},
    {9, 5, "WOX40 / WOXT57", "WOX40", "WOX-2x Analog", false,
     bits({S::Device, S::Temp, S::ANALOG1, S::ANALOG2}), 20, "wox_lf_2i_"},
    {10, 6, "WOX40-1000mS", "WOX40 1000mS", "WOX-2x Analog 1000mS", true,
     bits({S::Device, S::Temp, S::ANALOG1, S::ANALOG2}), 20, "wox_lf_2i_"},
}};

} // namespace

namespace DeviceCatalog {

std::span<const DeviceType> all()
{
    return kTypes;
}

const DeviceType* byCode(int code)
{
    for (const DeviceType& t : kTypes)
        if (t.code == code)
            return &t;
    return nullptr;
}

const DeviceType* byListIndex(int index)
{
    // Checked while still signed: -1 cast to size_t would become a huge position.
    if (index < 0 || index >= static_cast<int>(kTypes.size()))
        return nullptr;
    return &kTypes[static_cast<std::size_t>(index)];
}

// The position here also selects the row of kStandardRanges in the editor model, so both must
// change together: entry 10, 100µS, pairs with full scale 100 and factor 1000.
const QStringList& standardRanges()
{
    static const QStringList list = {"200mS",
                                     "100mS",
                                     "50mS",
                                     "20mS",
                                     "10mS",
                                     QString::fromUtf8("5.000µS"),
                                     QString::fromUtf8("2.000µS"),
                                     QString::fromUtf8("1.000µS"),
                                     QString::fromUtf8("500µS"),
                                     QString::fromUtf8("200µS"),
                                     QString::fromUtf8("100µS"),
                                     QString::fromUtf8("50µS"),
                                     QString::fromUtf8("20µS"),
                                     QString::fromUtf8("10µS"),
                                     "5.000nS",
                                     "2.000nS",
                                     "1.000nS",
                                     "500nS",
                                     "200nS",
                                     "100nS"};
    return list;
}

// Same order as k1000mSFullScale in the editor model.
const QStringList& ranges1000mS()
{
    static const QStringList list = {"1000mS", "500mS", "200mS", "100mS", "50mS", "20mS", "10mS"};
    return list;
}

} // namespace DeviceCatalog
