/*
 * Tests the reading of PO files and the lookup of translations in them. Fixtures are written to a
 * temporary folder and loaded; load() returns an empty string on success and an error text
 * otherwise. translate() tries the key first and the German source text second, and an empty
 * result means that there is no translation. installInto() hands the entries to Texts, which keeps
 * the German where nothing was found. The remaining tests cover refused files, missing files and
 * character sets.
 */
#include "base/texts.h"
#include "support/template_keys.h"
#include "translation/po_catalog.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Uses EXPECT because ASSERT needs a function returning void, so the path comes back even if
// opening failed. The file is closed on return, which gets the bytes to disk before load() reads
// them.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// Must stay above kFixture, which is built from it: objects in one source file are initialised in
// the order of their definition.
const QByteArray kHeader = "msgid \"\"\n"
                           "msgstr \"\"\n"
                           "\"Language: en\\n\"\n"
                           "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// One entry per way of being found, and entries that must not count.
const QByteArray kFixture = kHeader +
                            "#: unit_js_helper.rsneustart\n"
                            "msgid \"Die Sprache wurde geändert, bitte starten Sie die Anwendung "
                            "neu.\"\n"
                            "msgstr \"by reference\"\n\n"
                            "msgctxt \"TMainForm.BtnLesen.Caption\"\n"
                            "msgid \"Lesen\"\n"
                            "msgstr \"by context\"\n\n"
                            "msgid \"Schreiben\"\n"
                            "msgstr \"by msgid\"\n\n"
                            "#: Shared.Key\n"
                            "msgid \"A\"\n"
                            "msgstr \"reference of A\"\n\n"
                            "msgctxt \"shared.key\"\n"
                            "msgid \"B\"\n"
                            "msgstr \"context of B\"\n\n"
                            "#: first.key second.key:12\n"
                            "msgid \"Zwei\"\n"
                            "msgstr \"two references\"\n\n"
                            "#, fuzzy\n"
                            "msgid \"Unsicher\"\n"
                            "msgstr \"fuzzy\"\n\n"
                            "#: empty.key\n"
                            "msgid \"Leer\"\n"
                            "msgstr \"\"\n\n"
                            "#~ msgid \"Alt\"\n"
                            "#~ msgstr \"obsolete\"\n";

class PoCatalogFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Loading is part of the set-up, so an unreadable fixture stops a test before its own
        // checks run.
        ASSERT_EQ(m_catalog.load(writeFile(m_dir, "fixture.po", kFixture)), QString());
    }

    testsupport::AnyTextKeys m_fixtureKeys;
    QTemporaryDir m_dir;
    PoCatalog m_catalog;
};

TEST_F(PoCatalogFixture, FindsByReferenceThenContextThenMsgid)
{
    struct Case
    {
        const char* key;
        QString german;
        const char* expected;
    };
    // Keys match without regard to case, against references and contexts alike. With "shared.key"
    // both kinds match, A by reference and B by context, and A wins. A key that matches nothing
    // leaves the decision to the German text. Fuzzy, untranslated and obsolete entries give an
    // empty string, as if they were not in the file.
    const std::vector<Case> cases = {
        {"unit_js_helper.rsneustart", "another German text", "by reference"},
        {"UNIT_JS_HELPER.RSNEUSTART", "", "by reference"},
        {"tmainform.btnlesen.caption", "another German text", "by context"},
        {"unknown.key", "Schreiben", "by msgid"},
        {"unknown.key", "Lesen", "by context"}, // a contexted entry still serves its msgid
        {"shared.key", "", "reference of A"},   // a reference outranks a msgctxt
        {"first.key", "", "two references"},
        {"second.key", "", "two references"},
        {"unknown.key", "Unsicher", ""},
        {"empty.key", "Leer", ""},
        {"unknown.key", "Alt", ""},
        {"unknown.key", "", ""}, // the header is no text
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_catalog.translate(c.key, c.german), QString::fromUtf8(c.expected))
            << c.key << " / " << c.german.toStdString();
    // The six are rsneustart, Lesen, Schreiben, A, B and Zwei. The header and the fuzzy, empty and
    // obsolete entries are not counted.
    EXPECT_EQ(m_catalog.entries().size(), 6);
    EXPECT_EQ(m_catalog.language(), "en");
}

