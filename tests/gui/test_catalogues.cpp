/*
 * Checks the translation files in the source tree, and the code that writes the translation
 * template, against the texts that Texts lists. The shipped catalogues are loaded through
 * PoCatalog and compared key by key, while the shipped template is read as plain lines. The writer
 * is tested on a fixture that asks Texts for window texts, turns them into entries with
 * PotEntriesOf and then follows those entries into a document, a file and back through PoCatalog.
 * Where msgfmt can be run it gives a second opinion on the syntax; otherwise those checks are
 * skipped. Loading and writing report errors as a string, so an empty string means success
 * throughout.
 */
#include "base/texts.h"
#include "support/template_keys.h"
#include "translation/language_list.h"
#include "translation/po_catalog.h"
#include "translation/pot_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The path is fixed at build time by KONFIG_SOURCE_DIR, so the tests read the files of the source
// tree whatever the working directory is.
QString shippedFolder()
{
    return QDir(KONFIG_SOURCE_DIR).filePath("languages");
}

// The exit code and the warnings mean something only when `ran` is true; the default of -1 keeps
// an unfinished run from looking like a pass.
struct MsgfmtResult
{
    bool ran = false;
    int exitCode = -1;
    QStringList warnings;
};

/// Runs msgfmt --check on a file; `ran` is false when msgfmt is not installed.
MsgfmtResult runMsgfmt(const QString& path)
{
    MsgfmtResult result;
    const QString msgfmt = QStandardPaths::findExecutable("msgfmt");
    if (msgfmt.isEmpty())
        return result;
    // The compiled catalogue is only a by-product. It goes to a temporary folder that is removed
    // on return, since msgfmt would otherwise write into the working directory.
    QTemporaryDir out;
    QProcess process;
    process.start(msgfmt, {"--check", "-o", out.filePath("out.mo"), path});
    // A process that does not start, or is not done after 30 seconds, also leaves `ran` false, so
    // the callers skip in that case too.
    if (!process.waitForFinished(30000))
        return result;
    result.ran = true;
    result.exitCode = process.exitCode();
    const QString output = QString::fromLocal8Bit(process.readAllStandardError());
    // Only the lines that mention a warning or an error are kept; other output on the error
    // channel does not count.
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts))
        if (line.contains("warning") || line.contains("error"))
            result.warnings.append(line);
    return result;
}

/// Runs msgfmt --check on a template: it must pass with no warning beyond the header
/// placeholders a template keeps. Skips the calling test when msgfmt is not installed.
void expectTemplatePassesMsgfmt(const QString& path)
{
    const MsgfmtResult result = runMsgfmt(path);
    // GTEST_SKIP returns from this helper only, not from the test that called it. Both callers
    // therefore make this call their last statement.
    if (!result.ran)
        GTEST_SKIP() << "msgfmt is not installed";
    EXPECT_EQ(result.exitCode, 0);
    QStringList others;
    // Header fields that still hold their initial value are expected in a template and are
    // filtered out here, so that what remains in `others` is a real complaint.
    for (const QString& line : result.warnings)
        if (!line.contains("initial default value"))
            others.append(line);
    EXPECT_TRUE(others.isEmpty()) << others.join('\n').toStdString();
}

// The empty check comes first because front() and back() must not be called on an empty string. "0
// to " has a blank at the end but none at the start.
bool hasOuterBlank(const QString& text, bool atStart)
{
    return !text.isEmpty() && (atStart ? text.front() : text.back()) == ' ';
}

// The parameter is the language code and becomes part of the file name: "de" gives
// konfigsoftware.de.po.
class ShippedCatalogue : public ::testing::TestWithParam<const char*>
{
  protected:
    QString path() const
    {
        return QDir(shippedFolder()).filePath(QString("konfigsoftware.%1.po").arg(GetParam()));
    }
};

TEST_P(ShippedCatalogue, CoversEveryNamedTextKeepingItsBlanks)
{
    PoCatalog catalog;
    ASSERT_EQ(catalog.load(path()), QString());
    EXPECT_EQ(catalog.language(), GetParam());
    const bool german = QString(GetParam()) == "de";

    // byKey() yields translations only, so the msgid behind each key is collected from the
    // entries. One entry can carry several references, and each of them is mapped to the same
    // msgid.
    QHash<QString, QString> msgidOfKey;
    for (const PoEntry& entry : catalog.entries())
        for (const QString& reference : entry.references)
            msgidOfKey.insert(reference, entry.msgid);

    for (const auto& [name, text] : Texts::namedTexts()) {
        const QString key = Texts::keyOf(name);
        // Stops at the first missing key, because the comparisons below would only repeat that
        // failure with empty strings.
        ASSERT_TRUE(catalog.byKey().contains(key)) << key.toStdString();
        const QString translation = catalog.byKey().value(key);
        // A stale msgid would leave the text untranslated once keys are not used.
        EXPECT_EQ(msgidOfKey.value(key), text) << key.toStdString();
        // The msgids are the German texts themselves, so the German catalogue has to translate
        // each one into itself.
        if (german) {
            EXPECT_EQ(translation, text) << key.toStdString();
        }
        // The texts are concatenated, so outer blanks must survive translation.
        EXPECT_EQ(hasOuterBlank(translation, true), hasOuterBlank(text, true)) << key.toStdString();
        // Comparing both sides for equality catches a blank that was added as well as one that was
        // lost.
        EXPECT_EQ(hasOuterBlank(translation, false), hasOuterBlank(text, false))
            << key.toStdString();
    }
}

