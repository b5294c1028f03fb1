#include "link/hidapi_backend.h"

#include <QtGlobal>

#include <hidapi.h>
#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <array>

namespace {

hid_device* device(HidBackend::Handle handle)
{
    return static_cast<hid_device*>(handle);
}

} // namespace

bool HidapiBackend::init()
{
    return hid_init() == 0;
}

void HidapiBackend::exit()
{
    hid_exit();
}

HidBackend::Handle HidapiBackend::open(std::uint16_t vid, std::uint16_t pid)
{
    return hid_open(vid, pid, nullptr);
}

void HidapiBackend::close(Handle handle)
{
    if (handle)
        hid_close(device(handle));
}

int HidapiBackend::read(Handle handle, unsigned char* buffer, std::size_t length, int timeoutMs)
{
    return hid_read_timeout(device(handle), buffer, length, timeoutMs);
}

int HidapiBackend::write(Handle handle, const unsigned char* buffer, std::size_t length)
{
    return hid_write(device(handle), buffer, length);
}

QString HidapiBackend::productString(Handle handle)
{
    std::array<wchar_t, 255> text{};
    if (hid_get_product_string(device(handle), text.data(), text.size()) != 0)
        return QString();
    text.back() = L'\0';
    return QString::fromWCharArray(text.data());
}

bool HidapiBackend::isPresent(std::uint16_t vid, std::uint16_t pid)
{
    hid_device_info* list = hid_enumerate(vid, pid);
    const bool present = list != nullptr;
    hid_free_enumeration(list);
    return present;
}

std::vector<HidDeviceInfo> HidapiBackend::enumerate(std::uint16_t vid, std::uint16_t pid)
{
    std::vector<HidDeviceInfo> devices;
    hid_device_info* list = hid_enumerate(vid, pid);
    for (const hid_device_info* d = list; d; d = d->next) {
        HidDeviceInfo info;
        info.path = QString::fromLocal8Bit(d->path);
        info.vid = d->vendor_id;
        info.pid = d->product_id;
        if (d->product_string)
            info.product = QString::fromWCharArray(d->product_string);
        if (d->serial_number)
            info.serial = QString::fromWCharArray(d->serial_number);
#ifdef Q_OS_UNIX
        info.accessible = ::access(d->path, R_OK | W_OK) == 0;
#endif
        devices.push_back(info);
    }
    hid_free_enumeration(list);
    return devices;
}
