/*
 * Checks how two configurations are compared field by field, shown as text or CSV, and merged. A
 * configuration is described as a map of sections, written to a file in a temporary directory and
 * loaded into an EditorModel; two such models then go to ConfigCompare::compare. Loading comes
 * first because it fills in defaults and clamps values, and the comparison sees only what the
 * model holds afterwards. The rows come back in field table order, so the expected lists have to
 * follow that order too.
 */
#include "config/config_compare.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"

#include <QFile>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Sections = QMap<QString, QMap<QString, QString>>;

/// Code 1 with every switch point given, so that nothing depends on read defaults.
Sections baseFile()
{
    return {
        {"Device", {{"Messbereich", "10"}, {"Zellenkonstante", "0"}}},
        {"LED",
         {{"rot_von", "20"},
          {"rot_bis", "40"},
          {"gruen_von", "5"},
          {"gruen_bis", "10"},
          {"rot_color", "255"}}},
        {"RELAIS1", {{"von", "30"}, {"bis", "35"}}},
        {"PIEZO", {{"Von", "40"}, {"Bis", "45"}}},
    };
}

class ConfigCompareTest : public ::testing::Test
{
  protected:
    QString write(const QString& name, const Sections& sections)
    {
        // loadFile refuses a file with another Type, so the [Prog] head is needed. Sections and
        // keys follow in QMap's sorted order, not in the order baseFile() gives them.
        QString text = QStringLiteral("[Prog]\r\nType=Konfigsoftware\r\nVersion=0.0.0.7\r\n");
        for (auto s = sections.cbegin(); s != sections.cend(); ++s) {
            text += QStringLiteral("[%1]\r\n").arg(s.key());
            for (auto k = s->cbegin(); k != s->cend(); ++k)
                text += k.key() + QLatin1Char('=') + k.value() + QStringLiteral("\r\n");
        }
        const QString path = m_dir.filePath(name);
        // WriteOnly truncates, so the cases of one test can reuse a name such as a.kez. The local
        // QFile flushes and closes on return, so the text is on disk before the caller loads the
        // path.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        return path;
    }

    /// Loads a file into `model` for code 1; fails the test when it cannot.
    void load(EditorModel& model, const QString& path, int code = 1)
    {
        QString error;
        // ASSERT_TRUE needs a void function, and on failure it leaves only this helper: the
        // calling test goes on.
        ASSERT_TRUE(ConfigCompare::loadFile(model, path, code, m_messages, &error))
            << error.toStdString();
    }

    QTemporaryDir m_dir;
    RecordingUserMessages m_messages;
    Texts m_texts;
};

// Keeps the order of the rows. Callers compare the result as a list, so a right set of names in
// another order still fails.
QStringList differing(const std::vector<FieldComparison>& rows)
{
    QStringList names;
    for (const FieldComparison& r : rows)
        if (r.differs)
            names << QString::fromLatin1(r.field->name);
    return names;
}

// The result refers into `rows`, which has to outlive it. For an unknown name the test is marked
// failed and the first row stands in, so `rows` must not be empty.
const FieldComparison& rowOf(const std::vector<FieldComparison>& rows, const char* name)
{
    for (const FieldComparison& r : rows)
        if (QLatin1String(r.field->name) == QLatin1String(name))
            return r;
    ADD_FAILURE() << name;
    return rows.front();
}

} // namespace

