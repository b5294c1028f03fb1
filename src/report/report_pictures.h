#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QUrl;

/// The bytes of a picture a report template names in an ordinary <img> (or a style's
/// background): only a regular file inside the template's own folder, named by a relative
/// path without "..", read with the size limit of every file the program reads. No absolute
/// path, no scheme (file:, http:, qrc: ...), no link that leads out of the folder, no FIFO or
/// device. Without a result, `why` says why in a few words.
[[nodiscard]] std::optional<QByteArray>
ReadTemplatePicture(const QString& templateFolder, const QUrl& source, QString* why = nullptr);
