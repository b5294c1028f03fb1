/*
 * Reads an INI text into lines and section blocks, looks up and changes single values, and writes
 * the whole text back. fromBytes decodes the bytes into m_source and records lines and headers as
 * offsets into it; findLine is the search behind value and setValue; toBytes writes the preamble,
 * then each block's read lines followed by its added ones. m_lines does not grow after reading:
 * new keys go to a block's own list. A section that appears twice stays as two blocks, which
 * lookups search in turn as if they were one.
 */
#include "config/ini_document.h"

#include "base/safe_file.h"

#include <QFile>
#include <QStringDecoder>

namespace {

// An error reported by the decoder switches the whole input to Latin-1, not just the line at
// fault. There each byte is one character, so a lone 0xFC reads as "ü" and is written back as
// UTF-8.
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

/// Calls `line` with each line of `text`, without its CR LF, LF or CR.
template <typename F> void forEachLine(QStringView text, F line)
{
    const qsizetype n = text.size();
    qsizetype cr = text.indexOf(QLatin1Char('\r'));
    qsizetype lf = text.indexOf(QLatin1Char('\n'));
    qsizetype start = 0;
    // `cr` and `lf` hold the next break of each kind and are searched again only once `start` has
    // passed them; a kind that no longer occurs stays at -1 and costs no further scan. With
    // "a\r\nb" the first line ends at cr = 1, start moves to 2, finds the LF there and goes on to
    // 3, so the pair gives no empty line between "a" and "b".
    while (start < n) {
        if (cr >= 0 && cr < start)
            cr = text.indexOf(QLatin1Char('\r'), start);
        if (lf >= 0 && lf < start)
            lf = text.indexOf(QLatin1Char('\n'), start);
        qsizetype end = n;
        if (cr >= 0)
            end = cr;
        if (lf >= 0 && lf < end)
            end = lf;
        line(text.sliced(start, end - start));
        start = end + 1;
        if (end == cr && start < n && text.at(start) == QLatin1Char('\n'))
            ++start;
    }
}

// A match has at least two characters, since one character cannot be both brackets; nameOf relies
// on that when it cuts them off. "[]" is a header with an empty name.
bool isHeader(QStringView line)
{
    return line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'));
}

bool isQuoted(QStringView value)
{
    // A single quote character is its own front and back; without this test it would pass as a
    // pair and the caller would slice a negative length.
    if (value.size() < 2)
        return false;
    const QChar first = value.front();
    return (first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first;
}

bool sameName(QAnyStringView a, QAnyStringView b)
{
    return QAnyStringView::compare(a, b, Qt::CaseInsensitive) == 0;
}

constexpr QByteArrayView kCrLf("\r\n");

/// Appends a line in UTF-8 and its CR LF straight into `out`. A line the encoder finds fault
/// with (a lone surrogate) is converted again the way QString::toUtf8 does it.
void appendLine(QByteArray& out, QStringEncoder& utf8, QStringView line)
{
    // The buffer is grown to the encoder's upper bound, written in place and then cut to what was
    // really used. On an error the partial output is dropped first, and the encoder is reset
    // because the caller goes on using it for the next line.
    const qsizetype at = out.size();
    out.resize(at + utf8.requiredSpace(line.size()) + kCrLf.size());
    char* end = utf8.appendToBuffer(out.data() + at, line);
    if (utf8.hasError()) {
        utf8.resetState();
        out.truncate(at);
        out += line.toUtf8();
        out.append(kCrLf);
        return;
    }
    *end++ = '\r';
    *end++ = '\n';
    out.truncate(end - out.constData());
}

// A line break inside a name or value would start a new line in the file.
QString oneLine(QString text)
{
    // Each character is replaced by itself, so a CR LF pair becomes two blanks.
    text.replace(QLatin1Char('\r'), QLatin1Char(' '));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

// Nothing is copied per line: lines and headers view the decoded text.
IniDocument IniDocument::fromBytes(const QByteArray& bytes)
{
    IniDocument doc;
    doc.m_source = decode(bytes);
    const QStringView source(doc.m_source);
    // Counted first, so that the lists are made once: growing them moved every line each time.
    std::size_t lines = 0;
    std::size_t headers = 0;
    forEachLine(source, [&lines, &headers](QStringView raw) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty())
            return;
        if (isHeader(line))
            ++headers;
        else
            ++lines;
    });
    doc.m_lines.reserve(lines);
    doc.m_blocks.reserve(headers);
    // Both passes have to sort lines by the same tests, or the reserved sizes no longer fit. A
    // header opens a block at the current end of m_lines and later lines only raise its count, so
    // a block's lines are always one unbroken stretch.
    forEachLine(source, [&doc, source](QStringView raw) {
        const QStringView line = raw.trimmed();
        if (line.isEmpty())
            return;
        // An offset and not a view is stored, so it stays valid when the document, and with it
        // m_source, is moved or copied.
        const Text text = {QString(), line.data() - source.data(), line.size()};
        if (isHeader(line)) {
            doc.m_blocks.push_back({text, static_cast<qsizetype>(doc.m_lines.size()), 0, {}});
            return;
        }
        Line entry;
        entry.text = text;
        if (doc.m_blocks.empty()) {
            doc.m_lines.push_back(std::move(entry));
            ++doc.m_preambleSize;
            return;
        }
        // For `Version = "1.2"` the "=" is at 8, keySize is 7, and the value without its quotes
        // starts at 11 with size 3. Comments and lines without "=" keep isKey false: they are
        // rewritten but not found by a lookup.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!line.startsWith(QLatin1Char(';')) && eq >= 0) {
            entry.isKey = true;
            // The line is trimmed: its key starts at its start.
            entry.keySize = line.first(eq).trimmed().size();
            QStringView value = line.sliced(eq + 1).trimmed();
            if (isQuoted(value))
                value = value.sliced(1, value.size() - 2);
            entry.valueAt = value.isEmpty() ? 0 : value.data() - line.data();
            entry.valueSize = value.size();
        }
        doc.m_lines.push_back(std::move(entry));
        ++doc.m_blocks.back().count;
    });
    return doc;
}

