#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

/// An INI text that can be read and rewritten without losing what it does not know: comments,
/// foreign sections and keys stay where they are, a replaced value keeps its key's spelling.
///
/// Reading: lines end with CR LF, LF or CR and are trimmed; empty lines are skipped; ";" starts
/// a comment; a line is split at its first "=", key and value trimmed; a value in a matching
/// pair of ' or " loses them; lines before the first section play no part. Names compare
/// without regard to case and the first occurrence of a key counts.
///
/// Writing: CR LF line ends, one empty line between sections, none after the last; text is
/// UTF-8. Bytes that are not valid UTF-8 are read as Latin-1 so that nothing is lost. A value
/// with surrounding blanks or its own pair of quotes is written in double quotes, so that it
/// reads back as it was.
class IniDocument
{
  public:
    IniDocument() = default;

    static IniDocument fromBytes(const QByteArray& bytes);
    /// The document of a file; a missing or unreadable file gives an empty document.
    static IniDocument fromFile(const QString& path);

    QByteArray toBytes() const;

    /// The value of a key; nothing when the section or key is missing.
    std::optional<QString> value(QAnyStringView section, QAnyStringView key) const;
    /// Replaces the first occurrence in place, else appends the key to its section, else
    /// appends the section.
    void setValue(QAnyStringView section, QAnyStringView key, const QString& value);

    /// Section names in file order (each name once, as first spelled).
    QStringList sections() const;
    /// Keys of a section in file order (first occurrences, as spelled).
    QStringList keys(const QString& section) const;

  private:
    /// A line or a header as it stands in the file: a stretch of the text read, not copied,
    /// until it is changed; then the text of its own.
    struct Text
    {
        QString own;
        qsizetype at = 0;
        qsizetype size = 0;
    };
    /// Key and value are where they stand in the line's text.
    struct Line
    {
        Text text;             ///< the trimmed line
        qsizetype keySize = 0; ///< the key is the text's start; empty for a comment or no "="
        qsizetype valueAt = 0; ///< the unquoted value
        qsizetype valueSize = 0;
        bool isKey = false;
    };
    struct Block
    {
        Text header; ///< the header line; the name is the text between its brackets
        /// Its lines as read, m_lines[first, first + count), then the lines set since.
        qsizetype first = 0;
        qsizetype count = 0;
        std::vector<Line> added;
    };

    QStringView view(const Text& text) const
    {
        return text.own.isNull() ? QStringView(m_source).sliced(text.at, text.size)
                                 : QStringView(text.own);
    }
    QStringView nameOf(const Block& block) const
    {
        const QStringView header = view(block.header);
        return header.sliced(1, header.size() - 2);
    }
    QStringView keyOf(const Line& line) const { return view(line.text).first(line.keySize); }
    QStringView valueOf(const Line& line) const
    {
        return view(line.text).sliced(line.valueAt, line.valueSize);
    }
    std::span<const Line> readLines(const Block& block) const
    {
        return std::span<const Line>(m_lines).subspan(static_cast<std::size_t>(block.first),
                                                      static_cast<std::size_t>(block.count));
    }
    /// Sets the line to key=value as written, the value in quotes when it needs them.
    static void assign(Line& line, QStringView key, const QString& value);
    const Line* findLine(QAnyStringView section, QAnyStringView key) const;
    Line* findLine(QAnyStringView section, QAnyStringView key);

    QString m_source; ///< the text read, viewed by the lines not changed since
    /// Every line read, in file order: first the lines before the first section, kept for the
    /// rewrite, then the sections' lines. One list for all: a list per section cost an
    /// allocation each time one of them grew.
    std::vector<Line> m_lines;
    qsizetype m_preambleSize = 0;
    std::vector<Block> m_blocks;
};
