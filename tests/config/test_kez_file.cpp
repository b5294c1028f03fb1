/*
 * Checks how configuration files in the .kez format are loaded into an editor model, saved from it
 * and named. A test lays out a Window for one type code, lets LoadKez or SaveKez work between its
 * model and a file in the fixture's temporary directory, and then compares field texts, raw bytes
 * or collected messages. Field texts come from TKonfig, so the expectations show the model's state
 * and not the file's spelling. The layout has to come first, because selections and limits already
 * in the window affect what a load has to overcome. Several cases therefore disturb the model
 * before loading.
 */
#include "config/kez_file.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "config/ini_document.h"
#include "config/konfig_fields.h"
#include "model/editor_model.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The type and version that LoadKez accepts without a message. It ends in a line break, so a body
// can start directly with a section or a key; a body that starts with a key would extend [Prog].
const QString kHeader = QStringLiteral("[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.7\r\n");

/// A configuration window laid out for one type, as the Start action leaves it.
struct Window
{
    explicit Window(int typeCode) : code(typeCode)
    {
        model.setDeviceType(code);
        model.ShowDeviceTabs();
        model.ApplyMeasuringRange();
    }

    // An unknown field name is recorded as a test failure and gives an empty text, so a typing
    // mistake in a case does not dereference null and the remaining checks still run.
    QString text(const char* field) const
    {
        const KonfigField* f = TKonfig::find(QLatin1String(field));
        EXPECT_NE(f, nullptr) << field;
        return f ? TKonfig::valueText(model, *f, code) : QString();
    }

    /// Every field of the type, as text.
    QStringList snapshot() const
    {
        // The entries have the form name=value in the order of FieldsOfType, so two windows of the
        // same code can be compared index by index, and the name can be cut off again at the first
        // '='.
        QStringList list;
        for (const KonfigField* f : TKonfig::FieldsOfType(code))
            list << QString::fromLatin1(f->name) + '=' + TKonfig::valueText(model, *f, code);
        return list;
    }

    int code;
    // Must stay declared before model: members are initialised in declaration order, and model is
    // constructed from texts.
    Texts texts;
    EditorModel model{texts};
    RecordingUserMessages messages;
};

class KezFileTest : public ::testing::Test
{
  protected:
    // WriteOnly truncates, so a name can be reused within a test and starts over with the new
    // bytes. The file is closed when the QFile goes out of scope, so the content is complete on
    // disk before the path is handed to LoadKez.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // A file that cannot be opened reads as empty, so a comparison with expected content fails
    // instead of stopping the test program.
    QByteArray read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Removed with its content when the fixture is destroyed. GoogleTest builds a new fixture for
    // each test, so equal file names in different tests do not meet.
    QTemporaryDir m_dir;
};

QByteArray kez(const QString& body)
{
    return (kHeader + body).toUtf8();
}

// A field as "Section.name" and its text as read back from the model, which can differ from the
// text in the file: Zellenkonstante=5 in the file is expected here as "0", the index of the first
// choice.
struct Expect
{
    const char* field;
    const char* text;
};

struct LoadCase
{
    const char* what;
    int code;
    QByteArray file;
    std::vector<Expect> expected;
    // Runs after the layout and before the load. It moves a control away from the expected result,
    // so that the check cannot pass merely because the load left the control alone. An empty
    // function means that the new window is used as it is.
    std::function<void(EditorModel&)> before = {};
};