TEST_P(ShippedCatalogue, PassesMsgfmtCheckWithoutWarnings)
{
    // Unlike a template, a finished catalogue gets no allowance for header placeholders: a single
    // warning fails it.
    const MsgfmtResult result = runMsgfmt(path());
    if (!result.ran)
        GTEST_SKIP() << "msgfmt is not installed";
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.warnings.isEmpty()) << result.warnings.join('\n').toStdString();
}

// A further catalogue is covered by the two tests above only once its code is added here.
INSTANTIATE_TEST_SUITE_P(Languages, ShippedCatalogue, ::testing::Values("de", "en"));

TEST(ShippedCatalogues, EnglishTranslatesTheTradeTerms)
{
    PoCatalog catalog;
    ASSERT_EQ(catalog.load(QDir(shippedFolder()).filePath("konfigsoftware.en.po")), QString());
    Texts texts;
    // The translations have to be installed before the lookups, which go through Texts as the
    // program's own do.
    catalog.installInto(texts);
    EXPECT_EQ(texts.rs(u"rsfunktionsp"), "Switch point");
    EXPECT_EQ(texts.rs(u"rsfunktionpf"), "Pulses proportional to the measured value");
    EXPECT_EQ(texts.rs(u"rsprf1"), "0 to ");
    EXPECT_EQ(texts.rs(u"rsquelletemp"), "Temperature");
    EXPECT_EQ(texts.rs(u"rstimeout"), "Time-out expired. Connection problem.");
}

TEST(ShippedTemplate, PassesMsgfmtCheck)
{
    expectTemplatePassesMsgfmt(QDir(shippedFolder()).filePath("konfigsoftware.pot"));
}

TEST(ShippedTemplate, ListsEveryNamedTextWithoutTranslations)
{
    QFile file(QDir(shippedFolder()).filePath("konfigsoftware.pot"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    QSet<QString> references;
    QStringList translated;
    // The index is kept so that a failure can name the line, counted from 1. A reference line may
    // hold several keys: "#: a b" yields a and b once the first three characters are cut off.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith("#: "))
            for (const QString& reference : lines[i].mid(3).split(' ', Qt::SkipEmptyParts))
                references.insert(reference);
        // A template hands translators empty strings only; the header is the first msgstr.
        if (lines[i].startsWith("msgstr ") && lines[i] != "msgstr \"\"")
            translated << QString("line %1").arg(i + 1);
    }
    for (const auto& [name, text] : Texts::namedTexts())
        EXPECT_TRUE(references.contains(Texts::keyOf(name))) << name.toStdString();
    EXPECT_TRUE(translated.isEmpty()) << translated.join(", ").toStdString();
}

TEST(ShippedCatalogues, ListShowsGermanAndEnglishWithTheirFlags)
{
    const QList<LanguageEntry> list = BuildLanguageList(shippedFolder(), "konfigsoftware");
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].text, "de - German");
    EXPECT_EQ(list[1].text, "en - English");
    EXPECT_EQ(QFileInfo(list[0].flagPath).fileName(), "de.bmp");
    EXPECT_EQ(QFileInfo(list[1].flagPath).fileName(), "en.bmp");
}

TEST(ShippedCatalogues, FlagsAreSixteenPixelBitmaps)
{
    // "yy" has a flag here although the language list in the test above holds only German and
    // English.
    for (const char* code : {"de", "en", "yy"}) {
        const QString path = QDir(shippedFolder()).filePath(QString("%1.bmp").arg(code));
        const QImage image(path, "BMP");
        ASSERT_FALSE(image.isNull()) << code;
        EXPECT_EQ(image.size(), QSize(16, 16)) << code;
    }
}

TEST(PoQuoted, EscapesWhatAPoStringCannotHoldLiterally)
{
    // Each pair holds the raw text and the complete PO string with its surrounding quotes. A
    // control character without a short escape becomes three octal digits, so 0x01 turns into
    // \001, while characters outside ASCII stay as they are.
    const std::vector<std::pair<QString, QString>> cases = {
        {"plain", "\"plain\""},
        {"say \"hi\"", "\"say \\\"hi\\\"\""},
        {"C:\\temp", "\"C:\\\\temp\""},
        {"a\nb\r\tc", "\"a\\nb\\r\\tc\""},
        {QString(QChar(0x01)), "\"\\001\""},
        {QString::fromUtf8("Gerät °C"), QString::fromUtf8("\"Gerät °C\"")},
    };
    for (const auto& [text, quoted] : cases)
        EXPECT_EQ(PoQuoted(text), quoted) << text.toStdString();
}

