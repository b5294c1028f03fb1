#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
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
    std::optional<QString> value(const QString& section, const QString& key) const;
    /// Replaces the first occurrence in place, else appends the key to its section, else
    /// appends the section.
    void setValue(const QString& section, const QString& key, const QString& value);

    /// Section names in file order (each name once, as first spelled).
    QStringList sections() const;
    /// Keys of a section in file order (first occurrences, as spelled).
    QStringList keys(const QString& section) const;

  private:
    struct Line
    {
        QString text;  ///< the trimmed line as it stands in the file
        QString key;   ///< empty for a comment or a line without "="
        QString value; ///< unquoted value
        bool isKey = false;
    };
    struct Block
    {
        QString header; ///< the header line as it stands in the file
        QString name;   ///< the text between the brackets, trimmed
        std::vector<Line> lines;
    };

    const Line* findLine(const QString& section, const QString& key) const;
    Line* findLine(const QString& section, const QString& key);

    QStringList m_preamble; ///< lines before the first section, kept for the rewrite
    std::vector<Block> m_blocks;
};
