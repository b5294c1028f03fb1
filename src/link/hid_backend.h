#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

/// One attached transmitter as hid_enumerate lists it.
struct HidDeviceInfo
{
    QString path;            ///< the device file (hidraw on Linux); what openPath takes
    QString product;         ///< product string, empty when the device gives none
    QString serialNumber;    ///< empty when the device has none
    bool accessible = false; ///< this user may open the device file for reading and writing
    std::uint16_t vid = 0;
    std::uint16_t pid = 0;
};

/// The USB HID access THidLink needs, so the link runs on hidapi or on the simulated transmitter.
/// Results follow hidapi: bytes transferred, 0 on time-out, -1 on error.
class HidBackend
{
  public:
    using Handle = void*;

    virtual ~HidBackend() = default;

    /// Once per program (hid_init / hid_exit).
    [[nodiscard]] virtual bool init() = 0;
    virtual void exit() = 0;

    /// hid_open by vendor and product ID, no serial number; nullptr on failure.
    virtual Handle open(std::uint16_t vid, std::uint16_t pid) = 0;
    virtual void close(Handle device) = 0;
    /// hid_read_timeout
    virtual int read(Handle device, unsigned char* buffer, std::size_t length, int timeoutMs) = 0;
    /// hid_write; `length` counts the report-number byte in front.
    [[nodiscard]] virtual int write(Handle device, const unsigned char* buffer,
                                    std::size_t length) = 0;
    /// hid_get_product_string (up to 255 wide characters).
    virtual QString productString(Handle device) = 0;
    /// hid_enumerate: is a device with these IDs attached (whether or not it can be opened)?
    virtual bool isPresent(std::uint16_t vid, std::uint16_t pid) = 0;
    /// hid_enumerate: every attached device with these IDs, in the order hid_open tries them.
    virtual std::vector<HidDeviceInfo> enumerate(std::uint16_t vid, std::uint16_t pid) = 0;
    /// hid_open_path; nullptr on failure.
    virtual Handle openPath(const QString& path) = 0;
};
