/*
 * Holds the TKonfig field table against the EditorModel it describes and against the file layout
 * of the device codes. The first tests check that ids, names, controls and initial values agree.
 * The next ones fix which fields a code has and in what order they are written and loaded, two
 * orders that differ. The rest covers the text side: decimals, integers and delays, and then whole
 * values sent through applyValueText into a model and read back with valueText.
 */
#include "config/konfig_fields.h"

#include "base/texts.h"
#include "model/editor_model.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Lists the record names, which identify a field but may differ in case from the key in the file.
QStringList names(const std::vector<const KonfigField*>& fields)
{
    QStringList list;
    for (const KonfigField* f : fields)
        list << QString::fromLatin1(f->name);
    return list;
}

// Builds section and key as the file spells them. The difference matters: the record
// RELAIS1.Quelle is written as RELAIS1.quelle, so names() would hide a changed spelling.
QStringList writtenKeys(int code)
{
    QStringList list;
    for (const KonfigField* f : TKonfig::FieldsOfType(code))
        list << TKonfig::sectionName(f->section) + QLatin1Char('.') + QLatin1String(f->key);
    return list;
}

TEST(KonfigFieldsTest, TableIsConsistentWithTheWindowModel)
{
    Texts texts;
    EditorModel model(texts);
    QSet<QString> seen;
    int position = 0;
    for (const KonfigField& f : TKonfig::all()) {
        const QString name = QString::fromLatin1(f.name);
        // The id doubles as the position in the table, so a row inserted in one place and not in
        // the enumeration shifts every later id and fails here.
        EXPECT_EQ(static_cast<int>(f.id), position++) << f.name;
        // Compared in lower case because find() ignores case: two names that differ only in case
        // would make its answer ambiguous.
        EXPECT_FALSE(seen.contains(name.toLower())) << f.name;
        seen.insert(name.toLower());
        // Addresses are compared, so both lookups must return the table's own entry and not an
        // equal copy.
        EXPECT_EQ(&TKonfig::field(f.id), &f);
        EXPECT_EQ(TKonfig::find(name.toUpper()), &f);
        // The record name is the section and the key, whatever case the file writes.
        EXPECT_EQ(name.compare(TKonfig::sectionName(f.section) + "." + f.key, Qt::CaseInsensitive),
                  0)
            << f.name;
        // Fields use just some of these slots and leave the others null. A name that is set must
        // exist in the model, or a typing error in the table would surface only when the field is
        // loaded or saved.
        for (const char* control :
             {f.control, f.control1S, f.falseControl, f.radios[0], f.radios[1], f.radios[2]}) {
            if (control) {
                EXPECT_TRUE(model.has(QString::fromLatin1(control))) << f.name << " " << control;
            }
        }
    }
    // An unknown name gives a null pointer, which callers must check before use.
    EXPECT_EQ(TKonfig::find("LED.blau"), nullptr);
}

// A new window holds the column "Initial" of the record; the table and the model say so alike.
TEST(KonfigFieldsTest, FreshWindowHoldsTheInitialValues)
{
    // Codes 7 and 10 bring in the 1000 mS variant of the controls, code 3 the OPTO sections and
    // code 1 the relay and the piezo.
    for (int code : {8, 7, 3, 1, 10}) {
        Texts texts;
        EditorModel model(texts);
        model.setDeviceType(code);
        for (const KonfigField* f : TKonfig::loadOrder(code)) {
            // The initial value depends on the code as well as the field; Messbereich starts at 10
            // for code 1 and at 1 for code 11.
            const double initial = TKonfig::initialOf(*f, code);
            QString expected;
            // Delays are kept as text, so their start value comes from readDefaultText and not
            // from the number.
            if (f->kind == FieldKind::SecondsText)
                expected = QString::fromLatin1(f->readDefaultText);
            else if (f->kind == FieldKind::Point || f->kind == FieldKind::Coefficient)
                expected = TKonfig::formatDecimal(initial);
            else
                expected = QString::number(static_cast<int>(initial));
            EXPECT_EQ(TKonfig::valueText(model, *f, code), expected)
                << "code " << code << " " << f->name;
        }
    }
}