TEST_F(KezFileTest, LoadAppliesEveryValueRule)
{
    // Two fallbacks must be told apart. A value that cannot be parsed takes a read default, which
    // need not be the new window's value: rot_von=12.5 gives 160, while a new code 8 window shows
    // 20. A list index beyond the end leaves the control as it was: Messbereich=25 stays at 10.
    // Numbers that parse but lie outside their limits are clamped, so LinWert=7,5 becomes 6 and
    // rot_bis=250 becomes 200.
    const std::vector<LoadCase> cases = {
        {"a code 1 file read as code 8 gives ANALOG2 its read defaults",
         8,
         kez("\r\n[Device]\r\nZellenkonstante=0\r\nMessbereich=9\r\nTK_Nat=0\r\nTK_Lin=1\r\n"
             "LinWert=2,5\r\n\r\n[LED]\r\nrot_von=30\r\nrot_bis=150\r\nrot_color=1\r\n"
             "gruen_von=5\r\ngruen_bis=60,5\r\ngruen_color=2\r\n\r\n[RELAIS1]\r\nquelle=1\r\n"
             "\r\n[PIEZO]\r\nAktiv=0\r\n\r\n[ANALOG1]\r\nQuelle=0\r\nScale=1\r\ncolor=3\r\n"),
         {{"Device.Messbereich", "9"},
          {"Device.TK_Nat", "0"},
          {"Device.TK_Lin", "1"},
          {"Device.LinWert", "2,5"},
          {"LED.rot_von", "30"},
          {"LED.rot_bis", "150"},
          {"LED.rot_color", "1"},
          {"LED.gruen_bis", "60,5"},
          {"ANALOG1.Quelle", "0"},
          {"ANALOG1.Scale", "1"},
          {"ANALOG1.color", "3"},
          {"ANALOG2.Scale", "0"},
          {"ANALOG2.Quelle", "1"},
          {"ANALOG2.color", "65535"}}},
        {"a point with '.' reads as its default, with ',' as written",
         8,
         kez("[LED]\r\nrot_von=12.5\r\nrot_bis=12,5\r\ngruen_von=1.000\r\n"),
         {{"LED.rot_von", "160"}, {"LED.rot_bis", "12,5"}, {"LED.gruen_von", "40"}}},
        {"TK_Nat yes is false",
         8,
         kez("[Device]\r\nTK_Nat=yes\r\n"),
         {{"Device.TK_Nat", "0"}, {"Device.TK_Lin", "0"}}},
        {"TK_Nat empty is the default true",
         8,
         kez("[Device]\r\nTK_Nat=\r\nTK_Lin=\r\n"),
         {{"Device.TK_Nat", "1"}, {"Device.TK_Lin", "0"}},
         [](EditorModel& m) { m.setChecked("RB_TK_LIN", true); }},
        {"flag pair 1 and 1: the second alone",
         8,
         kez("[Device]\r\nTK_Nat=1\r\nTK_Lin=1\r\n"),
         {{"Device.TK_Nat", "0"}, {"Device.TK_Lin", "1"}}},
        {"flag pair 0 and 0: neither",
         10,
         kez("[Temp]\r\nPTC=0\r\nNTC=0\r\n"),
         {{"Temp.PTC", "0"}, {"Temp.NTC", "0"}}},
        {"sensor pair read defaults select Pt1000",
         9,
         kez(""),
         {{"Temp.PTC", "1"}, {"Temp.NTC", "0"}}},
        {"range 25 leaves the standard list as it was",
         8,
         kez("[Device]\r\nMessbereich=25\r\n"),
         {{"Device.Messbereich", "10"}}},
        {"range 7 leaves the 1000 mS list as it was",
         11,
         kez("[Device]\r\nMessbereich=7\r\n"),
         {{"Device.Messbereich", "1"}}},
        {"range missing reads as 0", 7, kez(""), {{"Device.Messbereich", "0"}}},
        {"relay source 7 and function -1 become 0",
         1,
         kez("[Device]\r\nMessbereich=10\r\n[RELAIS1]\r\nQuelle=7\r\nFunktion=-1\r\n"),
         {{"RELAIS1.Quelle", "0"}, {"RELAIS1.Funktion", "0"}},
         [](EditorModel& m) {
             // Both choices start at 1, so the expected 0 shows that invalid relay values are
             // actively reset. The opto choices in the next case behave differently and keep their
             // index when the file's value is beyond the list.
             m.setIndex("CB_relias_quelle", 1);
             m.setIndex("CB_relais_funktion", 1);
         }},
        {"other choices: -1 taken, beyond the list unchanged",
         3,
         kez("[OPTO1]\r\nquelle=-1\r\nFunktion=2\r\n[OPTO2]\r\nquelle=1\r\nFunktion=-2\r\n"),
         {{"OPTO1.Quelle", "-1"},
          {"OPTO1.Funktion", "1"},
          {"OPTO2.Quelle", "1"},
          {"OPTO2.Funktion", "0"}},
         [](EditorModel& m) { m.setIndex("CB_opto1_funktion", 1); }},
        {"cell constant other than 1 or 2 is ZK 1",
         9,
         kez("[Device]\r\nMessbereich=10\r\nZellenkonstante=5\r\n"),
         {{"Device.Zellenkonstante", "0"}},
         [](EditorModel& m) { m.setChecked("RB_ZK_01", true); }},
        {"points and coefficient clamped into their limits",
         8,
         kez("[Device]\r\nMessbereich=0\r\nLinWert=7,5\r\n[LED]\r\nrot_von=-3\r\nrot_bis=250\r\n"),
         {{"Device.LinWert", "6"}, {"LED.rot_von", "0"}, {"LED.rot_bis", "200"}}},
        {"integers: invalid gives the read default",
         1,
         kez("[LED]\r\nrot_color=rot\r\n[PIEZO]\r\nVerzEin=8s\r\nVerzAus=12\r\ncolor=\r\n"),
         {{"LED.rot_color", "255"},
          {"PIEZO.VerzEin", "0"},
          {"PIEZO.VerzAus", "12"},
          {"PIEZO.color", "32768"}}},
        {"flags: first character 1",
         1,
         kez("[RELAIS1]\r\nInvertiert=1ja\r\n[PIEZO]\r\nAktiv=01\r\nAlarmfunktion=1\r\n"),
         {{"RELAIS1.Invertiert", "1"}, {"PIEZO.Aktiv", "0"}, {"PIEZO.Alarmfunktion", "1"}}},
        {"opto delays as texts, Out1k false is 100 Hz",
         3,
         kez("[OPTO1]\r\nVerzEin= 5 s\r\nOut1k=0\r\n[OPTO2]\r\nVerzAus=\r\nOut1k=1\r\n"),
         {{"OPTO1.VerzEin", "5 s"},
          {"OPTO1.VerzAus", "0"},
          {"OPTO1.Out1k", "0"},
          {"OPTO2.VerzAus", ""},
          {"OPTO2.Out1k", "1"}}},
        {"names compare without case",
         8,
         kez("[led]\r\nROT_VON=33\r\n[device]\r\nmessbereich=0\r\n"),
         {{"LED.rot_von", "33"}, {"Device.Messbereich", "0"}}},
        {"duplicate keys: the first counts",
         8,
         kez("[LED]\r\nrot_von=11\r\nrot_von=22\r\n[LED]\r\nrot_von=33\r\n"),
         {{"LED.rot_von", "11"}}},
        {"quotes stripped",
         8,
         kez("[LED]\r\nrot_von=\"12,5\"\r\nrot_bis='70'\r\n"),
         {{"LED.rot_von", "12,5"}, {"LED.rot_bis", "70"}}},
        {"comments and foreign sections ignored",
         8,
         kez("; ANALOG1 note\r\n[ANALOG1]\r\n;Scale=1\r\nScale=0\r\n[Extra]\r\nScale=1\r\n"),
         {{"ANALOG1.Scale", "0"}}},
        {"CR-only file",
         8,
         "[Prog]\rType=Konfigsoftware\rVersion=0.0.0.7\r\r[LED]\rrot_von=44\rgruen_bis=55\r",
         {{"LED.rot_von", "44"}, {"LED.gruen_bis", "55"}}},
        {"LF-only file",
         8,
         "[Prog]\nType=Konfigsoftware\nVersion=0.0.0.7\n\n[LED]\nrot_von=44\ngruen_bis=55",
         {{"LED.rot_von", "44"}, {"LED.gruen_bis", "55"}}},
    };
    int n = 0;
    for (const LoadCase& c : cases) {
        // A new window for each case, since fields missing from a file could otherwise show what
        // the previous case loaded.
        Window w(c.code);
        if (c.before)
            c.before(w.model);
        const QString file = write(QStringLiteral("case%1.kez").arg(n++), c.file);
        EXPECT_TRUE(LoadKez(file, w.model, c.code, w.messages)) << c.what;
        // Replaced, clamped or ignored values are not reported to the user; messages concern the
        // type and version alone.
        EXPECT_TRUE(w.messages.messages.isEmpty()) << c.what;
        for (const Expect& e : c.expected)
            EXPECT_EQ(w.text(e.field), QString::fromUtf8(e.text)) << c.what << ": " << e.field;
    }
}

