#include "config/ini_document.h"

#include "base/safe_file.h"

#include <QFile>
#include <QStringDecoder>

namespace {

QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    // Byte order marks at the start are no part of the first line (more than one is an editor's
    // doing); the rewrite has none.
    qsizetype marks = 0;
    while (marks < text.size() && text.at(marks) == QChar(0xFEFF))
        ++marks;
    return text.mid(marks);
}

QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

bool isQuoted(const QString& value)
{
    if (value.size() < 2)
        return false;
    const QChar first = value.front();
    return (first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first;
}

// The text after "=" that reads back as exactly this value: surrounding blanks and a pair
// of quotes would otherwise be lost on reading.
QString written(const QString& value)
{
    if (value != value.trimmed() || isQuoted(value))
        return QLatin1Char('"') + value + QLatin1Char('"');
    return value;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A line break inside a name or value would start a new line in the file.
QString oneLine(QString text)
{
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument doc;
    for (const QString& raw : splitLines(decode(bytes))) {
        const QString line = raw.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            doc.m_blocks.push_back({line, line.mid(1, line.size() - 2), {}});
            continue;
        }
        if (doc.m_blocks.empty()) {
            doc.m_preamble << line;
            continue;
        }
        Line entry;
        entry.text = line;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!line.startsWith(QLatin1Char(';')) && eq >= 0) {
            entry.isKey = true;
            entry.key = line.left(eq).trimmed();
            const QString value = line.mid(eq + 1).trimmed();
            entry.value = isQuoted(value) ? value.mid(1, value.size() - 2) : value;
        }
        doc.m_blocks.back().lines.push_back(std::move(entry));
    }
    return doc;
}

IniDocument IniDocument::fromFile(const QString& path)
{
    const std::optional<QByteArray> bytes = ReadRegularFile(path, nullptr);
    return bytes ? fromBytes(*bytes) : IniDocument();
}

QByteArray IniDocument::toBytes() const
{
    static const QByteArray crlf("\r\n");
    QByteArray out;
    for (const QString& line : m_preamble)
        out += line.toUtf8() + crlf;
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        if (b > 0)
            out += crlf;
        out += m_blocks[b].header.toUtf8() + crlf;
        for (const Line& line : m_blocks[b].lines)
            out += line.text.toUtf8() + crlf;
    }
    return out;
}

const IniDocument::Line* IniDocument::findLine(const QString& section, const QString& key) const
{
    for (const Block& block : m_blocks) {
        if (!sameName(block.name, section))
            continue;
        for (const Line& line : block.lines)
            if (line.isKey && sameName(line.key, key))
                return &line;
    }
    return nullptr;
}

IniDocument::Line* IniDocument::findLine(const QString& section, const QString& key)
{
    return const_cast<Line*>(std::as_const(*this).findLine(section, key));
}

std::optional<QString> IniDocument::value(const QString& section, const QString& key) const
{
    const Line* line = findLine(section, key);
    return line ? std::optional<QString>(line->value) : std::nullopt;
}

void IniDocument::setValue(const QString& section, const QString& key, const QString& value)
{
    const QString v = oneLine(value);
    if (Line* line = findLine(section, key)) {
        line->text = line->key + QLatin1Char('=') + written(v);
        line->value = v;
        return;
    }
    Line entry;
    entry.isKey = true;
    entry.key = oneLine(key).trimmed();
    entry.value = v;
    entry.text = entry.key + QLatin1Char('=') + written(v);
    for (Block& block : m_blocks) {
        if (sameName(block.name, section)) {
            block.lines.push_back(std::move(entry));
            return;
        }
    }
    const QString name = oneLine(section);
    m_blocks.push_back({QLatin1Char('[') + name + QLatin1Char(']'), name, {std::move(entry)}});
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const Block& block : m_blocks) {
        bool seen = false;
        for (const QString& n : names)
            seen = seen || sameName(n, block.name);
        if (!seen)
            names << block.name;
    }
    return names;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList names;
    for (const Block& block : m_blocks) {
        if (!sameName(block.name, section))
            continue;
        for (const Line& line : block.lines) {
            if (!line.isKey)
                continue;
            bool seen = false;
            for (const QString& n : names)
                seen = seen || sameName(n, line.key);
            if (!seen)
                names << line.key;
        }
    }
    return names;
}
