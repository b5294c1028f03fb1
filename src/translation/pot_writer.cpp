/*
 * Collects the German texts of the program and renders them as a gettext template. PotEntriesOf
 * gathers a flat list of keys and texts; PotDocument has group() fold that list into PO entries,
 * writes them after a header and escapes the strings through PoQuoted; WritePot puts the result on
 * disk. The order of the list matters, because group() keeps the first text of a key and places an
 * entry where its text first occurs. PoCatalog later reads the references back, in lower case, as
 * lookup keys.
 */
#include "translation/pot_writer.h"

#include "base/safe_file.h"
#include "base/texts.h"
#include "base/version.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace {

// A PO reader splits a "#:" line at blanks and takes a colon as the start of a line number, so the
// key "a b" would come back as two references.
bool usableAsReference(const QString& key)
{
    if (key.isEmpty() || key.contains(QLatin1Char(':')))
        return false;
    return std::none_of(key.cbegin(), key.cend(), [](QChar c) { return c.isSpace(); });
}

/// One entry of the template: a German text with its references, or a keyed text on its own.
struct PotItem
{
    QString german;
    QStringList references;
    QString context;
    QString plural;
};

// Folds the list into template entries in one pass. Later entries with a key already seen are
// dropped; an entry with an empty German text is skipped before its key is noted, so it does not
// block a later one.
QList<PotItem> group(const QList<PotEntry>& entries)
{
    QList<PotItem> items;
    // Holds positions and not pointers, since appending to items can move its elements.
    QHash<QString, qsizetype> itemOfGerman;
    QSet<QString> seenKeys;
    for (const PotEntry& entry : entries) {
        if (entry.german.isEmpty() || seenKeys.contains(entry.key))
            continue;
        seenKeys.insert(entry.key);
        // These bypass itemOfGerman: their msgctxt already keeps them distinct from an entry with
        // the same German text.
        if (!usableAsReference(entry.key)) {
            items.append({entry.german, {}, entry.key, entry.germanPlural});
            continue;
        }
        // Identical German texts must share one entry: msgfmt refuses duplicate msgids. A
        // counted text is one of its own kind.
        const QString identity = entry.germanPlural.isEmpty()
                                     ? entry.german
                                     : entry.german + QChar(0) + entry.germanPlural;
        // The NUL in the identity keeps singular and plural apart: "ab" with "c" and "a" with "bc"
        // stay two entries.
        if (const auto it = itemOfGerman.constFind(identity); it != itemOfGerman.cend()) {
            items[*it].references.append(entry.key);
        } else {
            // items.size() is the position the append below fills, so the insert has to come
            // first.
            itemOfGerman.insert(identity, items.size());
            items.append({entry.german, {entry.key}, QString(), entry.germanPlural});
        }
    }
    return items;
}

} // namespace

QList<PotEntry> PotEntriesOf(const Texts& texts)
{
    QList<PotEntry> entries;
    for (const auto& [name, german] : Texts::namedTexts())
        entries.append({Texts::keyOf(name), german});
    for (const auto& [id, base] : Texts::messageTexts())
        entries.append({Texts::messageKey(id), base});
    // Windows ask for their texts in an order of their own (some from hash tables): sorted by
    // key, the template is the same on every run and diffs cleanly.
    QList<PotEntry> windowEntries;
    for (const auto& [key, german] : texts.windowTexts())
        windowEntries.append({key, german});
    for (const PluralText& counted : texts.pluralTexts())
        windowEntries.append({counted.key, counted.one, counted.many});
    // Stable, so under one key a window text stays ahead of a counted text and is the one group()
    // keeps.
    std::stable_sort(windowEntries.begin(), windowEntries.end(),
                     [](const PotEntry& a, const PotEntry& b) { return a.key < b.key; });
    entries.append(windowEntries);
    return entries;
}

QString PoQuoted(const QString& text)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            quoted += QStringLiteral("\\\\");
            break;
        case '"':
            quoted += QStringLiteral("\\\"");
            break;
        case '\n':
            quoted += QStringLiteral("\\n");
            break;
        case '\r':
            quoted += QStringLiteral("\\r");
            break;
        case '\t':
            quoted += QStringLiteral("\\t");
            break;
        default:
            // Three octal digits, padded with zeros, keep a digit that follows in the text out of
            // the escape: 0x1B becomes \033.
            if (c.unicode() < 0x20)
                quoted += QStringLiteral("\\%1").arg(c.unicode(), 3, 8, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    return quoted + QLatin1Char('"');
}

QByteArray PotDocument(const QList<PotEntry>& entries)
{
    QString out;
    out += QStringLiteral("# Translation template of konfigsoftware.\n"
                          "# Written by konfigsoftware --write-pot; the references are the text "
                          "keys.\n"
                          "#, fuzzy\n"
                          "msgid \"\"\n"
                          "msgstr \"\"\n");
    const QStringList header = {
        QStringLiteral("Project-Id-Version: konfigsoftware %1\n").arg(GetFileVersion()),
        QStringLiteral("Report-Msgid-Bugs-To: \n"),
        QStringLiteral("POT-Creation-Date: \n"),
        QStringLiteral("PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\n"),
        QStringLiteral("Last-Translator: FULL NAME <EMAIL@ADDRESS>\n"),
        QStringLiteral("Language-Team: LANGUAGE <LL@li.org>\n"),
        QStringLiteral("Language: \n"),
        QStringLiteral("MIME-Version: 1.0\n"),
        QStringLiteral("Content-Type: text/plain; charset=UTF-8\n"),
        QStringLiteral("Content-Transfer-Encoding: 8bit\n"),
        // The forms of the German originals; a translator sets those of the new language.
        QStringLiteral("Plural-Forms: nplurals=2; plural=(n != 1);\n"),
    };
    // PO joins adjacent strings, so these lines form the single msgstr of the empty msgid.
    for (const QString& line : header)
        out += PoQuoted(line) + QLatin1Char('\n');

    for (const PotItem& item : group(entries)) {
        out += QLatin1Char('\n');
        for (const QString& reference : item.references)
            out += QStringLiteral("#: ") + reference + QLatin1Char('\n');
        // An empty key still writes msgctxt "", which PO tells apart from an entry without
        // msgctxt.
        if (!item.context.isEmpty() || item.references.isEmpty())
            out += QStringLiteral("msgctxt ") + PoQuoted(item.context) + QLatin1Char('\n');
        out += QStringLiteral("msgid ") + PoQuoted(item.german) + QLatin1Char('\n');
        if (item.plural.isEmpty()) {
            out += QStringLiteral("msgstr \"\"\n");
        } else {
            out += QStringLiteral("msgid_plural ") + PoQuoted(item.plural) + QLatin1Char('\n');
            // Two empty forms, to match nplurals=2 in the header.
            out += QStringLiteral("msgstr[0] \"\"\nmsgstr[1] \"\"\n");
        }
    }
    return out.toUtf8();
}

QString WritePot(const QString& path, const QList<PotEntry>& entries)
{
    QString error;
    if (!WriteFileAtomically(path, PotDocument(entries), &error))
        return error;
    return {};
}