TEST_F(KezFileTest, MessagesOfTypeAndVersion)
{
    const Texts german;
    // Called on the spot with "n/f", the text shown when the file has no version. It is assembled
    // from the same text entries the program uses, and the check below then pins the full German
    // wording, so a changed entry is noticed.
    const QString warning = [&](const char* found) {
        return german.rs(u"rsversionswarnung1") + "\n" + german.rs(u"rsversionswarnung2") + ": " +
               found + "\n" + german.rs(u"rsversionswarnung3") + ": 0.0.0.7\n" +
               german.rs(u"rsversionswarnung4");
    }("n/f");
    EXPECT_EQ(warning, QString::fromUtf8(
                           "Die Version der Konfig stimmt nicht mit der des Programms überein\n"
                           "Version der Konfig: n/f\nVersion des Programms: 0.0.0.7\n"
                           "Die Konfig wird geladen, es können jedoch fehler entstehen"));

    struct Case
    {
        const char* what;
        std::optional<QByteArray> file; ///< nothing: no file at all
        QString message;
        bool loads;
    };
    const QString body = QStringLiteral("[LED]\r\nrot_von=33\r\n");
    // The first three files are refused, and the message ends with the type that was found. A file
    // without a type and a file that does not exist therefore give the same message with nothing
    // after "Gerät". The last two have the right type but not the expected version, so they warn
    // and load all the same. The warning is copied before replace, which changes the string it is
    // called on.
    const std::vector<Case> cases = {
        {"lower-case type",
         ("[Prog]\r\nType=konfigsoftware\r\nVersion=0.0.0.7\r\n" + body).toUtf8(),
         QString::fromUtf8("Nicht unterstütztes Gerät konfigsoftware"), false},
        {"no type", ("[Prog]\r\nVersion=0.0.0.7\r\n" + body).toUtf8(),
         QString::fromUtf8("Nicht unterstütztes Gerät "), false},
        {"missing file", std::nullopt, QString::fromUtf8("Nicht unterstütztes Gerät "), false},
        {"no version", ("[Prog]\r\nType=Konfigsoftware\r\n" + body).toUtf8(), warning, true},
        {"other version", ("[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.6\r\n" + body).toUtf8(),
         QString(warning).replace("Konfig: n/f", "Konfig: 0.0.0.6"), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        Window w(8);
        // Taken before the load, to prove that a refused file changes no field at all and not just
        // the one named in its body.
        const QStringList before = w.snapshot();
        const QString file = c.file ? write(QStringLiteral("m%1.kez").arg(n), *c.file)
                                    : path(QStringLiteral("absent%1.kez").arg(n));
        ++n;
        EXPECT_EQ(LoadKez(file, w.model, 8, w.messages), c.loads) << c.what;
        // Compares the whole list, so a second message would fail as well as a missing one.
        EXPECT_EQ(w.messages.messages, QStringList{c.message}) << c.what;
        if (c.loads) {
            EXPECT_EQ(w.text("LED.rot_von"), "33") << c.what;
            // A successful load empties this panel, even after a version warning. A refused one
            // leaves the "USB" that the laid-out window shows.
            EXPECT_EQ(w.model.text("StatusPanel0"), "") << c.what;
        } else {
            EXPECT_EQ(w.snapshot().join('\n').toStdString(), before.join('\n').toStdString())
                << c.what;
            EXPECT_EQ(w.model.text("StatusPanel0"), "USB") << c.what;
        }
    }
}

// The file itself is valid, so the refusal comes from type code 4 alone. Unlike a file of the
// wrong type, it is refused without a message.
TEST_F(KezFileTest, UnknownTypeHasNoLoaderOrSaver)
{
    Window w(8);
    const QString file = write("any.kez", kez("[LED]\r\nrot_von=33\r\n"));
    const QByteArray old = read(file);
    EXPECT_FALSE(LoadKez(file, w.model, 4, w.messages));
    EXPECT_TRUE(w.messages.messages.isEmpty());
    // The new window's own value; 33 would mean that the file had been applied in spite of the
    // false result.
    EXPECT_EQ(w.text("LED.rot_von"), "20");
    QString error;
    EXPECT_FALSE(SaveKez(file, w.model, 4, &error));
    EXPECT_EQ(read(file), old);
}

TEST_F(KezFileTest, NewCode8FileIsTheExampleByteForByte)
{
    // KONFIG_SOURCE_DIR has to be a string literal, because it is joined with the path at compile
    // time.
    QFile fixture(QStringLiteral(KONFIG_SOURCE_DIR "/tests/config/fixtures/code8_example.kez"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray expected = fixture.readAll();

    Window w(8);
    // The one setting in which the example differs from a new code 8 window. The other values in
    // the fixture are therefore the initial ones, and changing an initial value, the key order or
    // a line ending breaks the comparison.
    w.model.setValue("FloatSpinEdit_gr_max", 50.5);
    const QString file = path("sub/dir/example.kez"); // the directory is created
    QString error;
    ASSERT_TRUE(SaveKez(file, w.model, 8, &error)) << error.toStdString();
    EXPECT_EQ(read(file), expected);
}

// A type 3 file has no [Temp] section, so the sensor choice is not carried by it. The second half
// shows what this means for loading: the missing pair takes its read defaults, PTC yes and NTC no,
// and replaces the window's choice.
TEST_F(KezFileTest, Code3WritesDeviceVersionAndNoTemp)
{
    Window w(3);
    const QString file = path("opto.kez");
    QString error;
    ASSERT_TRUE(SaveKez(file, w.model, 3, &error));
    const IniDocument doc = IniDocument::fromBytes(read(file));
    EXPECT_EQ(doc.sections(), QStringList({"Prog", "Device", "OPTO1", "OPTO2"}));
    EXPECT_EQ(doc.keys("Device").value(0), "Version");
    EXPECT_EQ(doc.value("Device", "Version"), "1");
    EXPECT_EQ(doc.keys("OPTO1").value(0), "quelle");

    Window back(3);
    // Makes sure that the new window starts on NTC; otherwise the change to PTC after loading
    // would prove nothing.
    ASSERT_TRUE(back.model.checked("RB_ST_NTC"));
    ASSERT_TRUE(LoadKez(file, back.model, 3, back.messages));
    EXPECT_TRUE(back.model.checked("RB_ST_PTC"));
    EXPECT_FALSE(back.model.checked("RB_ST_NTC"));
}

// Saving merges into the existing file. Known keys get new values in place and keep their spelling
// and position, missing keys follow the last key of their section, and missing sections go to the
// end. Comments, unknown keys such as Note and unknown sections such as [Extra] stay.
TEST_F(KezFileTest, SavingOverAFileKeepsWhatItDoesNotWrite)
{
    const QByteArray old = "; written by hand\r\n[Prog]\r\nType=x\r\nNote=keep\r\n\r\n"
                           "[RELAIS1]\r\nQuelle=1\r\n; relay comment\r\nvon=3\r\n\r\n"
                           "[PIEZO]\r\nAktiv=0\r\n\r\n[Extra]\r\nfoo=bar\r\n";
    const QString file = write("old.kez", old);
    Window w(1);
    QString error;
    ASSERT_TRUE(SaveKez(file, w.model, 1, &error));
    const QByteArray bytes = read(file);
    const IniDocument doc = IniDocument::fromBytes(bytes);
    // Traced through [RELAIS1]: Quelle=1 becomes Quelle=0, the comment stays between the keys,
    // von=3 becomes von=20, and Funktion, which the old file lacked, is added after it.
    EXPECT_TRUE(
        bytes.startsWith("; written by hand\r\n[Prog]\r\nType=Konfigsoftware\r\nNote=keep\r\n"
                         "Version=0.0.0.7\r\n\r\n[RELAIS1]\r\nQuelle=0\r\n; relay comment\r\n"
                         "von=20\r\nFunktion=0\r\n"));
    // New files spell this key "quelle". Names compare without case and the first duplicate
    // counts, so a second line in that spelling would be dead weight that a later load ignores.
    EXPECT_FALSE(bytes.contains("quelle="));
    EXPECT_EQ(doc.sections(),
              QStringList({"Prog", "RELAIS1", "PIEZO", "Extra", "Device", "LED", "ANALOG1"}));
    EXPECT_EQ(doc.value("Extra", "foo"), "bar");
    EXPECT_TRUE(bytes.endsWith("[ANALOG1]\r\nQuelle=1\r\nScale=0\r\ncolor=65280\r\n"));

    // A code 8 configuration over it leaves the relay and signaller sections alone.
    Window analog(8);
    ASSERT_TRUE(SaveKez(file, analog.model, 8, &error));
    const IniDocument after = IniDocument::fromBytes(read(file));
    // Found although the file spells it "Quelle", because the lookup ignores case.
    EXPECT_EQ(after.value("RELAIS1", "quelle"), "0");
    // The 1 was written by the code 1 save above, over the Aktiv=0 of the handwritten file.
    EXPECT_EQ(after.value("PIEZO", "Aktiv"), "1");
    EXPECT_EQ(after.value("ANALOG2", "color"), "65535");
}

TEST_F(KezFileTest, FailedSaveLeavesTheOldFileUntouched)
{
    struct Case
    {
        const char* control;
        const char* text;
        const char* error;
    };
    // Relay and signaller delays are held as free text in their controls and must be whole numbers
    // when saved. A decimal comma and an empty text are refused like letters are.
    const std::vector<Case> cases = {
        // Each message names its field.
        {"edit_relais_verz_ein", "abc",
         "Relais: Einschaltverzögerung: \"abc\" ist keine gültige ganze Zahl"},
        {"edit_relais_verz_aus", "1,5",
         "Relais: Ausschaltverzögerung: \"1,5\" ist keine gültige ganze Zahl"},
        {"edit_piezo_verz_ein", "",
         "Akustischer Signalgeber: Einschaltverzögerung: \"\" ist keine gültige ganze Zahl"},
        {"edit_piezo_verz_aus", "2,5",
         "Akustischer Signalgeber: Ausschaltverzögerung: \"2,5\" ist keine gültige ganze Zahl"},
    };
    const QByteArray old = kez("[LED]\r\nrot_von=33\r\n");
    for (const Case& c : cases) {
        // Written anew for each case, so damage done by one failed save cannot carry over into the
        // next comparison.
        const QString file = write("keep.kez", old);
        Window w(1);
        // A bad delay late in the file order must stop the save before anything is written.
        w.model.setText(QLatin1String(c.control), QLatin1String(c.text));
        QString error;
        EXPECT_FALSE(SaveKez(file, w.model, 1, &error)) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error));
        EXPECT_EQ(read(file), old) << c.text;
    }

    // Opto delays are texts, stored as typed.
    Window opto(3);
    // The same kind of text that stops a relay save is accepted here. The umlaut also shows the
    // encoding: it must arrive as the two UTF-8 bytes C3 A4.
    opto.model.setText("edit_opto_verz_ein1", QString::fromUtf8("drei ä"));
    QString error;
    ASSERT_TRUE(SaveKez(path("opto.kez"), opto.model, 3, &error));
    EXPECT_TRUE(read(path("opto.kez")).contains("VerzEin=drei \xC3\xA4\r\n"));
}

TEST_F(KezFileTest, AnyIntegerDelayIsSavedAndLoadsBackTheSame)
{
    // A file that loaded fine can be saved again; the 0..255 range is the sender's business.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"edit_relais_verz_ein", "300"},
        {"edit_relais_verz_aus", "-1"},
        {"edit_piezo_verz_ein", "1000"},
        {"edit_piezo_verz_aus", "256"},
    };
    Window w(1);
    for (const auto& [control, text] : cases)
        w.model.setText(QLatin1String(control), QLatin1String(text));
    QString error;
    ASSERT_TRUE(SaveKez(path("delays.kez"), w.model, 1, &error)) << error.toStdString();
    const IniDocument doc = IniDocument::fromBytes(read(path("delays.kez")));
    EXPECT_EQ(doc.value("RELAIS1", "VerzEin"), "300");
    EXPECT_EQ(doc.value("RELAIS1", "VerzAus"), "-1");
    EXPECT_EQ(doc.value("PIEZO", "VerzEin"), "1000");
    EXPECT_EQ(doc.value("PIEZO", "VerzAus"), "256");

    // A new window, so that the texts compared below can come from the file alone and not from the
    // edits above.
    Window back(1);
    ASSERT_TRUE(LoadKez(path("delays.kez"), back.model, 1, back.messages));
    for (const auto& [control, text] : cases)
        EXPECT_EQ(back.model.text(QLatin1String(control)), QLatin1String(text)) << control;
}

