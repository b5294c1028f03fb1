/*
 * Tries the path itself in the code page first, then the short name Windows holds for the file.
 * Both pass the same round-trip check in inCodePage.
 */
#include "base/narrow_file_name.h"

#include <QDir>
#include <QFile>

#include <string>

#include <windows.h>

namespace {

/// The name in the ANSI code page when every character of it has a place there.
QByteArray inCodePage(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    // A letter the code page lacks is replaced when encoding, so decoding gives a different path
    // and the name is rejected.
    return QFile::decodeName(encoded) == path ? encoded : QByteArray();
}

} // namespace

QByteArray NarrowFileName(const QString& path)
{
    const QString native = QDir::toNativeSeparators(path);
    if (QByteArray encoded = inCodePage(native); !encoded.isEmpty())
        return encoded;
    const std::wstring wide = native.toStdWString();
    const DWORD size = GetShortPathNameW(wide.c_str(), nullptr, 0);
    // The size includes the terminating zero; 0 means failure, for instance when the file does not
    // exist.
    if (size == 0)
        return {};
    std::wstring shortName(size, L'\0');
    const DWORD length = GetShortPathNameW(wide.c_str(), shortName.data(), size);
    // On success the length excludes the zero and is below size; a larger one means the name
    // outgrew the buffer between the two calls.
    if (length == 0 || length >= size)
        return {};
    shortName.resize(length);
    return inCodePage(QString::fromStdWString(shortName));
}
