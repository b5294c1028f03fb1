/*
 * Checks how a count selects the right wording, from the rule in a catalogue header to the
 * finished text. PluralFormula parses the rule and maps a number to a form index, or refuses the
 * rule as a whole. PoCatalog reads such a rule together with the translated forms and installs
 * both into Texts. Texts::plural then returns the form for a count, with its placeholder still to
 * be filled, and falls back on the two German forms when no catalogue is installed.
 */
#include "base/texts.h"
#include "translation/plural_forms.h"
#include "translation/po_catalog.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

TEST(PluralFormula, ChoosesTheFormOfEveryLanguageRule)
{
    struct Case
    {
        const char* rule;
        std::vector<std::pair<qint64, int>> forms; ///< n -> form
    };
    // Worked example for the Polish rule: 22 % 10 is 2 and 22 % 100 is at least 20, so form 1
    // applies. 12 % 10 is 2 as well, but 12 % 100 is neither below 10 nor at least 20, so 12 gets
    // form 2. With "n*5", a count of 3 gives 15, which is held to 1. The last rule shows that
    // extra spaces are accepted.
    const Case cases[] = {
        {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {21, 1}}},
        {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {7, 0}}},
        // Polish: one, few (2-4 but not 12-14), many.
        {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {14, 2}, {22, 1}, {25, 2}, {0, 2}}},
        // Russian.
        {"nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
         "n%100>=20) ? 1 : 2);",
         {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {100, 2}}},
        // Beyond its forms an index is held to the last; dividing by zero gives 0.
        {"nplurals=2; plural=n*5;", {{0, 0}, {1, 1}, {3, 1}}},
        {"nplurals=2; plural=n/0 + n%0;", {{5, 0}}},
        {" nplurals = 2 ; plural = !(n - 1) ; ", {{1, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        const std::optional<PluralFormula> formula =
            PluralFormula::parse(QString::fromLatin1(c.rule));
        // Stops here on a refused rule, because reading the formula from an empty optional is
        // undefined.
        ASSERT_TRUE(formula.has_value());
        for (const auto& [n, form] : c.forms)
            EXPECT_EQ(formula->index(n), form) << "n = " << n;
    }
}

TEST(PluralFormula, RefusesAMalformedOrOversizedRule)
{
    // The brackets balance, so this rule is well formed; it is the nesting of 200 levels that has
    // to be refused.
    const QString deep =
        QString(200, QLatin1Char('(')) + QStringLiteral("n") + QString(200, QLatin1Char(')'));
    // Both parts of the rule are required, and the number of forms has limits: 0 and 9 are
    // refused, while 1 to 3 pass in the test above. The expression must be complete, use no
    // variable but n and leave nothing unread, as "n n" does. The 600 digits are refused for their
    // size.
    const QString rules[] = {
        QString(),
        QStringLiteral("nplurals=2;"),
        QStringLiteral("plural=(n != 1);"),
        QStringLiteral("nplurals=0; plural=0;"),
        QStringLiteral("nplurals=9; plural=n;"),
        QStringLiteral("nplurals=x; plural=n;"),
        QStringLiteral("nplurals=2; plural=(n != 1;"),
        QStringLiteral("nplurals=2; plural=n ? 1;"),
        QStringLiteral("nplurals=2; plural=n n;"),
        QStringLiteral("nplurals=2; plural=m;"),
        QStringLiteral("nplurals=2; plural=") + deep + QLatin1Char(';'),
        QStringLiteral("nplurals=2; plural=") + QString(600, QLatin1Char('1')) + QLatin1Char(';'),
    };
    for (const QString& rule : rules) {
        // Cut to 60 characters so that the oversized rules do not flood a failure report.
        SCOPED_TRACE(rule.left(60).toStdString());
        EXPECT_FALSE(PluralFormula::parse(rule).has_value());
    }
}

TEST(PluralTexts, ACatalogueGivesEachCountItsForm)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("konfigsoftware.pl.po"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
               "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 "
               "|| n%100>=20) ? 1 : 2);\\n\"\n\n"
               "#: thistoryform.count\n"
               "msgid \"%1 Eintrag\"\nmsgid_plural \"%1 Einträge\"\n"
               "msgstr[0] \"%1 wpis\"\nmsgstr[1] \"%1 wpisy\"\nmsgstr[2] \"%1 wpisów\"\n");
    // Flushes the buffered bytes, since load() opens the same path on its own.
    file.close();
    PoCatalog catalog;
    ASSERT_EQ(catalog.load(path), QString());
    Texts texts;
    // plural() returns the form with %1 still in it, and arg() then inserts the number. The lambda
    // holds `texts` by reference, so the same calls give Polish once the catalogue is installed.
    const auto count = [&texts](qint64 n) {
        return texts
            .plural(QStringLiteral("thistoryform.count"), QStringLiteral("%1 Eintrag"),
                    QString::fromUtf8("%1 Einträge"), n)
            .arg(n);
    };
    // German without a catalogue: one and many.
    EXPECT_EQ(count(1), QStringLiteral("1 Eintrag"));
    // In the German fallback zero counts as many; just 1 takes the singular.
    EXPECT_EQ(count(0), QString::fromUtf8("0 Einträge"));
    // From here the header's rule decides: 1 gives form 0, 3 and 22 give form 1, and 5 gives form
    // 2.
    catalog.installInto(texts);
    EXPECT_EQ(count(1), QStringLiteral("1 wpis"));
    EXPECT_EQ(count(3), QStringLiteral("3 wpisy"));
    EXPECT_EQ(count(5), QString::fromUtf8("5 wpisów"));
    EXPECT_EQ(count(22), QStringLiteral("22 wpisy"));
    // The template lists what was asked for, with both German forms.
    ASSERT_EQ(texts.pluralTexts().size(), 1);
    // The six calls above share one key and leave one record, which holds the German source text
    // and not the Polish translation.
    EXPECT_EQ(texts.pluralTexts().first().many, QString::fromUtf8("%1 Einträge"));
}

TEST(PluralTexts, TheShippedEnglishCatalogueCountsInEnglish)
{
    PoCatalog catalog;
    // Loads the real catalogue from the source tree, so rewording these entries there means
    // changing the expected texts below.
    ASSERT_EQ(catalog.load(QDir(QStringLiteral(KONFIG_SOURCE_DIR))
                               .filePath(QStringLiteral("languages/konfigsoftware.en.po"))),
              QString());
    Texts texts;
    catalog.installInto(texts);
    const struct
    {
        const char* key;
        const char* one;
        const char* many;
        qint64 n;
        const char* english;
    } cases[] = {
        {"tcompareform.differ", "%1 Feld unterscheidet sich.", "%1 Felder unterscheiden sich.", 1,
         "1 field differs."},
        {"tcompareform.differ", "%1 Feld unterscheidet sich.", "%1 Felder unterscheiden sich.", 4,
         "4 fields differ."},
        {"thistoryform.count", "%1 Eintrag", "%1 Einträge", 1, "1 entry"},
        {"thistoryform.count", "%1 Eintrag", "%1 Einträge", 0, "0 entries"},
    };
    // A key or German text that no longer matches the catalogue would bring back the German form,
    // which the comparison with the English text exposes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(texts
                      .plural(QString::fromLatin1(c.key), QString::fromUtf8(c.one),
                              QString::fromUtf8(c.many), c.n)
                      .arg(c.n),
                  QString::fromUtf8(c.english));
    }
}

} // namespace
