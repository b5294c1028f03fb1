/*
 * Feeds byte strings to IniDocument, edits the result through setValue and compares either the
 * values found or the exact bytes written. Reading is lenient about line ends, blanks, case and
 * encoding, while writing produces one normal form with CR LF and UTF-8. Untouched lines must
 * survive an edit, and a written document must read back unchanged. The later tests cover quoting,
 * copies that outlive their source, malformed UTF-16 and a missing file.
 */
#include "config/ini_document.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// An absent key is nullopt and an empty value is an empty string; the optional keeps the two
// apart, which a bare QString comparison would not, since null and empty strings compare equal.
struct ReadCase
{
    const char* what;
    QByteArray bytes;
    const char* section;
    const char* key;
    std::optional<QString> expected;
};

TEST(IniDocumentTest, ReadsValuesByTheTextRules)
{
    // Blocks whose headers differ only in case act as one section, searched from the top: with x=1
    // under [A] and x=2 under [a] the answer is 1, yet a y found only under [a] is still reached.
    // Blanks are trimmed around a header but not inside its brackets.
    const std::vector<ReadCase> cases = {
        {"CR LF", "[A]\r\nx=1\r\ny=2\r\n", "A", "y", QStringLiteral("2")},
        {"LF only", "[A]\nx=1\ny=2\n", "A", "y", QStringLiteral("2")},
        {"CR only", "[A]\rx=1\ry=2", "A", "y", QStringLiteral("2")},
        {"mixed, no final break", "[A]\r\nx=1\ry=2\nz=3", "A", "z", QStringLiteral("3")},
        {"key and value trimmed", "[A]\r\n   key  =  v w  \r\n", "A", "key", QStringLiteral("v w")},
        {"header trimmed", "  [A]  \r\nx=1\r\n", "A", "x", QStringLiteral("1")},
        {"blanks inside the brackets are part of the name", "[ LED ]\r\nx=1\r\n", "LED", "x",
         std::nullopt},
        {"a name with blanks is read as written", "[ LED ]\r\nx=1\r\n", " LED ", "x",
         QStringLiteral("1")},
        {"first = splits", "[A]\r\na=b=c\r\n", "A", "a", QStringLiteral("b=c")},
        {"empty value is present", "[A]\r\na=\r\n", "A", "a", QStringLiteral("")},
        {"double quotes", "[A]\r\na=\" x \"\r\n", "A", "a", QStringLiteral(" x ")},
        {"single quotes", "[A]\r\na='x'\r\n", "A", "a", QStringLiteral("x")},
        {"quotes must match", "[A]\r\na=\"x'\r\n", "A", "a", QStringLiteral("\"x'")},
        {"a lone quote stays", "[A]\r\na=\"\r\n", "A", "a", QStringLiteral("\"")},
        {"comment is no key", "[A]\r\n;a=1\r\n", "A", ";a", std::nullopt},
        {"comment after trim", "[A]\r\n   ;a=1\r\na=2\r\n", "A", "a", QStringLiteral("2")},
        {"section case-insensitive", "[relais1]\r\nx=1\r\n", "RELAIS1", "x", QStringLiteral("1")},
        {"key case-insensitive", "[A]\r\nQuelle=4\r\n", "a", "quelle", QStringLiteral("4")},
        {"first occurrence wins", "[A]\r\nx=1\r\nX=2\r\n", "A", "x", QStringLiteral("1")},
        {"first section block wins", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", "A", "x", QStringLiteral("1")},
        {"later block still read", "[A]\r\nx=1\r\n[a]\r\ny=2\r\n", "A", "y", QStringLiteral("2")},
        {"lines before a section ignored", "x=1\r\n[A]\r\ny=2\r\n", "A", "x", std::nullopt},
        {"line without = is no key", "[A]\r\nx\r\n", "A", "x", std::nullopt},
        {"missing section", "[A]\r\nx=1\r\n", "B", "x", std::nullopt},
        {"key of another section", "[A]\r\nx=1\r\n[B]\r\n", "B", "x", std::nullopt},
        {"UTF-8", "[A]\r\nx=\xC3\xA4\r\n", "A", "x", QString::fromUtf8("\xC3\xA4")},
        {"invalid UTF-8 as Latin-1", "[A]\r\nx=\xE4\xFC\r\n", "A", "x",
         QString::fromUtf8("\xC3\xA4\xC3\xBC")},
        {"byte order mark skipped", "\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x", QStringLiteral("1")},
        {"repeated byte order marks skipped", "\xEF\xBB\xBF\xEF\xBB\xBF[A]\r\nx=1\r\n", "A", "x",
         QStringLiteral("1")},
        {"empty input", "", "A", "x", std::nullopt},
    };
    for (const ReadCase& c : cases) {
        const IniDocument doc = IniDocument::fromBytes(c.bytes);
        EXPECT_EQ(doc.value(QLatin1String(c.section), QLatin1String(c.key)), c.expected) << c.what;
    }
}

TEST(IniDocumentTest, SavingIntoAFileWithABlankedHeaderWritesItsOwnSection)
{
    IniDocument doc = IniDocument::fromBytes("[ LED ]\r\nrot_von=1\r\n");
    // [ LED ] does not match LED, so the old rot_von=1 stays as it was and a new section is
    // appended after a blank line.
    doc.setValue(QStringLiteral("LED"), QStringLiteral("rot_von"), QStringLiteral("20"));
    EXPECT_EQ(doc.toBytes(), QByteArray("[ LED ]\r\nrot_von=1\r\n\r\n[LED]\r\nrot_von=20\r\n"));
}

TEST(IniDocumentTest, ListsSectionsAndKeysOnceInFileOrder)
{
    // The input mixes what must be left out, a key before the first header and a comment, with
    // repeats that must be merged: ROT into rot and [prog] into Prog.
    const IniDocument doc =
        IniDocument::fromBytes("pre=1\r\n[Prog]\r\nType=a\r\n; "
                               "c\r\n[LED]\r\nrot=1\r\nROT=2\r\ngruen=3\r\n[prog]\r\nV=1\r\n");
    EXPECT_EQ(doc.sections(), QStringList({"Prog", "LED"}));
    // The first spelling in the file is the one reported, whatever case the caller asks with.
    EXPECT_EQ(doc.keys("led"), QStringList({"rot", "gruen"}));
    // V stands in the second block, so keys are gathered across all blocks of the same name.
    EXPECT_EQ(doc.keys("Prog"), QStringList({"Type", "V"}));
}

struct WriteCase
{
    const char* what;
    QByteArray before;
    // The edit is a function so that one row can make several changes, as the first one does,
    // before the bytes are compared.
    std::function<void(IniDocument&)> edit;
    QByteArray after;
};

TEST(IniDocumentTest, RewritesInPlaceAndAppendsWhatIsNew)
{
    // In the normal form one blank line stands before a section header, except at the start or
    // straight after a preamble, and other blank lines are dropped. A replaced line keeps the
    // key's spelling from the file, not the caller's: setting quelle yields Quelle=0. Each line
    // break character in a value turns into one blank, so CR LF leaves two.
    const std::vector<WriteCase> cases = {
        {"new document", "",
         [](IniDocument& d) {
             d.setValue("Prog", "Type", "Konfigsoftware");
             d.setValue("Prog", "Version", "0.0.0.7");
             d.setValue("Device", "Messbereich", "10");
         },
         "[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.7\r\n\r\n[Device]\r\nMessbereich=10\r\n"},
        {"value replaced in place, spelling kept", "[RELAIS1]\r\nQuelle=5\r\nvon=1\r\n",
         [](IniDocument& d) { d.setValue("relais1", "quelle", "0"); },
         "[RELAIS1]\r\nQuelle=0\r\nvon=1\r\n"},
        {"new key at the end of its section", "[A]\r\nx=1\r\n\r\n[B]\r\ny=2\r\n",
         [](IniDocument& d) { d.setValue("A", "z", "3"); },
         "[A]\r\nx=1\r\nz=3\r\n\r\n[B]\r\ny=2\r\n"},
        {"comments, preamble and foreign keys kept; blank lines normalised",
         "; head\n\n[A]\n; note\n\n\nx = 1\n[B]\ny=2\n\n\n",
         [](IniDocument& d) { d.setValue("B", "y", "5"); },
         "; head\r\n[A]\r\n; note\r\nx = 1\r\n\r\n[B]\r\ny=5\r\n"},
        {"only the first duplicate replaced", "[A]\r\nx=1\r\nx=2\r\n",
         [](IniDocument& d) { d.setValue("A", "X", "9"); }, "[A]\r\nx=9\r\nx=2\r\n"},
        {"quoted value replaced whole", "[A]\r\nx=\"1\"\r\n",
         [](IniDocument& d) { d.setValue("A", "x", "2"); }, "[A]\r\nx=2\r\n"},
        {"new section after a preamble", "; only a comment\r\n",
         [](IniDocument& d) { d.setValue("A", "x", "1"); }, "; only a comment\r\n[A]\r\nx=1\r\n"},
        {"non-ASCII written as UTF-8", "[A]\r\nx=\xE4\r\n",
         [](IniDocument& d) { d.setValue("A", "y", QString::fromUtf8("\xC3\xBC")); },
         "[A]\r\nx=\xC3\xA4\r\ny=\xC3\xBC\r\n"},
        {"line breaks in a value cannot split the line", "",
         [](IniDocument& d) { d.setValue("A", "x", "1\r\n[B]"); }, "[A]\r\nx=1  [B]\r\n"},
    };
    for (const WriteCase& c : cases) {
        IniDocument doc = IniDocument::fromBytes(c.before);
        c.edit(doc);
        EXPECT_EQ(doc.toBytes(), c.after) << c.what;
        // What was written reads back as the same document.
        EXPECT_EQ(IniDocument::fromBytes(doc.toBytes()).toBytes(), c.after) << c.what;
    }
}

TEST(IniDocumentTest, ReadsBackAValueItWrote)
{
    // These values would change if written bare: " 5 " would lose its blanks and '5' its quotes,
    // so the writer has to add a pair that the reader takes off again. ";5" is harmless because a
    // comment needs the semicolon at the start of the line.
    const QStringList values = {
        QString::fromUtf8("5 s \xC3\xA4"), " 5 ", "'5'", "\"\"", "\"", "", "a=b", ";5"};
    for (const QString& v : values) {
        IniDocument doc = IniDocument::fromBytes("[OPTO1]\r\nVerzEin=1\r\n");
        // VerzEin exists and is replaced, VerzAus is new and gets appended, so both ways of
        // writing go through the quoting.
        doc.setValue("OPTO1", "VerzEin", v);
        doc.setValue("OPTO1", "VerzAus", v);
        // Before any writing the document must already return the plain value, without the added
        // quotes.
        EXPECT_EQ(doc.value("opto1", "verzein"), v);
        const IniDocument back = IniDocument::fromBytes(doc.toBytes());
        EXPECT_EQ(back.value("opto1", "verzein"), v) << v.toStdString();
        EXPECT_EQ(back.value("opto1", "verzaus"), v) << v.toStdString();
    }
    IniDocument doc;
    doc.setValue("A", "x", " 5");
    EXPECT_EQ(doc.toBytes(), "[A]\r\nx=\" 5\"\r\n");
}

// Lines that were read view the text they came from: a copy must keep reading and writing its
// own lines after the original is changed or gone.
TEST(IniDocumentTest, ACopyIsADocumentOfItsOwn)
{
    // Held by pointer so that the original can be destroyed while the copy lives on.
    auto original = std::make_unique<IniDocument>(
        IniDocument::fromBytes("; c\r\n[A]\r\n x = 1 \r\ny=\"2\"\r\n[B]\r\nz=3\r\n"));
    IniDocument copy = *original;
    original->setValue("A", "x", "9");
    original->setValue("C", "w", "4");
    EXPECT_EQ(original->toBytes(),
              QByteArray("; c\r\n[A]\r\nx=9\r\ny=\"2\"\r\n\r\n[B]\r\nz=3\r\n\r\n[C]\r\nw=4\r\n"));
    // From here on, a line of the copy that still pointed into the original's text would read
    // freed memory.
    original.reset();
    EXPECT_EQ(copy.value("a", "x"), QStringLiteral("1"));
    EXPECT_EQ(copy.value("A", "y"), QStringLiteral("2"));
    copy.setValue("B", "z", "5");
    // The untouched x line loses its outer blanks but keeps those around the equals sign, and y
    // keeps its quotes. Neither the 9 nor section C of the original may show up.
    EXPECT_EQ(copy.toBytes(), QByteArray("; c\r\n[A]\r\nx = 1\r\ny=\"2\"\r\n\r\n[B]\r\nz=5\r\n"));
    EXPECT_EQ(copy.keys("A"), QStringList({"x", "y"}));
}

TEST(IniDocumentTest, WritesTextThatIsNoValidUtf16AsQtConvertsIt)
{
    // In order: a high surrogate without its partner, a stray low one, a high one at the very end,
    // and a valid pair as control.
    const std::vector<QString> values = {
        QString(QChar(0xD800)) + QStringLiteral("x"), QStringLiteral("x") + QChar(0xDC00),
        QStringLiteral("x") + QChar(0xD83D), QString::fromUtf8("\xF0\x9D\x84\x9E \xC3\xA4")};
    for (const QString& v : values) {
        IniDocument doc;
        doc.setValue("A", "x", v);
        // The second key shows that an unfinished surrogate at the end of x does not swallow the
        // line break after it.
        doc.setValue("A", "y", "1");
        EXPECT_EQ(doc.toBytes(), "[A]\r\nx=" + v.toUtf8() + "\r\ny=1\r\n");
    }
}

TEST(IniDocumentTest, MissingFileIsAnEmptyDocument)
{
    QTemporaryDir dir;
    // The fresh directory guarantees that the file does not exist. The caller gets no error from
    // this, just a document without sections or bytes.
    const IniDocument doc = IniDocument::fromFile(dir.filePath("nothing.kez"));
    EXPECT_TRUE(doc.sections().isEmpty());
    EXPECT_TRUE(doc.toBytes().isEmpty());
}

} // namespace