TEST(KonfigFieldsTest, FieldSetsFollowTheCatalogue)
{
    struct Case
    {
        int code;
        std::vector<const char*> present;
        std::vector<const char*> absent;
        // Written as a sum of section sizes. Code 1 has 5 Device, 6 LED, 8 RELAIS1, 7 PIEZO and 3
        // ANALOG1 fields, 29 in all; the total catches an extra field that neither name list
        // mentions.
        std::size_t count;
    };
    // Codes 7, 10 and 11 lack the cell constant, which leaves 4 Device fields instead of 5. Code 5
    // has no fields at all, and asking for them yields an empty set rather than a failure.
    const std::vector<Case> cases = {
        {1,
         {"Device.Zellenkonstante", "RELAIS1.Quelle", "PIEZO.color", "ANALOG1.Scale"},
         {"ANALOG2.Scale", "Temp.PTC", "OPTO1.von"},
         5 + 6 + 8 + 7 + 3},
        {11, {"Device.Messbereich", "RELAIS1.bis"}, {"Device.Zellenkonstante"}, 4 + 6 + 8 + 7 + 3},
        {8, {"LED.gruen_bis", "ANALOG2.color"}, {"RELAIS1.von", "Temp.NTC"}, 5 + 6 + 3 + 3},
        {7, {"Device.Messbereich"}, {"Device.Zellenkonstante"}, 4 + 6 + 3 + 3},
        {3,
         {"OPTO1.Out1k", "OPTO2.color", "Device.Zellenkonstante"},
         {"Temp.PTC", "LED.rot_von"},
         5 + 9 + 9},
        {9, {"Temp.PTC", "ANALOG2.color"}, {"LED.rot_von", "OPTO1.von"}, 5 + 2 + 3 + 3},
        {10, {"Temp.NTC"}, {"Device.Zellenkonstante"}, 4 + 2 + 3 + 3},
        {5, {}, {"Device.Messbereich"}, 0},
    };
    for (const Case& c : cases) {
        const QStringList set = names(TKonfig::FieldsOfType(c.code));
        EXPECT_EQ(static_cast<std::size_t>(set.size()), c.count) << "code " << c.code;
        for (const char* name : c.present)
            EXPECT_TRUE(set.contains(QLatin1String(name))) << "code " << c.code << " " << name;
        for (const char* name : c.absent)
            EXPECT_FALSE(set.contains(QLatin1String(name))) << "code " << c.code << " " << name;
    }
}

TEST(KonfigFieldsTest, WriteOrderOfTheFile)
{
    // The order is part of the file format as tested here, so moving a row in the table can break
    // this list even when the set of fields stays the same.
    const QStringList code1 = {"Device.Zellenkonstante",
                               "Device.Messbereich",
                               "Device.TK_Nat",
                               "Device.TK_Lin",
                               "Device.LinWert",
                               "LED.rot_von",
                               "LED.rot_bis",
                               "LED.rot_color",
                               "LED.gruen_von",
                               "LED.gruen_bis",
                               "LED.gruen_color",
                               "RELAIS1.quelle",
                               "RELAIS1.Funktion",
                               "RELAIS1.von",
                               "RELAIS1.bis",
                               "RELAIS1.VerzEin",
                               "RELAIS1.VerzAus",
                               "RELAIS1.Invertiert",
                               "RELAIS1.color",
                               "PIEZO.Aktiv",
                               "PIEZO.Von",
                               "PIEZO.Bis",
                               "PIEZO.VerzEin",
                               "PIEZO.VerzAus",
                               "PIEZO.Alarmfunktion",
                               "PIEZO.color",
                               "ANALOG1.Quelle",
                               "ANALOG1.Scale",
                               "ANALOG1.color"};
    EXPECT_EQ(writtenKeys(1), code1);
    QStringList code11 = code1;
    // Code 11 writes the same file as code 1 minus its first entry, the cell constant.
    code11.removeFirst();
    EXPECT_EQ(writtenKeys(11), code11);

    // Out1k is what makes an OPTO section nine keys long where RELAIS1 has eight.
    const QStringList opto = {"quelle",  "Funktion",   "von",   "bis",  "VerzEin",
                              "VerzAus", "Invertiert", "Out1k", "color"};
    QStringList code3 = {"Device.Zellenkonstante", "Device.Messbereich", "Device.TK_Nat",
                         "Device.TK_Lin", "Device.LinWert"};
    for (const char* section : {"OPTO1.", "OPTO2."})
        for (const QString& key : opto)
            code3 << section + key;
    EXPECT_EQ(writtenKeys(3), code3);
    EXPECT_TRUE(TKonfig::writesDeviceVersion(3));
    EXPECT_FALSE(TKonfig::writesDeviceVersion(1));

    EXPECT_EQ(writtenKeys(10),
              QStringList({"Device.Messbereich", "Device.TK_Nat", "Device.TK_Lin", "Device.LinWert",
                           "Temp.PTC", "Temp.NTC", "ANALOG1.Quelle", "ANALOG1.Scale",
                           "ANALOG1.color", "ANALOG2.Quelle", "ANALOG2.Scale", "ANALOG2.color"}));
}

