/*
 * Finds the text to show for a key: a catalogue entry if there is one, otherwise the German
 * default. Named texts, messages and window texts each form their key and then go through
 * lookup(), which tries the key, then the German text, then gives up and returns the German.
 * Counted texts follow the same order in plural() against their own forms. The built-in tables are
 * static and shared, while the catalogue and the record of requested window and counted texts
 * belong to each Texts object. setCatalog() swaps the catalogue and then emits changed(), so text
 * fetched earlier has to be fetched again.
 */
#include "base/texts.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {

const QList<QPair<QString, QString>>& table()
{
    // Built on first use and then fixed. Each German text is also what lookup() matches against
    // the catalogue's German entries, character for character, so changing one, even a trailing
    // blank as in "Erwartet: ", loses a translation that was found by text and not by key.
    static const QList<QPair<QString, QString>> texts = {
        {"rskonfiguration", "Konfiguration"},
        {"rszk", "ZK"},
        {"rsversion", "Version"},
        {"rsname", "Konfigurationssoftware VKT-WOX40"},
        {"rsschreibeconfig", "Schreibe Konfiguration"},
        {"rsleseconfig", "Lese Konfiguration"},
        {"rsschreibeabgleich", "Schreibe Abgleichdaten"},
        {"rsleseabgleich", "Lese Abgleichdaten"},
        {"rsschreibetestparam", "Schreibe Testparameter"},
        {"rsdevicefalsch", QString::fromUtf8("Nicht unterstütztes Gerät ")},
        {"rsversionskonflikt", "Versionskonflikt."},
        {"rscrc1", "CRC Fehler. "},
        {"rscrc2", "Erwartet: "},
        {"rscrc3", "Empfangen: "},
        {"rsneustart",
         QString::fromUtf8("Die Sprache wurde geändert, bitte starten Sie die Anwendung neu.")},
        {"rsversionswarnung1", QString::fromUtf8("Die Version der Konfig stimmt nicht mit der des "
                                                 "Programms überein")},
        {"rsversionswarnung2", "Version der Konfig"},
        {"rsversionswarnung3", "Version des Programms"},
        {"rsversionswarnung4", QString::fromUtf8("Die Konfig wird geladen, es können jedoch fehler "
                                                 "entstehen")},
        {"rsusb_verbunden", "USB Verbunden"},
        {"rsusb_getrennt", "USB Getrennt"},
        {"rsprfcc100", QString::fromUtf8("0 bis 100°C entsprechen 0 bis 100Hz")},
        {"rsprfcc1k", QString::fromUtf8("0 bis 100°C entsprechen 0 bis 1.000Hz")},
        {"rsprftc", QString::fromUtf8("0 bis 100°C")},
        {"rsprf1", "0 bis "},
        {"rsprf2_100", "  entsprechen 0 bis 100Hz"},
        {"rsprf2_1k", "  entsprechen 0 bis 1.000Hz"},
        {"rsaktiviert", "Aktiviert"},
        {"rsdeaktiviert", "Deaktiviert"},
        {"rsquellelf", "LF"},
        {"rsquelletemp", "Temperatur"},
        {"rsfunktionsp", "Schaltpunkt"},
        {"rsfunktionpf", "Impulse prop Messwert"},
        {"rsalarm", "Alarm"},
        {"rsnormal", "Normal"},
        {"rsfileexist",
         QString::fromUtf8("Die Datei existiert schon, soll sie überschrieben werden?")},
        {"rsoverride", QString::fromUtf8("Überschreiben")},
        {"rseinschaltpunkt", "Einschaltpunkt"},
        {"rsausschaltpunkt", "Ausschaltpunkt"},
        {"rszeitverzoegerungein", QString::fromUtf8("Zeitverzögerung ein")},
        {"rszeitverzoegerungaus", QString::fromUtf8("Zeitverzögerung aus")},
        {"rstimeout", "Die Zeit ist abgelaufen. Verbindungsproblem."},
    };
    return texts;
}

