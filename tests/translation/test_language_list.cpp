/*
 * Exercises the path from catalogue files on disk to a switched user interface language. Most
 * tests fill a temporary folder, read it with BuildLanguageList and check the resulting entries. A
 * chosen entry's text goes through ApplyLanguageEntry to become a lower-case code, and
 * SwitchLanguage looks that code up in the list and loads the catalogue into Texts. A failed read
 * has to leave Texts as it was and put the reason into Logs. The last tests cover the restart
 * message, the window title and the ISO 639 table that supplies the language names.
 */
#include "base/logs.h"
#include "base/texts.h"
#include "base/version.h"
#include "support/file_faults.h"
#include "support/test_marks.h"
#include "translation/iso639.h"
#include "translation/language_list.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests spell this prefix out again in their file names, so changing it here alone would leave
// the lists empty.
const QString kProgram = QStringLiteral("konfigsoftware");

// A catalogue translating rszk into `zk`.
QByteArray catalogue(const QByteArray& zk)
{
    // The argument goes between the quotes unescaped, so a quote or backslash in it would change
    // the PO syntax. The reference line gives the entry the key that `texts.rs(u"rszk")` resolves
    // to.
    return "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
           "#: unit_js_helper.rszk\nmsgid \"ZK\"\nmsgstr \"" +
           zk + "\"\n";
}

// GoogleTest builds a new fixture object per test, so no catalogue leaks from one test into the
// next.
class LanguageFolder : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_root.isValid()); }

    // This path is only named here. The folder comes into being with the first add(), and the
    // empty-list test depends on it being absent until then.
    QString folder() const { return m_root.filePath("languages"); }
    QString path(const QString& relative) const { return QDir(folder()).filePath(relative); }

    // Creates missing parent folders first, so a relative path such as "sub/deeper/x.po" works.
    // The file is flushed and closed when `file` goes out of scope, before the caller builds a
    // list. A failing ASSERT leaves this helper but not the calling test.
    void add(const QString& relative, const QByteArray& bytes = catalogue("x"))
    {
        QDir().mkpath(QFileInfo(path(relative)).path());
        QFile file(path(relative));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Reads the folder anew on each call, so a test can add a file between two calls and see the
    // effect.
    QStringList texts() const
    {
        QStringList result;
        for (const LanguageEntry& entry : BuildLanguageList(folder(), kProgram))
            result.append(entry.text);
        return result;
    }

    QTemporaryDir m_root;
};