TEST_F(KezFileTest, UnwritablePathReportsTheFileSystemError)
{
    // Two different obstacles: a plain file stands where a directory would have to be created, and
    // a directory stands where the file itself should go.
    write("plain", "not a directory");
    ASSERT_TRUE(QDir(m_dir.path()).mkdir("folder.kez"));
    Window w(8);
    for (const QString& target : {path("plain/inside.kez"), path("folder.kez")}) {
        QString error;
        EXPECT_FALSE(SaveKez(target, w.model, 8, &error)) << target.toStdString();
        // The message names the file and the reason, in the window's language.
        const QString named = QStringLiteral("Die Datei \"") + QDir::toNativeSeparators(target) +
                              QStringLiteral("\" kann nicht gespeichert werden: ");
        EXPECT_TRUE(error.startsWith(named)) << error.toStdString();
        // Something must follow the fixed part of the message, namely the reason. Its wording is
        // not checked, since it depends on the system.
        EXPECT_GT(error.size(), named.size()) << error.toStdString();
    }
    // The catalog is replaced after the model was built, and the next error already uses it. The
    // model must therefore keep reading from this Texts object and not from texts fetched at
    // construction. %1 stands for the file and %2 for the reason.
    w.texts.setCatalog({{QStringLiteral("program.savefailed"),
                         QStringLiteral("The file \"%1\" cannot be saved: %2")}},
                       {});
    QString error;
    EXPECT_FALSE(SaveKez(path("folder.kez"), w.model, 8, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("The file \"") +
                                 QDir::toNativeSeparators(path("folder.kez"))))
        << error.toStdString();
    // The failed saves must not have removed or replaced what stood in their way.
    EXPECT_EQ(read(path("plain")), "not a directory");
    EXPECT_TRUE(QFileInfo(path("folder.kez")).isDir());
}