TEST(KonfigFieldsTest, LoadOrderOfTheFile)
{
    // Loading does not follow the write order: the range comes before the cell constant, LinWert
    // before the two TK switches, and Scale before Quelle.
    EXPECT_EQ(names(TKonfig::loadOrder(9)),
              QStringList({"Device.Messbereich", "Device.Zellenkonstante", "Device.LinWert",
                           "Device.TK_Nat", "Device.TK_Lin", "Temp.PTC", "Temp.NTC",
                           "ANALOG1.Scale", "ANALOG1.Quelle", "ANALOG1.color", "ANALOG2.Scale",
                           "ANALOG2.Quelle", "ANALOG2.color"}));
    // Code 3 reads Temp although it never writes it; 1000 mS types have no cell constant.
    const QStringList code3 = names(TKonfig::loadOrder(3));
    // Asserted, not expected, because the checks below take entries from this list by position.
    ASSERT_EQ(code3.size(), 5 + 2 + 9 + 9);
    // Positions 0 to 4 are the Device fields, so the two Temp fields sit at 5 and 6 and the first
    // OPTO1 field follows at 7.
    EXPECT_EQ(code3.mid(5, 3), QStringList({"Temp.PTC", "Temp.NTC", "OPTO1.Quelle"}));
    EXPECT_EQ(code3.last(), "OPTO2.color");
    const QStringList code11 = names(TKonfig::loadOrder(11));
    EXPECT_EQ(code11.first(), "Device.Messbereich");
    EXPECT_FALSE(code11.contains("Device.Zellenkonstante"));
    // The six LED fields must lie directly between the Device fields and RELAIS1, with nothing in
    // between.
    EXPECT_EQ(code11.indexOf("LED.rot_von") + 6, code11.indexOf("RELAIS1.Quelle"));
    EXPECT_TRUE(TKonfig::loadOrder(4).empty());
}

TEST(KonfigFieldsTest, ControlsOfTheVariants)
{
    // One record serves both kinds of window. The code decides which control holds the value, so
    // code that names a control directly would address the wrong one on 1000 mS types.
    const KonfigField& range = TKonfig::field(FieldId::Messbereich);
    EXPECT_EQ(TKonfig::controlOf(range, 8), "CB_Messbereich");
    EXPECT_EQ(TKonfig::controlOf(range, 10), "CB_Messbereich_1S");
    EXPECT_EQ(TKonfig::initialOf(range, 1), 10);
    EXPECT_EQ(TKonfig::initialOf(range, 11), 1);
    EXPECT_EQ(TKonfig::controlOf(TKonfig::field(FieldId::LinWert), 7), "SE_TK_LIN_1S");
    EXPECT_EQ(TKonfig::controlOf(TKonfig::field(FieldId::TK_Nat), 3), "RB_TK_NAT");
    EXPECT_EQ(TKonfig::controlOf(TKonfig::field(FieldId::LED_rot_von), 7), "FloatSpinEdit_r_min");
}

