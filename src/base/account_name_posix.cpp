/*
 * Looks up the effective user in the system's user database and decodes the name from the locale's
 * encoding.
 */
#include "base/account_name.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

QString AccountName()
{
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; 16384 bytes are taken then.
    std::vector<char> buffer(static_cast<std::size_t>(size > 0 ? size : 16384));
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_name)
        return QString();
    return QString::fromLocal8Bit(found->pw_name);
}