// Values that differ from a new window's for every field, consistent with range rules
// (range "200µS" leaves "ZK 01" selectable; the 1000 mS list stands at "100mS").
void editEverything(EditorModel& m)
{
    m.setIndex("CB_Messbereich", 9);
    m.setIndex("CB_Messbereich_1S", 3);
    m.setChecked("RB_ZK_01", true);
    m.setChecked("RB_TK_LIN", true);
    m.setChecked("RB_TK_LIN_1S", true);
    m.setValue("SE_TK_LIN", 2.5);
    m.setValue("SE_TK_LIN_1S", 3.5);
    m.setChecked("RB_ST_PTC", true);
    m.setIndex("CB_relias_quelle", 1);
    m.setIndex("CB_opto_quelle_1", 1);
    m.setIndex("CB_opto1_funktion", 1);
    m.setIndex("CB_opto2_funktion", 1);
    // An empty selection is a value of its own here: it is saved as -1 and must load back as -1.
    m.setIndex("CB_opto_quelle_2", -1);
    // Has to follow the ranges and sources and precede the points, because it sets the limits the
    // points are held to. A relay on source 1 ends at 100, for example, and the points below stay
    // at or under 99, so none of them is cut.
    m.ApplyMeasuringRange();
    const std::vector<std::pair<const char*, double>> values = {
        {"FloatSpinEdit_r_min", 30.5},      {"FloatSpinEdit_r_max", 90},
        {"FloatSpinEdit_gr_min", 5},        {"FloatSpinEdit_gr_max", 75.5},
        {"FloatSpinEdit_relais_min", 35.5}, {"FloatSpinEdit_relais_max", 80},
        {"FloatSpinEdit_piezo_min", 60},    {"FloatSpinEdit_piezo_max", 99},
        {"FloatSpinEdit_opto_min_1", 10},   {"FloatSpinEdit_opto_max_1", 90},
        {"FloatSpinEdit_opto_min_2", 50},   {"FloatSpinEdit_opto_max_2", 95.5},
    };
    for (const auto& [name, v] : values)
        m.setValue(name, v);
    // Counts up from panel to panel, 0x102030 to 0x102037, so two colours swapped between sections
    // would show up in the round trip.
    int colour = 0x102030;
    for (const char* panel :
         {"ColorPanelLED1", "ColorPanelLED2", "ColorPanelRelais", "ColorPanelPiezo",
          "ColorPanelAnalog1", "ColorPanelAnalog2", "ColorPanelOpto1", "ColorPanelOpto2"})
        m.setColor(panel, colour++);
    m.setText("edit_relais_verz_ein", "12");
    m.setText("edit_relais_verz_aus", "34");
    m.setText("edit_piezo_verz_ein", "3");
    m.setText("edit_piezo_verz_aus", "255");
    m.setText("edit_opto_verz_ein1", "5");
    m.setText("edit_opto_verz_aus1", "7");
    m.setText("edit_opto_verz_ein2", "17");
    // Not a number on purpose, since opto delays are stored as typed.
    m.setText("edit_opto_verz_aus2", "x");
    m.setChecked("CB_Relais_Invert", true);
    m.setChecked("cbPiezoAktiv", false);
    m.setChecked("cb_piezo_alarm", true);
    m.setChecked("CB_Opto1_Invert", true);
    m.setChecked("CB_Opto2_Invert", true);
    m.setChecked("RB_Opto1_100", true);
    m.setChecked("RB_Opto2_100", true);
    m.setIndex("CB_Analog1Out", 1);
    m.setIndex("CB_Analog2Out", 1);
    // A new window has this source at 1, as the Quelle=1 saved for code 1 shows, so 0 is the value
    // that differs.
    m.setIndex("CB_analog1_quelle", 0);
    m.setIndex("CB_analog2_quelle", 1);
}