TEST_F(PoCatalogFixture, InstallsIntoTextsAndKeepsGermanWithoutTranslation)
{
    Texts texts;
    QSignalSpy changed(&texts, &Texts::changed);
    m_catalog.installInto(texts);

    // One signal for the whole catalogue, not one per entry, so listeners refresh once.
    EXPECT_EQ(changed.count(), 1);
    // rs() takes the short name, while the catalogue lists it with the "unit_js_helper." prefix.
    EXPECT_EQ(texts.rs(u"rsneustart"), "by reference");
    EXPECT_EQ(texts.window("TMainForm.BtnLesen.Caption", "Lesen"), "by context");
    // The fixture has no such key; the translation is found through the German text "Schreiben".
    EXPECT_EQ(texts.window("tlogform.btnschreiben.caption", "Schreiben"), "by msgid");
    // Neither this text nor the fuzzy one below has a usable translation, so both come back in
    // German.
    EXPECT_EQ(texts.rs(u"rszk"), "ZK");
    EXPECT_EQ(texts.window("tmainform.label1.caption", "Unsicher"), "Unsicher");
}

TEST(PoCatalog, MalformedFileIsRefusedWithAnErrorAndLeavesTheCatalogueEmpty)
{
    QTemporaryDir dir;
    const QString good = writeFile(dir, "good.po", kFixture);
    // Each file breaks one rule: an open quote, an unknown keyword, a msgid defined twice, binary
    // data, a msgid without msgstr. The binary case passes its length of 10 because the zero byte
    // in the middle would otherwise end the array early.
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"unterminated", "msgid \"open\nmsgstr \"x\"\n"},
        {"keyword", "msgid \"a\"\nmsgstring \"b\"\n"},
        {"duplicate", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n"},
        {"binary", QByteArray("\x01\xff\xfe\"\x00msgid", 10)},
        {"missing_msgstr", "msgid \"a\"\n"},
    };
    for (const auto& [name, bytes] : cases) {
        PoCatalog catalog;
        // Loads a good file first. Without it the catalogue would be empty anyway, and the checks
        // below could not show that a failed load drops the old entries.
        ASSERT_EQ(catalog.load(good), QString());
        const QString fileName = QString::fromLatin1(name) + ".po";
        const QString error = catalog.load(writeFile(dir, fileName, bytes));
        EXPECT_TRUE(error.contains(fileName)) << name << ": " << error.toStdString();
        EXPECT_TRUE(catalog.entries().isEmpty()) << name;
        EXPECT_TRUE(catalog.byKey().isEmpty()) << name;
        // In the good file the key and the German text would each find an entry, so an empty
        // result rules out leftovers of both lookups.
        EXPECT_EQ(catalog.translate("unit_js_helper.rsneustart", "Schreiben"), QString()) << name;
    }
    // The library's error state does not linger into the next read.
    PoCatalog after;
    EXPECT_EQ(after.load(good), QString());
    // An empty key skips the lookup by key and leaves the German text to decide.
    EXPECT_EQ(after.translate("", "Schreiben"), "by msgid");
}

TEST(PoCatalog, MissingFileIsAnError)
{
    QTemporaryDir dir;
    PoCatalog catalog;
    EXPECT_FALSE(catalog.load(dir.filePath("konfigsoftware.xx.po")).isEmpty());
    // A folder exists but is no catalogue, so an existence check alone would not be enough to
    // refuse it.
    EXPECT_FALSE(catalog.load(dir.path()).isEmpty());
}

TEST(PoCatalog, DecodesTheDeclaredCharset)
{
    QTemporaryDir dir;
    // In ISO-8859-1 the byte e4 is "ä" and b0 is "°". Neither is valid UTF-8 in this position, so
    // the result depends on the charset named in the header.
    const QByteArray latin1 =
        "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
        "msgid \"Ger\xe4t\"\nmsgstr \"Device \xb0\"\n";
    PoCatalog catalog;
    ASSERT_EQ(catalog.load(writeFile(dir, "latin1.po", latin1)), QString());
    // Shows both directions at once: the msgid must be decoded for the lookup to match, and the
    // msgstr for the degree sign to come out right.
    EXPECT_EQ(catalog.translate("", QString::fromUtf8("Gerät")), QString::fromUtf8("Device °"));
}

} // namespace