// Each test starts from the same recorded window texts and from the entries made of them, so the
// expected counts and positions below depend on the calls in SetUp.
class PotExport : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running without a usable folder.
        ASSERT_TRUE(m_dir.isValid());
        // Window texts as the windows ask for them, with the awkward cases a form can hold.
        m_texts.window("TMainForm.BtnLesen.Caption", "Lesen");
        // Differs from the call before only in case and must end up under the same key, so the
        // seven calls here give six window entries.
        m_texts.window("tmainform.btnlesen.caption", "Lesen");
        m_texts.window("tlogform.btnlesen.caption", "Lesen");
        m_texts.window("tmainform.label7.caption", "Temperatur");
        m_texts.window("tmainform.memo.hint", "Zeile 1\nZeile 2\r\n\"Pfad\" C:\\kez\t.");
        m_texts.window("tmainform.odd key", "Mit Leerzeichen");
        m_texts.window("tmainform.empty.caption", "");
        // Taken after the last request, so that m_entries covers all the texts above.
        m_entries = PotEntriesOf(m_texts);
    }

    // Declared before m_texts, so it is constructed earlier and destroyed later than the texts it
    // serves.
    testsupport::AnyTextKeys m_fixtureKeys;
    QTemporaryDir m_dir;
    Texts m_texts;
    QList<PotEntry> m_entries;
};

TEST_F(PotExport, ListsNamedTextsThenEachWindowTextOnceSortedByKey)
{
    const qsizetype named = Texts::namedTexts().size();
    // The program's own messages follow the named texts.
    const qsizetype fixed = named + Texts::messageTexts().size();
    // The six are the distinct window keys from SetUp, counting the one with an empty text. The
    // checks below index into the list, so a wrong size has to stop the test.
    ASSERT_EQ(m_entries.size(), fixed + 6);
    EXPECT_EQ(m_entries[0].key, "unit_js_helper.rskonfiguration");
    EXPECT_EQ(m_entries[named - 1].key, "kommunikation.rstimeout");
    EXPECT_EQ(m_entries[named].key, "program.wronghardware");
    // Asked after tmainform.btnlesen, listed before it.
    EXPECT_EQ(m_entries[fixed].key, "tlogform.btnlesen.caption");
    EXPECT_EQ(m_entries[fixed + 1].key, "tmainform.btnlesen.caption");
}

TEST_F(PotExport, TemplateDoesNotDependOnTheOrderTextsWereAskedIn)
{
    Texts reversed;
    const QList<QPair<QString, QString>> asked = m_texts.windowTexts();
    // Replays the same requests backwards into a fresh Texts; the two documents must then be equal
    // byte for byte.
    for (auto it = asked.crbegin(); it != asked.crend(); ++it)
        reversed.window(it->first, it->second);
    EXPECT_EQ(PotDocument(PotEntriesOf(reversed)), PotDocument(m_entries));
}

TEST_F(PotExport, TemplatePassesMsgfmtCheck)
{
    const QString path = m_dir.filePath("konfigsoftware.pot");
    ASSERT_EQ(WritePot(path, m_entries), QString());
    expectTemplatePassesMsgfmt(path);
}

TEST_F(PotExport, FilledTemplateTranslatesEveryKeyBackToItsGermanText)
{
    // Translating each text into itself, as a translator's tool would start, and reading the
    // result proves quoting, references and contexts round-trip.
    QStringList lines = QString::fromUtf8(PotDocument(m_entries)).split('\n');
    // Starts at 1 because each step looks at the line before. `msgid "Lesen"` loses its first six
    // characters and gives `msgstr "Lesen"`; for an empty msgid the copy changes nothing.
    for (qsizetype i = 1; i < lines.size(); ++i)
        if (lines[i] == "msgstr \"\"" && lines[i - 1].startsWith("msgid "))
            lines[i] = "msgstr " + lines[i - 1].mid(6);
    QFile file(m_dir.filePath("filled.po"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(lines.join('\n').toUtf8());
    // Closing writes out the buffered data before the catalogue opens the same file.
    file.close();

    PoCatalog catalog;
    ASSERT_EQ(catalog.load(file.fileName()), QString());
    for (const PotEntry& entry : std::as_const(m_entries)) {
        // An entry with an empty text has nothing to translate and must be absent from the loaded
        // catalogue, which is checked after the loop.
        if (!entry.german.isEmpty()) {
            EXPECT_EQ(catalog.byKey().value(entry.key), entry.german) << entry.key.toStdString();
        }
    }
    EXPECT_FALSE(catalog.byKey().contains("tmainform.empty.caption"));
}

TEST(PotWriter, UnwritablePathIsAnError)
{
    QTemporaryDir dir;
    // The parent folders do not exist in the fresh temporary folder, so the file cannot be
    // created, and the returned error must not be empty.
    EXPECT_FALSE(WritePot(dir.filePath("missing/folder/konfigsoftware.pot"), {}).isEmpty());
}

} // namespace
