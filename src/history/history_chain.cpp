/*
 * Reduces a history entry to one canonical byte string and hashes that together with the chain
 * value of the entry before it. Both forms of content() end in the same loop, so values handed in
 * directly and values converted from an entry give the same bytes when they are equal. Each call
 * of link() needs the result for the preceding entry, so a chain is computed from its first entry
 * onwards. The head functions compare text and compute no hash.
 */
#include "history/history_chain.h"

#include "history/history_columns.h"

#include <QCryptographicHash>

#include <vector>

namespace {

// Part of the hashed bytes, so altering it changes every chain value computed afterwards.
constexpr char kFormat[] = "konfig-history-chain 1\n";

// Keeps a value on one line: unescaped, "a", a line feed and "file=b" would read as two columns.
// The backslash is doubled so that a typed "\n" and a real line feed stay different.
QByteArray escaped(const QString& text)
{
    QByteArray out;
    const QByteArray utf8 = text.toUtf8();
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

/// A value as the chain covers it; empty for a value that is left out.
QByteArray valueText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::QByteArray:
        return value.toByteArray().toHex();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: {
        const qlonglong n = value.toLongLong();
        return n == 0 ? QByteArray() : QByteArray::number(n);
    }
    default:
        return escaped(value.toString());
    }
}

} // namespace

namespace HistoryChain {

QByteArray content(std::span<const QVariant> values)
{
    QByteArray out(kFormat);
    const std::span<const HistoryColumnInfo> columns = HistoryColumns();
    for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i) {
        if (columns[i].column == HistoryColumn::Chain)
            continue;
        const QByteArray text = valueText(values[i]);
        if (text.isEmpty())
            continue;
        out += columns[i].name;
        out += '=';
        out += text;
        out += '\n';
    }
    return out;
}

QByteArray content(const HistoryEntry& entry)
{
    std::vector<QVariant> values;
    for (const HistoryColumnInfo& c : HistoryColumns())
        values.push_back(c.toSql(entry));
    return content(values);
}

QString link(const QByteArray& content, const QString& previous)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(content);
    hash.addData("\nprevious=");
    hash.addData(previous.toLatin1());
    return QString::fromLatin1(hash.result().toHex());
}

bool isHeadText(const QString& text)
{
    if (text.size() < kShortestHead || text.size() > 64)
        return false;
    for (const QChar c : text)
        if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
              (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))))
            return false;
    return true;
}

bool matchesHead(const QString& chain, const QString& head)
{
    // Every text starts with the empty text, so an empty head is refused first.
    return !head.isEmpty() && chain.startsWith(head, Qt::CaseInsensitive);
}

} // namespace HistoryChain