TEST_F(ConfigCompareTest, PairsOfFilesCompareAsTheLoadedValues)
{
    struct Case
    {
        const char* what;
        Sections a;
        Sections b;
        QStringList differs;
    };
    // Each call starts from a fresh baseFile(). QMap's operator[] inserts a missing key, so this
    // replaces a value such as LED.rot_bis and also adds one the base leaves out, such as
    // RELAIS1.VerzEin.
    const auto with = [](const char* section, const char* key, const char* value) {
        Sections s = baseFile();
        s[QLatin1String(section)][QLatin1String(key)] = QLatin1String(value);
        return s;
    };
    // Range 10 is 100 µS, so the points 6000 and 100 both load as 100 and count as equal. Range 1
    // is 100 mS and range 8 is 500 µS: there a point of 20 means 20 mS against 20 µS, so the
    // switch points differ although their figures match.
    const std::vector<Case> cases = {
        {"the same file", baseFile(), baseFile(), {}},
        {"a point beyond the range's full scale is clamped to it",
         with("LED", "rot_bis", "6000"),
         with("LED", "rot_bis", "100"),
         {}},
        {"a delay that is not a number reads as its default",
         with("RELAIS1", "VerzEin", "x"),
         with("RELAIS1", "VerzEin", "0"),
         {}},
        {"only a colour", with("LED", "rot_color", "65280"), baseFile(), {"LED.rot_color"}},
        {"one point", with("LED", "gruen_von", "6"), baseFile(), {"LED.gruen_von"}},
        {"the same figures in another unit",
         with("Device", "Messbereich", "1"),
         with("Device", "Messbereich", "8"),
         {"Device.Messbereich", "LED.rot_von", "LED.rot_bis", "LED.gruen_von", "LED.gruen_bis",
          "RELAIS1.von", "RELAIS1.bis", "PIEZO.Von", "PIEZO.Bis"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditorModel a(m_texts);
        EditorModel b(m_texts);
        load(a, write(QStringLiteral("a.kez"), c.a));
        load(b, write(QStringLiteral("b.kez"), c.b));
        const std::vector<FieldComparison> rows = ConfigCompare::compare(a, b, 1, m_texts);
        EXPECT_EQ(differing(rows), c.differs);
        EXPECT_EQ(ConfigCompare::allEqual(rows), c.differs.isEmpty());
    }
}

TEST_F(ConfigCompareTest, RowsShowDisplayUnitsAndWhatIsSent)
{
    EditorModel a(m_texts);
    EditorModel b(m_texts);
    Sections other = baseFile();
    // Range 1 is 100 mS, so the points keep their figures and change only their unit. Colours hold
    // red in the lowest byte: 255 is 0x0000FF and shows as #FF0000, 65280 is 0x00FF00 and shows as
    // #00FF00.
    other["Device"]["Messbereich"] = "1";
    other["LED"]["rot_color"] = "65280";
    other["RELAIS1"]["VerzEin"] = "7";
    load(a, write(QStringLiteral("a.kez"), baseFile()));
    load(b, write(QStringLiteral("b.kez"), other));
    const std::vector<FieldComparison> rows = ConfigCompare::compare(a, b, 1, m_texts);

    const FieldComparison& range = rowOf(rows, "Device.Messbereich");
    EXPECT_EQ(range.caption, QStringLiteral("Einstellungen: Messbereich"));
    EXPECT_EQ(range.valueA, QString::fromUtf8("100µS"));
    EXPECT_EQ(range.valueB, QStringLiteral("100mS"));
    const FieldComparison& point = rowOf(rows, "LED.rot_von");
    EXPECT_EQ(point.valueA, QStringLiteral("20,0"));
    EXPECT_EQ(point.unitA, QString::fromUtf8("µS"));
    EXPECT_EQ(point.unitB, QStringLiteral("mS"));
    EXPECT_TRUE(point.sent);
    const FieldComparison& colour = rowOf(rows, "LED.rot_color");
    EXPECT_EQ(colour.valueA, QStringLiteral("#FF0000"));
    EXPECT_EQ(colour.valueB, QStringLiteral("#00FF00"));
    EXPECT_FALSE(colour.sent);
    const FieldComparison& delay = rowOf(rows, "RELAIS1.VerzEin");
    EXPECT_EQ(delay.caption, QString::fromUtf8("Relais: Einschaltverzögerung"));
    EXPECT_EQ(delay.unitB, QStringLiteral("s"));

    // PIEZO.Aktiv stands in neither file, so both sides hold the same read default and the line
    // takes the "=" form. The delay line names its unit once, after the second value, while the
    // point needs one on each side.
    std::vector<FieldComparison> shown = {point, colour, delay, rowOf(rows, "PIEZO.Aktiv")};
    EXPECT_EQ(ConfigCompare::textLines(shown),
              (QStringList{QString::fromUtf8("LED.rot_von: 20,0 µS → 20,0 mS"),
                           QString::fromUtf8("LED.rot_color: #FF0000 → #00FF00 [file only]"),
                           QString::fromUtf8("RELAIS1.VerzEin: 0 → 7 s"),
                           QStringLiteral("PIEZO.Aktiv: ja = ja")}));
    // Semicolons separate the columns, so the decimal comma in 20,0 needs no quotes but the file
    // name a;1.kez does. SkipEmptyParts drops an empty piece after a final line break, leaving the
    // header and four rows.
    const QStringList csv =
        ConfigCompare::csv(shown, QStringLiteral("a;1.kez"), QStringLiteral("b.kez"))
            .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(csv.size(), 5);
    EXPECT_EQ(csv.at(0), QStringLiteral("field;caption;\"a;1.kez\";unit;b.kez;unit;sent;differs"));
    EXPECT_EQ(csv.at(1), QString::fromUtf8("LED.rot_von;LEDs: rot von;20,0;µS;20,0;mS;1;1"));
    EXPECT_EQ(csv.at(2), QStringLiteral("LED.rot_color;LEDs: rot Farbe;#FF0000;;#00FF00;;0;1"));
}

TEST_F(ConfigCompareTest, EveryTypeComparesItsWholeFieldTableOnItsOwnPages)
{
    for (const DeviceType& type : DeviceCatalog::all()) {
        SCOPED_TRACE(type.code);
        EditorModel a(m_texts);
        EditorModel b(m_texts);
        ConfigCompare::prepareModel(a, type.code);
        ConfigCompare::prepareModel(b, type.code);
        const std::vector<FieldComparison> rows = ConfigCompare::compare(a, b, type.code, m_texts);
        const std::vector<const KonfigField*> fields = TKonfig::FieldsOfType(type.code);
        // Has to stop the test on failure, because the loop below uses one index for both vectors.
        ASSERT_EQ(rows.size(), fields.size());
        // A set swallows duplicates, so its size matches the row count only if no two fields of
        // the type share a caption.
        QSet<QString> captions;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(fields[i]->name);
            EXPECT_EQ(rows[i].field, fields[i]);
            EXPECT_FALSE(rows[i].differs);
            EXPECT_FALSE(rows[i].valueA.isEmpty());
            captions.insert(rows[i].caption);
        }
        EXPECT_EQ(captions.size(), static_cast<qsizetype>(rows.size())) << "captions repeat";
        // A new window against a file of read defaults: the switch points and more differ.
        EditorModel file(m_texts);
        load(file, write(QStringLiteral("empty.kez"), {}), type.code);
        EXPECT_FALSE(ConfigCompare::allEqual(ConfigCompare::compare(a, file, type.code, m_texts)));
    }
}

TEST_F(ConfigCompareTest, AnUnreadableSideIsAnError)
{
    EditorModel model(m_texts);
    QString error;
    EXPECT_FALSE(ConfigCompare::loadFile(model, m_dir.filePath(QStringLiteral("none.kez")), 1,
                                         m_messages, &error));
    EXPECT_TRUE(error.contains(QLatin1String("none.kez")));
    QFile foreign(m_dir.filePath(QStringLiteral("foreign.kez")));
    ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
    foreign.write("[Prog]\r\nType=Other\r\n");
    // Closing flushes the text. Without it the refusal could come from an empty file instead of
    // from the wrong Type.
    foreign.close();
    EXPECT_FALSE(ConfigCompare::loadFile(model, foreign.fileName(), 1, m_messages, &error));
}

TEST_F(ConfigCompareTest, TakeOverChangesOnlyTheChosenFieldsAndMarksModified)
{
    EditorModel working(m_texts);
    EditorModel file(m_texts);
    load(working, write(QStringLiteral("a.kez"), baseFile()));
    Sections other = baseFile();
    other["Device"]["Messbereich"] = "8"; // 500 µS: room for a higher point
    other["LED"]["rot_bis"] = "300";
    other["LED"]["gruen_von"] = "7";
    other["LED"]["rot_color"] = "65280";
    load(file, write(QStringLiteral("b.kez"), other));
    // Loading leaves the model unmodified, so the flag checked further down comes from takeOver().
    ASSERT_FALSE(working.isModified());

    ConfigCompare::takeOver(working, file,
                            {TKonfig::find(QStringLiteral("Device.Messbereich")),
                             TKonfig::find(QStringLiteral("LED.rot_bis")),
                             TKonfig::find(QStringLiteral("LED.rot_color"))},
                            1);
    EXPECT_TRUE(working.isModified());
    // The point is taken after the range, so it is not clamped to the old full scale.
    EXPECT_EQ(differing(ConfigCompare::compare(working, file, 1, m_texts)),
              QStringList{QStringLiteral("LED.gruen_von")});
}
