#pragma once

#include "history/history_entry.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <span>

/// The chain that makes the history tamper-evident: each entry holds the SHA-256 over its own
/// content and its predecessor's chain value, so an entry changed, removed, inserted or moved
/// breaks the chain at that place. Whoever holds the file can compute a new chain; the head
/// (the newest chain value) printed on reports and kept elsewhere shows that.
namespace HistoryChain {

/// The content an entry's chain value covers, from its column values in the order of
/// HistoryColumns() (the chain value itself is left out): every value that is not empty or 0
/// as a line "name=value", texts with "\\", line feed and carriage return escaped, blocks in
/// hexadecimal. Empty values are left out so that a column added later (empty in the entries
/// before it) leaves their content as it was.
QByteArray content(std::span<const QVariant> values);
/// The same from an entry, through the columns' own conversion into the file.
QByteArray content(const HistoryEntry& entry);

/// The chain value after `previous` (empty for the first entry): SHA-256 over the content and
/// the previous chain value, in lower-case hexadecimal.
QString link(const QByteArray& content, const QString& previous);

/// Whether `text` can stand for a chain value: hexadecimal, at least kShortestHead digits and
/// at most a whole value's.
constexpr int kShortestHead = 16;
bool isHeadText(const QString& text);
/// Whether a chain value begins with `head` (any case).
bool matchesHead(const QString& chain, const QString& head);

} // namespace HistoryChain