TEST_F(KezFileTest, EveryTypeRoundTripsThroughItsFile)
{
    // The relay's pulse function would force its points, so it stays on "Schaltpunkt".
    const QStringList unchangedOnPurpose = {"RELAIS1.Funktion"};
    for (int code : {1, 3, 7, 8, 9, 10, 11}) {
        // Serves twice: its initial snapshot is the reference for the edits, and later it receives
        // the loaded file.
        Window fresh(code);
        Window edited(code);
        editEverything(edited.model);
        const QStringList saved = edited.snapshot();
        const QStringList initial = fresh.snapshot();
        // Must stop the test on a mismatch, because the loop uses one index for both lists.
        ASSERT_EQ(saved.size(), initial.size());
        for (qsizetype i = 0; i < saved.size(); ++i) {
            if (!unchangedOnPurpose.contains(saved[i].section('=', 0, 0))) {
                // Guards the round trip itself. A field left at its initial value would compare
                // equal after loading even if it were never saved. A field newly added to a type
                // fails here until editEverything gives it another value.
                EXPECT_NE(saved[i], initial[i]) << "code " << code << " " << saved[i].toStdString();
            }
        }

        const QString file = path(QStringLiteral("type%1.kez").arg(code));
        QString error;
        ASSERT_TRUE(SaveKez(file, edited.model, code, &error)) << error.toStdString();
        ASSERT_TRUE(LoadKez(file, fresh.model, code, fresh.messages));
        EXPECT_TRUE(fresh.messages.messages.isEmpty());
        EXPECT_EQ(fresh.snapshot().join('\n').toStdString(), saved.join('\n').toStdString())
            << "code " << code;
    }
}

