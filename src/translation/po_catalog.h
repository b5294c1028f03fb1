#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "base/texts.h"

/// One translated entry of a PO catalogue.
struct PoEntry
{
    QStringList references; ///< the file names of its "#:" lines, lower case: our text keys
    QString context;        ///< msgctxt, lower case; empty when the entry has none
    QString msgid;          ///< the German text
    QString msgstr;         ///< its translation, never empty (of a counted text, its first form)
    QString msgidPlural;    ///< a counted text's German plural; empty for others
    QStringList forms;      ///< a counted text's translated forms (msgstr[0], msgstr[1], ...)
};

/// A translation catalogue in the GNU gettext PO format, read with libgettextpo.
/// An entry is found by one of its references (e.g. "unit_js_helper.rsneustart" or
/// "tmainform.btnlesen.caption"), else by its msgctxt, else by its msgid (the German text).
/// Fuzzy, obsolete and untranslated entries do not count.
class PoCatalog
{
  public:
    /// Reads `path`, replacing what the catalogue held. Returns "" on success, otherwise a
    /// line that names the file and its first kMaxProblemsSaid problems, and a second line with
    /// the count of the others (problems() has them all); a malformed or unreadable file leaves
    /// the catalogue empty and never ends the program.
    QString load(const QString& path);
    /// Every problem of the last load that failed, one line each; empty after a good one.
    const QStringList& problems() const { return m_problems; }
    /// How many problems load() repeats, and the longest part of each.
    static constexpr qsizetype kMaxProblemsSaid = 3;
    static constexpr qsizetype kMaxProblemChars = 300;

    const QList<PoEntry>& entries() const { return m_entries; }
    /// The header's "Language" field ("" when absent).
    QString language() const { return m_language; }

    /// The translation of a text by its key, else by its German text; "" when there is none.
    QString translate(const QString& key, const QString& german) const;

    /// Lower-case key -> translation: every reference, then every msgctxt that is no reference.
    const QHash<QString, QString>& byKey() const { return m_byKey; }
    /// German text -> translation; an entry without msgctxt wins over one with it.
    const QHash<QString, QString>& byGerman() const { return m_byGerman; }

    /// The counted texts and the header's Plural-Forms rule.
    const PluralTexts& plurals() const { return m_plurals; }

    /// Hands the translations to `texts`, which then emits changed().
    void installInto(Texts& texts) const;

  private:
    void buildMaps();
    static QString problemSummary(const QString& path, const QStringList& problems);

    QList<PoEntry> m_entries;
    QStringList m_problems;
    QString m_language;
    QHash<QString, QString> m_byKey;
    QHash<QString, QString> m_byGerman;
    PluralTexts m_plurals;
};
