/*
 * Unpacks a whole archive into memory, keyed by entry name, and hands the map back only if every
 * entry was read to its full length.
 */
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>

#include <zip.h>

#include <optional>

/// The entries of the zip file at `path`, read with libzip and checked for consistency; nothing
/// when it is not a readable archive.
inline std::optional<QMap<QString, QByteArray>> ReadZipEntries(const QString& path)
{
    int openError = 0;
    zip_t* archive =
        zip_open(path.toLocal8Bit().constData(), ZIP_RDONLY | ZIP_CHECKCONS, &openError);
    if (!archive)
        return std::nullopt;
    QMap<QString, QByteArray> entries;
    bool ok = true;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && ok; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        // Sets the size to 0 and the name to null, so a failed stat still leaves defined values
        // for the buffer and the key.
        zip_stat_init(&stat);
        zip_file_t* file = zip_stat_index(archive, index, 0, &stat) == 0
                               ? zip_fopen_index(archive, index, 0)
                               : nullptr;
        QByteArray data(static_cast<qsizetype>(stat.size), '\0');
        // A short read ends the loop as a failure; an empty entry passes, since 0 bytes read
        // equals size 0.
        ok = file && zip_fread(file, data.data(), stat.size) == static_cast<zip_int64_t>(stat.size);
        if (file)
            zip_fclose(file);
        entries.insert(QString::fromUtf8(stat.name), data);
    }
    // Frees the archive and the names it owns; the map holds its own copies.
    zip_discard(archive);
    if (!ok)
        return std::nullopt;
    return entries;
}
