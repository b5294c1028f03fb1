#include "link/hidapi_backend.h"

#include <hidapi.h>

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