TEST(KonfigFieldsTest, DecimalsAreWrittenInTheGeneralForm)
{
    // Up to 15 significant digits are written, with a decimal comma and no trailing zeros.
    // 99.99999999999999 has 16 digits and therefore rounds to 100. The exponent form starts at
    // 1e15 and for very small values: 0.00001 is still written out, while 0.0000015 becomes
    // 1,5E-6.
    const std::vector<std::pair<double, const char*>> cases = {
        {0, "0"},
        {160, "160"},
        {12.5, "12,5"},
        {50.5, "50,5"},
        {0.1, "0,1"},
        {5000, "5000"},
        {1234567.25, "1234567,25"},
        {1.0 / 3.0, "0,333333333333333"},
        {2.0 / 3.0, "0,666666666666667"},
        {-2.5, "-2,5"},
        {0.00001, "0,00001"},
        {0.0000015, "1,5E-6"},
        {1e15, "1E15"},
        {123456789012345.0, "123456789012345"},
        {99.99999999999999, "100"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(TKonfig::formatDecimal(value), QLatin1String(text)) << value;
}

TEST(KonfigFieldsTest, DecimalsAreReadWithCommaOnly)
{
    // A point is refused both as decimal sign and as thousands separator, so 1.000 can be taken
    // neither for one nor for a thousand. Words such as inf and nan, which common number parsers
    // accept, must fail too.
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"12,5", 12.5},          {"160", 160.0},          {"-3", -3.0},
        {"1,5E2", 150.0},        {"1,5e-1", 0.15},        {"12.5", std::nullopt},
        {"1.000", std::nullopt}, {"1,2,3", std::nullopt}, {"abc", std::nullopt},
        {"", std::nullopt},      {"inf", std::nullopt},   {"nan", std::nullopt},
        {"12,5x", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(TKonfig::parseDecimal(QLatin1String(text)), expected) << text;
    // Everything written reads back exactly.
    for (double v : {0.1, 12.5, 1.0 / 3.0, 4999.9, 0.0000015})
        EXPECT_NEAR(*TKonfig::parseDecimal(TKonfig::formatDecimal(v)), v, std::abs(v) * 1e-14);
}

TEST(KonfigFieldsTest, IntegersAndDelays)
{
    // 2147483647 is the largest int; one more has to fail instead of wrapping to a negative
    // number.
    const std::vector<std::pair<const char*, std::optional<int>>> integers = {
        {"7", 7},
        {"-1", -1},
        {"0", 0},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"1,0", std::nullopt},
        {"1.0", std::nullopt},
        {"", std::nullopt},
        {"x1", std::nullopt},
        {"0x10", std::nullopt},
    };
    for (const auto& [text, expected] : integers)
        EXPECT_EQ(TKonfig::parseInteger(QLatin1String(text)), expected) << text;

    struct DelayCase
    {
        const char* text;
        std::optional<int> seconds;
        const char* error;
    };
    // Text that is no integer and an integer outside 0 to 255 give different messages, each
    // quoting the input. For 256 the number itself parses, so the range message applies.
    const std::vector<DelayCase> delays = {
        {"0", 0, ""},
        {"255", 255, ""},
        {"abc", std::nullopt, "\"abc\" ist keine gültige ganze Zahl"},
        {"", std::nullopt, "\"\" ist keine gültige ganze Zahl"},
        {"2,5", std::nullopt, "\"2,5\" ist keine gültige ganze Zahl"},
        {"256", std::nullopt, "\"256\" ist keine Verzögerung von 0 bis 255 Sekunden"},
        {"-1", std::nullopt, "\"-1\" ist keine Verzögerung von 0 bis 255 Sekunden"},
    };
    for (const DelayCase& c : delays) {
        // Declared inside the loop so that a message from one row cannot pass for that of the
        // next; a successful parse has to leave it empty.
        QString error;
        EXPECT_EQ(TKonfig::parseDelay(QLatin1String(c.text), &error), c.seconds) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
    }
}

TEST(KonfigFieldsTest, AppliedValuesFollowTheLoaderRules)
{
    struct Case
    {
        FieldId id;
        int code;
        // nullopt stands for a key missing from the file, which is not the same as an empty text:
        // OPTO1_VerzAus becomes 0 when missing but stays empty when the file holds an empty value.
        std::optional<QString> text;
        const char* expected;
    };
    // Bad input is handled by kind. List positions out of range fall back, as 3 does to 0 for the
    // cell constant, while ANALOG1_Scale also accepts -1. Number fields are clamped, so 9 becomes
    // 6 for LinWert and 6000 becomes 5000 for rot_von. For TK_Nat the text 1x counts as on and yes
    // as off. A delay that is no number turns into 0 for PIEZO but is kept word for word for
    // OPTO1.
    const std::vector<Case> cases = {
        {FieldId::Zellenkonstante, 1, QStringLiteral("2"), "2"},
        {FieldId::Zellenkonstante, 1, QStringLiteral("3"), "0"},
        {FieldId::Zellenkonstante, 1, QStringLiteral("-1"), "0"},
        {FieldId::Messbereich, 7, QStringLiteral("6"), "6"},
        {FieldId::Messbereich, 7, QStringLiteral("7"), "1"},
        {FieldId::Messbereich, 8, std::nullopt, "0"},
        {FieldId::ANALOG1_Scale, 8, QStringLiteral("-1"), "-1"},
        {FieldId::ANALOG1_Scale, 8, QStringLiteral("-2"), "0"},
        {FieldId::RELAIS1_Funktion, 1, QStringLiteral("-1"), "0"},
        {FieldId::TK_Nat, 8, QStringLiteral("1x"), "1"},
        {FieldId::TK_Nat, 8, QStringLiteral("yes"), "0"},
        {FieldId::TK_Nat, 8, QStringLiteral(""), "1"},
        {FieldId::PIEZO_Aktiv, 1, QStringLiteral("0"), "0"},
        {FieldId::LinWert, 8, QStringLiteral("9"), "6"},
        {FieldId::LinWert, 8, QStringLiteral("2,25"), "2,25"},
        {FieldId::LED_rot_von, 8, QStringLiteral("-5"), "0"},
        {FieldId::LED_rot_von, 8, QStringLiteral("6000"), "5000"},
        {FieldId::PIEZO_VerzEin, 1, QStringLiteral("12"), "12"},
        {FieldId::PIEZO_VerzEin, 1, QStringLiteral("zwölf"), "0"},
        {FieldId::OPTO1_VerzEin, 3, QStringLiteral("zwölf"), "zwölf"},
        {FieldId::OPTO1_VerzAus, 3, QStringLiteral(""), ""},
        {FieldId::OPTO1_VerzAus, 3, std::nullopt, "0"},
        {FieldId::ANALOG2_color, 8, QStringLiteral("12,5"), "65535"},
        {FieldId::ANALOG2_color, 8, QStringLiteral("-7"), "-7"},
        {FieldId::OPTO2_color, 3, std::nullopt, "1704162"},
    };
    for (const Case& c : cases) {
        // A new model for each row, so that a value left by an earlier row cannot make a later one
        // pass.
        Texts texts;
        EditorModel model(texts);
        const KonfigField& f = TKonfig::field(c.id);
        // Nothing is returned here: the loader rule shows only in what the model holds afterwards,
        // which valueText reads back.
        TKonfig::applyValueText(model, f, c.code, c.text);
        EXPECT_EQ(TKonfig::valueText(model, f, c.code), QString::fromUtf8(c.expected))
            << f.name << " <- " << c.text.value_or("(missing)").toStdString();
    }
}

TEST(KonfigFieldsTest, OneKilohertzFalseSelectsTheHundredHertzButton)
{
    Texts texts;
    EditorModel model(texts);
    const KonfigField& f = TKonfig::field(FieldId::OPTO2_Out1k);
    // Two radio buttons share this one field. Applying 0 has to check the other button as well as
    // clear the first, or the pair would be left with no choice made.
    TKonfig::applyValueText(model, f, 3, QStringLiteral("0"));
    EXPECT_FALSE(model.checked("RB_Opto2_1k"));
    EXPECT_TRUE(model.checked("RB_Opto2_100"));
    // Going back to 1 on the same model shows that the switch works in both directions and not
    // just from the start state.
    TKonfig::applyValueText(model, f, 3, QStringLiteral("1"));
    EXPECT_TRUE(model.checked("RB_Opto2_1k"));
    EXPECT_FALSE(model.checked("RB_Opto2_100"));
}

} // namespace