IniDocument IniDocument::fromFile(const QString& path)
{
    // No error text is asked for, so an unreadable file and an empty one look alike here. A caller
    // that must tell them apart reads the bytes itself and calls fromBytes, as SaveKez does.
    const std::optional<QByteArray> bytes = ReadRegularFile(path, nullptr);
    return bytes ? fromBytes(*bytes) : IniDocument();
}

QByteArray IniDocument::toBytes() const
{
    // An upper bound for the reservation: one UTF-16 unit takes at most 3 bytes in UTF-8, a line
    // adds its CR LF, and a header adds a second one for the empty line before it.
    qsizetype size = 0;
    for (const Line& line : m_lines)
        size += 3 * view(line.text).size() + 2;
    for (const Block& block : m_blocks) {
        size += 3 * view(block.header).size() + 4;
        for (const Line& line : block.added)
            size += 3 * view(line.text).size() + 2;
    }
    // Stateless, so that half a surrogate pair at the end of one line is an error of that line and
    // is not carried into the next.
    QStringEncoder utf8(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    QByteArray out;
    out.reserve(size);
    for (qsizetype i = 0; i < m_preambleSize; ++i)
        appendLine(out, utf8, view(m_lines[static_cast<std::size_t>(i)].text));
    for (std::size_t b = 0; b < m_blocks.size(); ++b) {
        if (b > 0)
            out.append(kCrLf);
        appendLine(out, utf8, view(m_blocks[b].header));
        for (const Line& line : readLines(m_blocks[b]))
            appendLine(out, utf8, view(line.text));
        for (const Line& line : m_blocks[b].added)
            appendLine(out, utf8, view(line.text));
    }
    return out;
}

// Within a block the lines read come before the lines added, and blocks are taken in file order,
// which makes the first occurrence win. The pointer is good only until a setValue adds a key or
// section.
const IniDocument::Line* IniDocument::findLine(QAnyStringView section, QAnyStringView key) const
{
    const auto isKey = [this, key](const Line& line) {
        return line.isKey && sameName(keyOf(line), key);
    };
    for (const Block& block : m_blocks) {
        if (!sameName(nameOf(block), section))
            continue;
        for (const Line& line : readLines(block))
            if (isKey(line))
                return &line;
        for (const Line& line : block.added)
            if (isKey(line))
                return &line;
    }
    return nullptr;
}

IniDocument::Line* IniDocument::findLine(QAnyStringView section, QAnyStringView key)
{
    // The cast is sound because this overload runs only on a document that is not const; it keeps
    // the search order in one place.
    return const_cast<Line*>(std::as_const(*this).findLine(section, key));
}

std::optional<QString> IniDocument::value(QAnyStringView section, QAnyStringView key) const
{
    const Line* line = findLine(section, key);
    return line ? std::optional<QString>(valueOf(*line).toString()) : std::nullopt;
}

void IniDocument::setValue(QAnyStringView section, QAnyStringView key, const QString& value)
{
    const QString v = oneLine(value);
    if (Line* line = findLine(section, key)) {
        assign(*line, keyOf(*line), v);
        return;
    }
    // A new key goes to the first block of that name, behind its read lines. Its name is trimmed
    // because reading trims keys too, otherwise the next lookup after a reload would miss it.
    Line entry;
    entry.isKey = true;
    assign(entry, oneLine(key.toString()).trimmed(), v);
    for (Block& block : m_blocks) {
        if (sameName(nameOf(block), section)) {
            block.added.push_back(std::move(entry));
            return;
        }
    }
    const QString name = oneLine(section.toString());
    Text header;
    header.own = QLatin1Char('[') + name + QLatin1Char(']');
    // The block has count 0, so readLines gives nothing for it and its content is in `added`
    // alone.
    m_blocks.push_back({std::move(header), 0, 0, {}});
    m_blocks.back().added.push_back(std::move(entry));
}

void IniDocument::assign(Line& line, QStringView key, const QString& value)
{
    // Surrounding blanks and a pair of quotes would otherwise be lost on reading. The key may
    // view the old text: it is copied before the text is replaced.
    const bool quoted = value != value.trimmed() || isQuoted(value);
    QString text;
    text.reserve(key.size() + value.size() + 3);
    text += key;
    text += QLatin1Char('=');
    if (quoted)
        text += QLatin1Char('"');
    text += value;
    if (quoted)
        text += QLatin1Char('"');
    // Offsets follow the text just built. Key "K" with value " a " gives `K=" a "`: keySize 1,
    // valueAt 3, valueSize 3; without quotes the value would start at 2. isKey is left to the
    // caller.
    line.text = {std::move(text), 0, 0};
    line.keySize = key.size();
    line.valueAt = line.keySize + (quoted ? 2 : 1);
    line.valueSize = value.size();
}

QStringList IniDocument::sections() const
{
    QStringList names;
    for (const Block& block : m_blocks) {
        bool seen = false;
        for (const QString& n : names)
            seen = seen || sameName(n, nameOf(block));
        if (!seen)
            names << nameOf(block).toString();
    }
    return names;
}

QStringList IniDocument::keys(const QString& section) const
{
    QStringList names;
    for (const Block& block : m_blocks) {
        if (!sameName(nameOf(block), section))
            continue;
        // Shared by read and added lines of every block with this name, so a key repeated in a
        // second block is listed once.
        const auto add = [this, &names](const Line& line) {
            if (!line.isKey)
                return;
            bool seen = false;
            for (const QString& n : names)
                seen = seen || sameName(n, keyOf(line));
            if (!seen)
                names << keyOf(line).toString();
        };
        for (const Line& line : readLines(block))
            add(line);
        for (const Line& line : block.added)
            add(line);
    }
    return names;
}
