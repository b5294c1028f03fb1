/*
 * Turns the UTF-16 version constant into a QString.
 */
#include "base/version.h"

#include "konfig_version.h"

QString GetFileVersion()
{
    return QString::fromUtf16(KONFIG_VERSION_TEXT);
}
