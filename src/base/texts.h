#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

/// The counted texts of a catalogue: each text's forms, and which form a number takes.
struct PluralTexts
{
    QHash<QString, QStringList> byKey;    ///< lower-case key -> forms
    QHash<QString, QStringList> byGerman; ///< German singular -> forms
    std::function<int(qint64)> formOf;    ///< empty: the second form for every n but 1
};

/// A counted window text as the program asks for it.
struct PluralText
{
    QString key;
    QString one;  ///< German for one ("%1 Eintrag")
    QString many; ///< German for any other count ("%1 Einträge")
};

/// The program's translatable texts. Named texts (rszk, rsneustart, ...) have German defaults
/// built in; window texts are looked up by key with their German text as default. A language
/// catalogue replaces either by key (reference) or by German text (msgid).
class Texts : public QObject
{
    Q_OBJECT
  public:
    explicit Texts(QObject* parent = nullptr);

    /// Current text of a named text, e.g. rs("rszk") -> "ZK". An unknown name is a programming
    /// error and returns the name itself.
    QString rs(QStringView name) const;
    /// Current text of one of the program's own messages ("program.<id>"), e.g.
    /// message("wronghardware") -> "Falsche Hardware". An unknown id returns the id itself.
    QString message(QStringView id) const;
    /// The messages in declaration order, as (id, base text); the template lists them all.
    static const QList<QPair<QString, QString>>& messageTexts();
    static QString messageKey(QStringView id);
    static QString messageBase(QStringView id);
    /// Current text of a window text, e.g. window("tmainform.btnlesen.caption", "Lesen").
    QString window(const QString& key, const QString& german) const;
    /// The form of a counted window text for `n` in the current language, its placeholders
    /// left to the caller: plural("thistoryform.count", "%1 Eintrag", "%1 Einträge", 3).
    QString plural(const QString& key, const QString& one, const QString& many, qint64 n) const;

    /// The German text of a named text (no catalogue applied).
    static QString german(QStringView name);
    /// The catalogue key of a named text: "unit_js_helper.<name>" or "kommunikation.rstimeout".
    static QString keyOf(QStringView name);
    /// All named texts in declaration order, as (name, German text).
    static const QList<QPair<QString, QString>>& namedTexts();

    /// Replaces the translations: by key, and by German text for entries without a known key.
    /// An empty catalogue means German.
    void setCatalog(QHash<QString, QString> byKey, QHash<QString, QString> byGerman,
                    PluralTexts plurals = {});
    /// Two-letter code of the catalogue in force ("" for built-in German).
    QString languageCode() const { return m_code; }
    void setLanguageCode(const QString& code) { m_code = code; }

    /// The keys the checked-in translation template lists. Once set, a text asked for whose key
    /// it does not list is a warning of category "konfig.texts": no catalogue would translate
    /// it. The tests set it, so that a text the template misses fails the test that shows it.
    static void setTemplateKeys(QSet<QString> keys);

    /// Every window text asked for so far, as (lower-case key, German text), in the order first
    /// asked; the template export lists them beside the named texts.
    const QList<QPair<QString, QString>>& windowTexts() const { return m_windowTexts; }
    /// Every counted text asked for so far, in the order first asked.
    const QList<PluralText>& pluralTexts() const { return m_pluralTexts; }

  signals:
    void changed();

  private:
    QString lookup(const QString& key, const QString& german) const;

    QHash<QString, QString> m_byKey;
    QHash<QString, QString> m_byGerman;
    QString m_code;
    // Recorded by window(), which is const for its callers.
    mutable QList<QPair<QString, QString>> m_windowTexts;
    mutable QSet<QString> m_windowTextKeys;
    PluralTexts m_plurals;
    mutable QList<PluralText> m_pluralTexts;
    mutable QSet<QString> m_pluralKeys;
};
