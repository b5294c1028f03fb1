/*
 * Passes HidBackend calls on to hidapi and turns its C strings and linked lists into Qt and
 * standard types. A device is opened by IDs or by a path that enumerate returned. Either way the
 * caller holds an opaque handle, null on failure, which is cast back for each call until close
 * releases it.
 */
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

QString wideText(const wchar_t* text)
{
    return text ? QString::fromWCharArray(text) : QString();
}

/// Whether this user may open the device file; access() also honours the ACL the udev rule's
/// "uaccess" tag grants, which the permission bits alone do not show.
bool mayOpen(const char* path)
{
#ifdef Q_OS_UNIX
    return path && ::access(path, R_OK | W_OK) == 0;
#else
    return path != nullptr;
#endif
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
    // The null serial number makes hidapi take the first device with these IDs.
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
    // Forces a terminator into the last slot, so the conversion stops inside the array even when a
    // long name fills it.
    text.back() = L'\0';
    return QString::fromWCharArray(text.data());
}

bool HidapiBackend::isPresent(std::uint16_t vid, std::uint16_t pid)
{
    hid_device_info* list = hid_enumerate(vid, pid);
    // Must be tested before the list is freed. A device that is attached but cannot be opened
    // still counts as present.
    const bool present = list != nullptr;
    hid_free_enumeration(list);
    return present;
}

std::vector<HidDeviceInfo> HidapiBackend::enumerate(std::uint16_t vid, std::uint16_t pid)
{
    std::vector<HidDeviceInfo> found;
    hid_device_info* list = hid_enumerate(vid, pid);
    for (const hid_device_info* info = list; info; info = info->next) {
        // The strings are copied into Qt types, so the entries outlive the list freed below.
        found.push_back({QString::fromLocal8Bit(info->path), wideText(info->product_string),
                         wideText(info->serial_number), mayOpen(info->path), info->vendor_id,
                         info->product_id});
    }
    hid_free_enumeration(list);
    return found;
}

HidBackend::Handle HidapiBackend::openPath(const QString& path)
{
    // Reverses the fromLocal8Bit in enumerate; the temporary bytes live until the call returns.
    return hid_open_path(path.toLocal8Bit().constData());
}
