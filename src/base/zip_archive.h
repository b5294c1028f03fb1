#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

/// One file of a zip archive.
struct ZipEntry
{
    QString name; ///< path inside the archive, "/" separated
    QByteArray bytes;
};

/// The bytes of a zip archive holding `entries` (deflated, UTF-8 names, each dated `time`),
/// built in memory with libzip. `progress` is told the share done, 0 to 1. Nothing, with the
/// library's reason in `error`, when it failed.
[[nodiscard]] std::optional<QByteArray>
BuildZipArchive(const std::vector<ZipEntry>& entries, const QDateTime& time, QString* error,
                const std::function<void(double)>& progress = {});
