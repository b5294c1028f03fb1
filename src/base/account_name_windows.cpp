/*
 * Asks Windows for the current user name and turns a failed call into an empty string.
 */
#include "base/account_name.h"

#include <windows.h>

#include <iterator>

QString AccountName()
{
    // UNLEN (256) characters and the terminating zero.
    wchar_t name[257] = {};
    DWORD size = static_cast<DWORD>(std::size(name));
    if (!GetUserNameW(name, &size))
        return QString();
    return QString::fromWCharArray(name);
}