/// The program's own messages beyond the named texts, keyed "program.<id>", German like every
/// base text; the English catalogue gives the delay messages their documented wording.
const QList<QPair<QString, QString>>& messageTable()
{
    // Placeholders such as %1 are part of the text. message() hands them on unfilled, so a
    // translation has to keep the same ones for the caller's arguments to land.
    static const QList<QPair<QString, QString>> texts = {
        {"wronghardware", "Falsche Hardware"},
        {"apptitle", "Konfigurationssoftware"},
        {"crcquery", "Frage CRC Summen ab"},
        {"oldhardwarenotice", "Die Messzelle scheint eine  alte %1 zu sein."},
        {"oldfamily1", "alte VKT-LED "},
        {"oldfamily2", "alte VKT-2x Analog"},
        {"oldfamily3", "alte VKT-2x Optorelais"},
        {"oldfamily4", "alte PXD"},
        {"oldfamily5", "alte Modbus"},
        {"oldfamily6", "alte Norkel"},
        {"oldfamily7", "alte 2xI 1S"},
        {"invalidinteger", QString::fromUtf8("\"%1\" ist keine gültige ganze Zahl")},
        {"delayrange", QString::fromUtf8("\"%1\" ist keine Verzögerung von 0 bis 255 Sekunden")},
        {"savefailed", "Die Datei \"%1\" kann nicht gespeichert werden: %2"},
        {"nofilename", "Kein Dateiname angegeben"},
        {"filemissing", "Die Datei \"%1\" gibt es nicht"},
        {"notregularfile", QString::fromUtf8("\"%1\" ist keine gewöhnliche Datei")},
        {"notregularreason", QString::fromUtf8("keine gewöhnliche Datei")},
        {"filetoolarge", QString::fromUtf8("Die Datei \"%1\" ist größer als %2 MiB")},
        {"readfailed", "Die Datei \"%1\" kann nicht gelesen werden: %2"},
        {"nofolder", "den Ordner \"%1\" gibt es nicht"},
        {"notemporaryfile",
         QString::fromUtf8("Die Datei \"%1\" wird nicht gespeichert: im Ordner \"%2\" kann keine "
                           "temporäre Datei angelegt werden (%3), ohne die die alte Datei beim "
                           "Schreiben verloren gehen könnte. Bitte in einem anderen Ordner "
                           "speichern.")},
        {"recordopenfailed",
         QString::fromUtf8("Die Aufzeichnung in \"%1\" kann nicht beginnen: %2")},
        {"recordforeign",
         QString::fromUtf8("die Datei ist keine Aufzeichnung mit den Spalten %1; es wird nichts "
                           "angehängt")},
        {"recordappend",
         QString::fromUtf8("In \"%1\" steht schon eine Aufzeichnung. Die neuen Messwerte "
                           "anhängen?")},
        {"recordwritefailed",
         QString::fromUtf8("Die Aufzeichnung in \"%1\" ist beendet, weil nicht mehr geschrieben "
                           "werden kann: %2")},
    };
    return texts;
}

/// What rs() needs of a named text, by name. The keys view the names of table(), which live as
/// long as the program: a lookup by the caller's view copies nothing.
struct NamedText
{
    // Catalogue key from Texts::keyOf(), worked out once so that rs() builds no string for a known
    // name.
    QString key;
    QString german;
};

// Index over table() for german() and rs(). It is safe to key by view because table() returns a
// static const list whose strings do not move or change; keys viewing a temporary string would
// dangle.
const QHash<QStringView, NamedText>& namedByName()
{
    // The lambda runs once, at the first lookup. Should a name stand twice in table(), insert()
    // replaces the value and the later text wins.
    static const QHash<QStringView, NamedText> map = [] {
        QHash<QStringView, NamedText> m;
        for (const auto& [name, text] : table())
            m.insert(name, {Texts::keyOf(name), text});
        return m;
    }();
    return map;
}

} // namespace

Texts::Texts(QObject* parent) : QObject(parent) {}

const QList<QPair<QString, QString>>& Texts::namedTexts()
{
    return table();
}

// The match is case-sensitive, so "rsZK" is not found and comes back as given, although keyOf()
// would give it the same key as "rszk".
QString Texts::german(QStringView name)
{
    const auto it = namedByName().constFind(name);
    return it == namedByName().cend() ? name.toString() : it->german;
}

QString Texts::keyOf(QStringView name)
{
    // The one named text whose key has another prefix. The comparison is made before lower-casing,
    // so it needs the exact spelling.
    if (name == QLatin1String("rstimeout"))
        return QStringLiteral("kommunikation.rstimeout");
    return QStringLiteral("unit_js_helper.") + name.toString().toLower();
}

const QList<QPair<QString, QString>>& Texts::messageTexts()
{
    return messageTable();
}

// Unlike keyOf() and window(), this leaves the case alone, and lookup() compares keys exactly. An
// id has to be written as in messageTable() to match.
QString Texts::messageKey(QStringView id)
{
    return QStringLiteral("program.") + id.toString();
}