// In these files the cell constant stands before the range. Applying the values in file order
// would judge it by the range the window still shows, so the loader has to apply the range first.
TEST_F(KezFileTest, CellConstantIsJudgedByTheFilesRange)
{
    struct Case
    {
        int windowRange;
        const char* file;
        const char* button;
    };
    const std::vector<Case> cases = {
        // "ZK 01" on "100µS" while the window showed "200mS", where only "ZK 1" is allowed.
        {0, "[Device]\r\nZellenkonstante=1\r\nMessbereich=10\r\n", "RB_ZK_01"},
        // "ZK 001" on "100µS" while the window showed "1.000µS", where "ZK 001" is disabled.
        {7, "[Device]\r\nZellenkonstante=2\r\nMessbereich=10\r\n", "RB_ZK_001"},
        // The file's own range decides: "200mS" allows "ZK 1" only.
        {10, "[Device]\r\nZellenkonstante=2\r\nMessbereich=0\r\n", "RB_ZK_1"},
    };
    for (const Case& c : cases) {
        Window w(1);
        w.model.setIndex("CB_Messbereich", c.windowRange);
        w.model.ApplyMeasuringRange();
        const QString file = write("zk.kez", kez(QLatin1String(c.file)));
        ASSERT_TRUE(LoadKez(file, w.model, 1, w.messages));
        EXPECT_TRUE(w.model.checked(QLatin1String(c.button))) << c.button;
        // Checked alone is not enough: a button can be selected while the range in force disables
        // it.
        EXPECT_TRUE(w.model.enabled(QLatin1String(c.button))) << c.button;
    }
}

