#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class Texts;

/// One text to translate: its catalogue key and its German text.
struct PotEntry
{
    QString key;
    QString german;
    QString germanPlural = {}; ///< a counted text's plural; empty for others
};

/// Every named text (key "unit_js_helper.<name>" or "kommunikation.rstimeout") in declaration
/// order, then every window text `texts` has been asked for, sorted by key.
QList<PotEntry> PotEntriesOf(const Texts& texts);

/// A PO string literal: quoted, with backslash, quote, newline, CR and tab escaped.
QString PoQuoted(const QString& text);

/// The translation template: a header, then one entry per German text with every key that
/// uses it as a "#:" reference and an empty msgstr. A key that cannot be a reference (empty,
/// blanks or a colon in it) gets an entry of its own with the key as msgctxt. Entries with an
/// empty German text are left out.
QByteArray PotDocument(const QList<PotEntry>& entries);

/// Writes PotDocument(entries) to `path`. Returns "" or an error text.
QString WritePot(const QString& path, const QList<PotEntry>& entries);
