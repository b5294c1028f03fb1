#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class Texts;

/// The largest file the program reads: far above any configuration (a few kB), template or
/// catalogue, and small enough that a mistaken choice of file costs nothing.
inline constexpr qint64 kMaxReadBytes = 4 * 1024 * 1024;

// Messages are in the language of `texts` when given, else in German.

/// Why `path` may not be read: empty when it is a regular file (links followed) of at most
/// kMaxReadBytes. Only the file's status is asked, so a FIFO or a device never blocks.
QString UnreadableFileReason(const QString& path, const Texts* texts = nullptr);

/// Reads a whole regular file of at most kMaxReadBytes. Otherwise nothing, and `error` says
/// which file and why.
[[nodiscard]] std::optional<QByteArray> ReadRegularFile(const QString& path, QString* error,
                                                        const Texts* texts = nullptr);

/// Replaces `path` as a whole with `bytes` through a temporary file beside it, so a failure at
/// any step (a full disk, a read-only folder, an error that shows only at commit) leaves the
/// old file as it was. Never writes in place. False with a message naming the file and the
/// reason in `error`.
[[nodiscard]] bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error,
                                       const Texts* texts = nullptr);

/// Appends `bytes` to the end of `path` (made when missing) in one write. A path that exists
/// and is no regular file is refused, so a FIFO never blocks. False with the reason in `error`.
[[nodiscard]] bool AppendToFile(const QString& path, const QByteArray& bytes, QString* error);

/// What a producer of WriteFileInParts says after filling a part.
enum class PartStep { More, Last, Cancel };
enum class PartsOutcome { Written, Cancelled, Failed };

/// WriteFileAtomically for content made part by part: `next` fills `part` (empty on each
/// call) and says whether more follows. A cancel or a failure at any step removes the
/// temporary file, so the target is either whole and new or as it was.
[[nodiscard]] PartsOutcome WriteFileInParts(const QString& path,
                                            const std::function<PartStep(QByteArray& part)>& next,
                                            QString* error, const Texts* texts = nullptr);