// Scans the table in order and returns the first match. message() comes through here even when a
// translation exists, since lookup() also needs the German text as its second search key and last
// resort.
QString Texts::messageBase(QStringView id)
{
    for (const auto& [name, text] : messageTable())
        if (name == id)
            return text;
    return id.toString();
}

QString Texts::message(QStringView id) const
{
    return lookup(messageKey(id), messageBase(id));
}

QString Texts::rs(QStringView name) const
{
    // Usual path: the key and German text are ready in the index. The iterator stays valid because
    // the map is const after it is built.
    if (const auto it = namedByName().constFind(name); it != namedByName().cend())
        return lookup(it->key, it->german);
    // An unknown name still goes through lookup() with itself as the German text, so it is
    // reported if template keys are set, and a catalogue entry under its key would still apply.
    return lookup(keyOf(name), name.toString());
}

QString Texts::window(const QString& key, const QString& german) const
{
    const QString lowerKey = key.toLower();
    // The set keeps the list free of duplicates and in the order first asked. If a key is asked
    // for again with another German text, the recorded text stays the first one, while the return
    // value below uses the text of this call.
    if (!m_windowTextKeys.contains(lowerKey)) {
        m_windowTextKeys.insert(lowerKey);
        m_windowTexts.append({lowerKey, german});
    }
    return lookup(lowerKey, german);
}

namespace {

Q_LOGGING_CATEGORY(lcTexts, "konfig.texts")

QSet<QString>& templateKeys()
{
    // One set for the whole process, shared by all Texts objects, and created on first use so that
    // it does not depend on the order of static initialisation.
    static QSet<QString> keys;
    return keys;
}

} // namespace

// Replaces the earlier set. An empty set switches the check in lookup() off again.
void Texts::setTemplateKeys(QSet<QString> keys)
{
    templateKeys() = std::move(keys);
}

QString Texts::lookup(const QString& key, const QString& german) const
{
    // A text with an empty German default is not reported. The warning changes nothing in the
    // result: the search below runs as usual.
    if (!templateKeys().isEmpty() && !german.isEmpty() && !templateKeys().contains(key))
        qCWarning(lcTexts).noquote() << key << "is asked for but not in the translation template";
    // An empty translation counts as missing, so an untranslated catalogue entry falls through to
    // the next step and does not blank out the text.
    if (const auto it = m_byKey.constFind(key); it != m_byKey.cend() && !it->isEmpty())
        return *it;
    if (const auto it = m_byGerman.constFind(german); it != m_byGerman.cend() && !it->isEmpty())
        return *it;
    return german;
}

// Does not use lookup(), so the template check does not apply to counted texts. Like window(), it
// records the first request for each key.
QString Texts::plural(const QString& key, const QString& one, const QString& many, qint64 n) const
{
    const QString lowerKey = key.toLower();
    if (!m_pluralKeys.contains(lowerKey)) {
        m_pluralKeys.insert(lowerKey);
        m_pluralTexts.append({lowerKey, one, many});
    }
    const auto byKey = m_plurals.byKey.constFind(lowerKey);
    const QStringList* forms = byKey != m_plurals.byKey.cend() ? &*byKey : nullptr;
    if (!forms) {
        // The German singular stands in for the key here, so forms are found by it whatever the
        // plural text is. This is tried when the key is absent, not when its list of forms is
        // empty.
        const auto byGerman = m_plurals.byGerman.constFind(one);
        forms = byGerman != m_plurals.byGerman.cend() ? &*byGerman : nullptr;
    }
    if (!forms || forms->isEmpty())
        return n == 1 ? one : many;
    // Without a rule, 1 takes form 0 and any other count form 1, so n = 0 and n = 3 both take the
    // second form.
    const int form = m_plurals.formOf ? m_plurals.formOf(n) : (n == 1 ? 0 : 1);
    // The clamp keeps at() in range when the rule and the list disagree: form 2 of a two-entry
    // list becomes 1, and a negative form becomes 0.
    const QString& text = forms->at(std::clamp<qsizetype>(form, 0, forms->size() - 1));
    // An empty form falls back to German for this count alone; the other forms stay in use.
    return text.isEmpty() ? (n == 1 ? one : many) : text;
}

// All three parts are in place before changed() goes out, so a slot that asks for texts sees the
// new catalogue as a whole. The language code is set separately and emits nothing; set it first if
// a slot reads it.
void Texts::setCatalog(QHash<QString, QString> byKey, QHash<QString, QString> byGerman,
                       PluralTexts plurals)
{
    m_byKey = std::move(byKey);
    m_byGerman = std::move(byGerman);
    m_plurals = std::move(plurals);
    emit changed();
}