// Covers the file mask, the search through subfolders, the sort order and the choice of flag in
// one listing.
TEST_F(LanguageFolder, ListsCataloguesOfAllSubfoldersInFileNameOrder)
{
    // Created out of order, and mixed with files the mask must not take.
    add("konfigsoftware.zz.po");
    add("sub/deeper/konfigsoftware.fr.po");
    add("konfigsoftware.pt_BR.po");
    add("konfigsoftware.en.po");
    add("konfigsoftware.de.po");
    // This file and the next two each miss one part of the mask: the program name, the .po ending
    // and the language code. None of them has a row in `expected`.
    add("other.de.po");
    add("konfigsoftware.de.mo");
    add("konfigsoftware.po");
    // German has a flag of its own. The entries without one fall back to yy.bmp, French included,
    // because its fr.bmp lies in a subfolder.
    add("de.bmp", "flag");
    add("yy.bmp", "flag");
    add("sub/deeper/fr.bmp", "flag"); // flags count only in the folder itself

    struct Expected
    {
        const char* code;
        const char* fileCode;
        const char* text;
        const char* flag;
        const char* catalog;
    };
    // Sorting goes by file name without the folder. French therefore stands between en and pt_BR;
    // sorted by full path, "sub/deeper/..." would come after "konfigsoftware.zz.po" and be last.
    const std::vector<Expected> expected = {
        {"de", "de", "de - German", "de.bmp", "konfigsoftware.de.po"},
        {"en", "en", "en - English", "yy.bmp", "konfigsoftware.en.po"},
        {"fr", "fr", "fr - French", "yy.bmp", "sub/deeper/konfigsoftware.fr.po"},
        {"pt_BR", "pt_BR", "pt_BR - Portuguese", "yy.bmp", "konfigsoftware.pt_BR.po"},
        {"zz", "zz", "zz - Unknown", "yy.bmp", "konfigsoftware.zz.po"},
    };
    const QList<LanguageEntry> list = BuildLanguageList(folder(), kProgram);
    // Has to stop the test on a mismatch, since the loop indexes `list` by the size of `expected`.
    ASSERT_EQ(list.size(), static_cast<qsizetype>(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const LanguageEntry& entry = list[static_cast<qsizetype>(i)];
        EXPECT_EQ(entry.code, expected[i].code) << i;
        EXPECT_EQ(entry.fileCode, expected[i].fileCode) << i;
        EXPECT_EQ(entry.text, expected[i].text) << i;
        // Comparing QFileInfo objects asks whether both name the same file, so a different
        // spelling of the path does not fail the test.
        EXPECT_EQ(QFileInfo(entry.flagPath), QFileInfo(path(expected[i].flag))) << i;
        EXPECT_EQ(QFileInfo(entry.catalogPath), QFileInfo(path(expected[i].catalog))) << i;
    }
}

TEST_F(LanguageFolder, SameFileNameInTwoFoldersIsOrderedByPath)
{
    // The copy in the subfolder is created first, so creation order cannot produce the expected
    // result by accident.
    add("sub/konfigsoftware.de.po", catalogue("from sub"));
    add("konfigsoftware.de.po", catalogue("from top"));
    const QList<LanguageEntry> list = BuildLanguageList(folder(), kProgram);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(QFileInfo(list[0].catalogPath), QFileInfo(path("konfigsoftware.de.po")));
    // Both entries carry the code "de". The lookup returns the first match, which makes the sort
    // order decide which catalogue is used.
    EXPECT_EQ(FindCatalogue("de", list), 0);
}

TEST_F(LanguageFolder, NoFolderOrNoCatalogueGivesAnEmptyList)
{
    // Nothing has been added yet, so the folder itself does not exist. The second check has a
    // folder, but no file in it that fits the mask.
    EXPECT_TRUE(texts().isEmpty());
    add("readme.txt", "");
    EXPECT_TRUE(texts().isEmpty());
}

TEST_F(LanguageFolder, NewFileSortingBeforeTheChosenOneShiftsThePositions)
{
    add("konfigsoftware.de.po");
    add("konfigsoftware.en.po");
    const int storedLang = 1;
    // value() gives an empty string for a position out of range, so a list that is too short fails
    // the comparison instead of crashing.
    ASSERT_EQ(texts().value(storedLang), "en - English");

    // "cs" sorts before "de" and moves the later entries up by one: position 1 was English and is
    // now German. A stored position is therefore valid only while the set of files stays the same.
    add("konfigsoftware.cs.po");
    EXPECT_EQ(texts(), QStringList({"cs - Czech", "de - German", "en - English"}));
    EXPECT_EQ(texts().value(storedLang), "de - German");
}

TEST(ApplyLanguageEntry, TakesTheLowerCaseCodeOrRefusesTheText)
{
    // The code is what precedes the first " - ", turned to lower case, so "en - English - extra"
    // still gives "en". Unknown languages such as "zz" pass as well.
    const std::vector<std::pair<const char*, const char*>> codes = {
        {"de - German", "de"},
        {"PT - Portuguese", "pt"},
        {"zz - Unknown", "zz"},
        {"en - English - extra", "en"},
    };
    for (const auto& [text, code] : codes) {
        const LanguageChoice choice = ApplyLanguageEntry(text);
        EXPECT_TRUE(choice.ok()) << text;
        EXPECT_EQ(choice.code, code) << text;
    }
    // The separator needs a space on both sides: "de-German" has none and "de -German" lacks the
    // second.
    for (const char* text : {"de-German", "de -German", "", "German"}) {
        const LanguageChoice choice = ApplyLanguageEntry(text);
        EXPECT_FALSE(choice.ok()) << text;
        EXPECT_EQ(choice.error, "Language items are not properly formatted") << text;
    }
}

TEST_F(LanguageFolder, ARegionalCatalogueIsListedAndAppliedUnderItsOwnCode)
{
    add("konfigsoftware.pt_BR.po", catalogue("from pt_BR"));
    // The part after "de" is not a region, so this file is listed as plain German.
    add("konfigsoftware.de.extra.po", catalogue("from de.extra"));
    Texts texts;
    Logs logs;
    QSignalSpy changed(&texts, &Texts::changed);
    const QList<LanguageEntry> list = BuildLanguageList(folder(), kProgram);
    ASSERT_EQ(list.size(), 2);
    // Other characters after the two letters still do not count.
    EXPECT_EQ(list[0].text, "de - German");
    ASSERT_EQ(list[1].text, "pt_BR - Portuguese");

    // The list keeps the spelling "pt_BR" while the chosen code is "pt_br", so the lookup inside
    // SwitchLanguage must match without regard to case.
    const LanguageChoice choice = ApplyLanguageEntry(list[1].text);
    ASSERT_EQ(choice.code, "pt_br");
    // A plain "pt" is another language: no catalogue for it here.
    EXPECT_EQ(FindCatalogue("pt", list), -1);
    EXPECT_TRUE(SwitchLanguage(choice.code, list, texts, logs));
    EXPECT_EQ(texts.rs(u"rszk"), "from pt_BR");
    EXPECT_EQ(texts.languageCode(), "pt_br");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(logs.lines(LogList::IntroMemoLog).isEmpty());
}

TEST_F(LanguageFolder, UnreadableCatalogueIsLoggedAndChangesNothing)
{
    add("konfigsoftware.en.po", catalogue("English"));
    // The quote is never closed, so the file fits the mask and is listed but fails to parse.
    add("konfigsoftware.fr.po", "msgid \"broken\n");
    Texts texts;
    Logs logs;
    const QList<LanguageEntry> list = BuildLanguageList(folder(), kProgram);
    ASSERT_TRUE(SwitchLanguage("en", list, texts, logs));
    // Attached after the switch to English, so the count covers just the failing switch.
    QSignalSpy changed(&texts, &Texts::changed);

    EXPECT_FALSE(SwitchLanguage("fr", list, texts, logs));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(texts.rs(u"rszk"), "English");
    EXPECT_EQ(texts.languageCode(), "en");
    ASSERT_EQ(logs.lines(LogList::IntroMemoLog).size(), 1);
    EXPECT_TRUE(logs.lines(LogList::IntroMemoLog)[0].contains("konfigsoftware.fr.po"));

    // There is no Italian file. The switch is refused too, but the log stays at the one line from
    // the French attempt.
    EXPECT_FALSE(SwitchLanguage("it", list, texts, logs));
    EXPECT_EQ(logs.lines(LogList::IntroMemoLog).size(), 1);
}

TEST_F(LanguageFolder, UnreadableCatalogueNamesTheFileAndTheReason)
{
    add("konfigsoftware.fr.po", "msgid \"broken\n");
    // A valid catalogue followed by 5 MiB of '#', which PO reads as a comment. Its size, above the
    // 4 MiB limit, is thus the reason for refusal and not its syntax.
    add("konfigsoftware.it.po", catalogue("x") + QByteArray(5 * 1024 * 1024, '#'));
    // Special files are not listed; one that replaced a listed file is not read either.
    const UnansweredFifo fifo(QDir(folder()).filePath("konfigsoftware.fi.po"));
    ASSERT_TRUE(fifo.made());
    // Reading /dev/zero never reaches an end, so a loader that did not check the file type first
    // would not return.
    ASSERT_TRUE(QFile::link("/dev/zero", QDir(folder()).filePath("konfigsoftware.nl.po")));
    QList<LanguageEntry> list = BuildLanguageList(folder(), kProgram);
    // Puts the special files into the list by hand where they are absent, as if they had replaced
    // a regular file after listing. The copy needs a non-empty list, which the fr and it files
    // provide. Only codes and path are replaced; text and flag remain those of the first entry.
    for (const char* code : {"fi", "nl"}) {
        if (FindCatalogue(QLatin1String(code), list) >= 0)
            continue;
        LanguageEntry entry = list.first();
        entry.code = entry.fileCode = QLatin1String(code);
        entry.catalogPath = QDir(folder()).filePath("konfigsoftware." + entry.code + ".po");
        list.append(entry);
    }
    const std::vector<std::pair<QString, QString>> cases = {
        {"fr", "konfigsoftware.fr.po:1:"},
        {"it", QString::fromUtf8("größer als 4 MiB")},
        {"fi", QString::fromUtf8("keine gewöhnliche Datei")},
        {"nl", QString::fromUtf8("keine gewöhnliche Datei")},
    };
    // Fresh Texts and Logs per case, so the log must equal exactly this one error and the language
    // code must still be empty.
    for (const auto& [code, reason] : cases) {
        Texts texts;
        Logs logs;
        QString error;
        EXPECT_FALSE(SwitchLanguage(code, list, texts, logs, &error)) << code.toStdString();
        const QString file = QDir(folder()).filePath("konfigsoftware." + code + ".po");
        EXPECT_TRUE(error.contains(file)) << error.toStdString();
        EXPECT_TRUE(error.contains(reason)) << error.toStdString();
        EXPECT_EQ(logs.lines(LogList::IntroMemoLog), QStringList{error});
        EXPECT_EQ(texts.languageCode(), "");
    }
    // No catalogue at all is no read error.
    Texts texts;
    Logs logs;
    QString error;
    // An empty error together with a false result tells the caller that the language has no
    // catalogue, as opposed to one that could not be read.
    EXPECT_FALSE(SwitchLanguage("es", list, texts, logs, &error));
    EXPECT_EQ(error, QString());
}
// The test needs a FIFO and /dev/zero, which are POSIX features.
KONFIG_POSIX_ONLY(LanguageFolder, UnreadableCatalogueNamesTheFileAndTheReason);
KONFIG_FILE_FAULT(LanguageFolder, UnreadableCatalogueNamesTheFileAndTheReason);

TEST(LanguageSwitch, RestartMessageOnlyAfterStartUp)
{
    // Zero is the one value here that suppresses the message; 9 shows that it is not limited to
    // the first change.
    EXPECT_FALSE(ShowsRestartMessage(0));
    EXPECT_TRUE(ShowsRestartMessage(1));
    EXPECT_TRUE(ShowsRestartMessage(9));
}

TEST(LanguageSwitch, WindowTitleFollowsTheLanguage)
{
    Texts texts;
    EXPECT_EQ(LanguageWindowTitle(texts),
              "Konfigurationssoftware VKT-WOX40  v." + GetFileVersion());
    // The translation replaces the whole name, while the two spaces, "v." and the version are
    // appended outside the catalogue.
    texts.setCatalog({{"unit_js_helper.rsname", "Configuration software"}}, {});
    EXPECT_EQ(LanguageWindowTitle(texts), "Configuration software  v." + GetFileVersion());
}

TEST(Iso639, HasAllTwoLetterCodesWithTheirEnglishNames)
{
    const auto& table = Iso639Languages();
    EXPECT_EQ(table.size(), 184);
    QSet<QString> codes;
    // Checks the form of each row and collects the codes. The set drops duplicates, so its size of
    // 184 further down proves that no code occurs twice.
    for (const auto& [code, name] : table) {
        EXPECT_EQ(code.size(), 2) << code.toStdString();
        EXPECT_EQ(code, code.toLower()) << code.toStdString();
        EXPECT_FALSE(name.isEmpty()) << code.toStdString();
        codes.insert(code);
    }
    EXPECT_EQ(codes.size(), 184);

    // Lookup ignores case, as "DE" and "Fr" show. An empty, unlisted or three-letter code gives
    // "Unknown" rather than an empty name.
    const std::vector<std::pair<const char*, const char*>> names = {
        {"de", "German"},  {"en", "English"}, {"pt", "Portuguese"}, {"nb", "Norwegian Bokmål"},
        {"aa", "Afar"},    {"zu", "Zulu"},    {"DE", "German"},     {"Fr", "French"},
        {"yy", "Unknown"}, {"zz", "Unknown"}, {"", "Unknown"},      {"deu", "Unknown"},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(Iso639EnglishName(code), QString::fromUtf8(name)) << code;
}

} // namespace
