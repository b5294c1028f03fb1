#pragma once

#include <QByteArray>
#include <QString>

/// A file's name for a C library that opens it with fopen(): in the encoding the C library
/// reads names in. On Windows that is the ANSI code page, which the programs' manifest makes
/// UTF-8 (Windows 10 1903 and later); where it is another one and lacks a letter of the path
/// ("C:\Users\Łukasz Wójcik\…" in code page 1252), the short 8.3 name of the existing file
/// instead. Empty when there is no name the library could open.
[[nodiscard]] QByteArray NarrowFileName(const QString& path);