// The limits of the switching points depend on the range, the source and the function. These must
// be loaded and applied before the points are set; with stale limits, points would be cut or let
// through wrongly.
TEST_F(KezFileTest, LimitsFollowTheLoadedSourcesAndFunctions)
{
    struct Case
    {
        const char* what;
        int code;
        const char* file;
        std::vector<Expect> expected;
        std::function<void(EditorModel&)> before = {};
    };
    // In the first case both points, 150 and 180, end at 100. In the last one Funktion=1 overrides
    // the file: 50 and 60 become 0 and 200, the delay 9 becomes 0 and the inversion is dropped.
    const std::vector<Case> cases = {
        {"relay points on a temperature source end within 100 °C",
         1,
         "[Device]\r\nMessbereich=0\r\n[RELAIS1]\r\nquelle=1\r\nvon=150\r\nbis=180\r\n",
         {{"RELAIS1.von", "100"}, {"RELAIS1.bis", "100"}}},
        {"conductivity points are not cut by the temperature source the window had",
         1,
         "[Device]\r\nMessbereich=0\r\n[RELAIS1]\r\nquelle=0\r\nvon=150\r\nbis=180\r\n",
         {{"RELAIS1.von", "150"}, {"RELAIS1.bis", "180"}},
         [](EditorModel& m) {
             // Puts the relay on the temperature source and applies its limit of 100 before the
             // load. If that limit still held while the points were set, 150 and 180 would both
             // come out as 100.
             m.setIndex("CB_relias_quelle", 1);
             m.ApplyMeasuringRange();
         }},
        {"opto points likewise",
         3,
         "[Device]\r\nMessbereich=5\r\n[OPTO2]\r\nquelle=0\r\nvon=2500\r\nbis=4500\r\n",
         {{"OPTO2.von", "2500"}, {"OPTO2.bis", "4500"}},
         [](EditorModel& m) {
             // The same preparation for the second opto output, whose points of 2500 and 4500 lie
             // far above a temperature limit.
             m.setIndex("CB_opto_quelle_2", 1);
             m.ApplyMeasuringRange();
         }},
        {"the pulse function forces the relay's points and delays",
         1,
         "[Device]\r\nMessbereich=0\r\n[RELAIS1]\r\nFunktion=1\r\nvon=50\r\nbis=60\r\n"
         "VerzEin=9\r\nInvertiert=1\r\n",
         {{"RELAIS1.von", "0"},
          {"RELAIS1.bis", "200"},
          {"RELAIS1.VerzEin", "0"},
          {"RELAIS1.Invertiert", "0"}}},
    };
    for (const Case& c : cases) {
        Window w(c.code);
        if (c.before)
            c.before(w.model);
        const QString file = write("limits.kez", kez(QLatin1String(c.file)));
        ASSERT_TRUE(LoadKez(file, w.model, c.code, w.messages)) << c.what;
        for (const Expect& e : c.expected)
            EXPECT_EQ(w.text(e.field), QString::fromUtf8(e.text)) << c.what << ": " << e.field;
    }
}

// The extension is appended, never exchanged, and the comparison respects case, so "Anlage.KEZ"
// gets a second one. Just the end of the name counts: ".kez" in a directory name or before ".bak"
// does not, and a trailing dot is kept, which gives "anlage..kez".
TEST(KezExtensionTest, AppendsKezUnlessTheFileNameEndsInIt)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"anlage", "anlage.kez"},
        {"anlage.kez", "anlage.kez"},
        {"anlage.txt", "anlage.txt.kez"},
        {"Anlage.KEZ", "Anlage.KEZ.kez"},
        {"messung.ini", "messung.ini.kez"},
        {"/daten/anlage.kez", "/daten/anlage.kez"},
        {"/daten.kez/anlage", "/daten.kez/anlage.kez"},
        {"/daten/anlage.kez.bak", "/daten/anlage.kez.bak.kez"},
        {"anlage.", "anlage..kez"},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(WithKezExtension(QLatin1String(in)), QLatin1String(out)) << in;
}

} // namespace
