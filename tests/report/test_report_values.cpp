/*
 * Checks the two halves of printing a report: choosing the template file and answering the
 * variables in it. ReportTemplatePath picks a file by device type and language and leaves a
 * four-line trace in the intro log, and TemplateSavePath decides where an edited template goes.
 * Report1GetValue turns a variable name into text from the current EditorModel and Texts. The
 * value tests go through Window, which prepares a model for one device type and asks for values
 * with a fixed date.
 */
#include "base/logs.h"
#include "base/texts.h"
#include "base/version.h"
#include "model/editor_model.h"
#include "report/report_values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// A configuration window laid out for a device type, as after Start.
struct Window
{
    // Must come before model, which is built from it.
    Texts texts;
    EditorModel model{texts};

    // Leaves the model with its default settings for the type. Tests that later change a measuring
    // range or a relay or coupler source call ApplyMeasuringRange again before reading values.
    explicit Window(int code)
    {
        model.setDeviceType(code);
        model.ShowDeviceTabs();
        model.ApplyMeasuringRange();
    }

    // The date is passed in and fixed, so the variable Datum prints 05.03.2024 whatever the day of
    // the test run.
    QString value(const QString& name) const
    {
        return Report1GetValue(name, model, texts, QDate(2024, 3, 5));
    }
};

TEST(ReportTemplatePath, ChoosesByTypeAndLanguageAndTraces)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString reports = program.path() + QStringLiteral("/reports/");
    ASSERT_TRUE(QDir().mkpath(reports));
    // Empty files are enough, because only their existence decides the choice. There is no
    // default.lrf among them.
    for (const char* file : {"wox_lf_2i_en.lrf", "wox_lf_led_de.lrf", "vkt_lf_led_de.lrf"}) {
        QFile f(reports + QString::fromLatin1(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    struct Case
    {
        int type;
        QString caption;
        QString code;
        QString tried; ///< file named in the "All:" line
        QString used;  ///< file returned
    };
    // The language is the first two letters of the caption in lower case, so "En - English" gives
    // "en"; an empty caption gives "de". Types 9 and 10 share one template name. Type 4 has no
    // name of its own and tries "errorde.lrf". Where the tried file is missing, default.lrf is
    // returned even though it does not exist here either.
    const QList<Case> cases = {
        {9, QStringLiteral("En - English"), "en", "wox_lf_2i_en.lrf", "wox_lf_2i_en.lrf"},
        {10, QStringLiteral("en - English"), "en", "wox_lf_2i_en.lrf", "wox_lf_2i_en.lrf"},
        {11, QStringLiteral("de - German"), "de", "wox_lf_led_de.lrf", "wox_lf_led_de.lrf"},
        {1, QString(), "de", "vkt_lf_led_de.lrf", "vkt_lf_led_de.lrf"},
        {4, QStringLiteral("de - German"), "de", "errorde.lrf", "default.lrf"},
        {1, QStringLiteral("fr - French"), "fr", "vkt_lf_led_fr.lrf", "default.lrf"},
        {8, QStringLiteral("DE - German"), "de", "vkt_lf_2i_de.lrf", "default.lrf"},
    };
    // The folder is the same with or without a closing separator.
    for (const QString& dir : {program.path(), program.path() + QLatin1Char('/')}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.type);
            SCOPED_TRACE(c.caption.toStdString());
            Logs logs;
            // Has to be gone afterwards: the trace replaces what the log held instead of adding to
            // it.
            logs.append(LogList::IntroMemoLog, QStringLiteral("older line"));
            const QString path = ReportTemplatePath(c.type, c.caption, dir, logs);
            EXPECT_EQ(path, reports + c.used);
            // "All:" names the file looked for and "Alles:" the one returned. They differ whenever
            // the default steps in: for type 1 in French, vkt_lf_led_fr.lrf and default.lrf.
            const QStringList expected = {
                QStringLiteral("SP:") + c.code,
                QStringLiteral("DIR:") + reports,
                QStringLiteral("All:") + reports + c.tried,
                QStringLiteral("Alles:") + reports + c.used,
            };
            EXPECT_EQ(logs.lines(LogList::IntroMemoLog), expected);
        }
    }
}

TEST(ReportTemplatePath, OwnFolderFirstAndTheLanguagesTemplateBeforeAnyDefault)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    // Unlike the test above, this one passes the reports folders themselves, in order of
    // preference, and not the program folder. The folder "missing" is never created.
    const QString own = root.filePath(QStringLiteral("own/reports/"));
    const QString shipped = root.filePath(QStringLiteral("shipped/reports/"));
    const QString missing = root.filePath(QStringLiteral("nowhere/reports/"));
    struct File
    {
        QString dir;
        const char* name;
    };
    // Both folders hold the German file and a default, and only the shipped one has the English
    // file. That makes the order of folders and the order of file names distinguishable.
    for (const File& f : {File{own, "vkt_lf_led_de.lrf"}, File{own, "default.lrf"},
                          File{shipped, "vkt_lf_led_de.lrf"}, File{shipped, "vkt_lf_led_en.lrf"},
                          File{shipped, "default.lrf"}}) {
        ASSERT_TRUE(QDir().mkpath(f.dir));
        QFile file(f.dir + QString::fromLatin1(f.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    struct Case
    {
        QStringList folders;
        int type;
        const char* caption;
        QString used;
    };
    // The language's file is searched in all folders before a default is considered. The folder
    // "own/" in the fifth case exists only as the parent of own/reports/ and holds no template
    // itself, so the path returned there names a file that does not exist.
    const QList<Case> cases = {
        // The technician's edited template is the one printed.
        {{own, shipped}, 1, "de - German", own + "vkt_lf_led_de.lrf"},
        // A shipped template of the language beats the own default.
        {{own, shipped}, 1, "en - English", shipped + "vkt_lf_led_en.lrf"},
        // No template of the language anywhere: the first default.
        {{own, shipped}, 9, "de - German", own + "default.lrf"},
        {{missing, shipped}, 9, "de - German", shipped + "default.lrf"},
        // Nothing anywhere: the default of the first folder that exists, for the message.
        {{missing, root.filePath(QStringLiteral("own/"))},
         1,
         "de - German",
         root.filePath(QStringLiteral("own/default.lrf"))},
        {{missing}, 1, "de - German", missing + "default.lrf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.used.toStdString());
        Logs logs;
        const QString path =
            ReportTemplatePath(c.type, QString::fromLatin1(c.caption), c.folders, logs);
        EXPECT_EQ(path, c.used);
        const QStringList trace = logs.lines(LogList::IntroMemoLog);
        // The entries are read by index below, so a shorter trace must end the test first.
        ASSERT_EQ(trace.size(), 4);
        // The trace names the folder of the file finally chosen, which need not be the first one
        // searched.
        EXPECT_EQ(trace[1], QStringLiteral("DIR:") + QFileInfo(c.used).path() + QLatin1Char('/'));
        EXPECT_EQ(trace[3], QStringLiteral("Alles:") + c.used);
    }
}

TEST(TemplateSavePath, OwnFolderOnlyWhenTheTemplatesFolderCannotBeWritten)
{
    const QString shipped = QStringLiteral("/usr/share/konfigsoftware/reports/vkt_lf_led_de.lrf");
    const QString own = QStringLiteral("/home/t/.local/share/konfigsoftware/reports");
    // The last argument says whether the template's folder can be written. If not, only the file
    // name is kept and moved to the own folder; without an own folder the path stays as it was,
    // writable or not.
    EXPECT_EQ(TemplateSavePath(shipped, own, false), own + QStringLiteral("/vkt_lf_led_de.lrf"));
    EXPECT_EQ(TemplateSavePath(shipped, own, true), shipped);
    EXPECT_EQ(TemplateSavePath(shipped, QString(), false), shipped);
}

TEST(ReportValues, RelayOnTemperaturePrintsDegreesAndSeconds)
{
    Window w(1);
    // Index 1 makes temperature the relay's source. The measuring range is applied again
    // afterwards so that the switch points take the unit °C.
    w.model.setIndex(QStringLiteral("CB_relias_quelle"), 1);
    w.model.ApplyMeasuringRange();
    w.model.setValue(QStringLiteral("FloatSpinEdit_relais_min"), 22.5);
    w.model.setValue(QStringLiteral("FloatSpinEdit_relais_max"), 80);
    w.model.setText(QStringLiteral("edit_relais_verz_ein"), QStringLiteral("5"));
    w.model.setText(QStringLiteral("edit_relais_verz_aus"), QStringLiteral("12"));
    // Points print with one decimal and a decimal comma, so 80 becomes "80,0". Delays are printed
    // as the text typed in. The lines are joined by CR LF.
    EXPECT_EQ(
        w.value(QStringLiteral("REL1_Funktion")),
        QString::fromUtf8("Schaltpunkt\r\nEinschaltpunkt: 22,5°C\r\nAusschaltpunkt: 80,0°C\r\n"
                          "Zeitverzögerung ein: 5 sec.\r\nZeitverzögerung aus: 12 sec."));
    EXPECT_EQ(w.value(QStringLiteral("REL1_Quelle")), QStringLiteral("Temperatur"));

    // Back on conductivity the points carry the range's unit; the pulse function prints its name.
    w.model.setIndex(QStringLiteral("CB_relias_quelle"), 0);
    // Index 0 is the range 0..200mS on this device type. The switch-on point keeps its number 22,5
    // and changes only its unit.
    w.model.setIndex(QStringLiteral("CB_Messbereich"), 0);
    w.model.ApplyMeasuringRange();
    EXPECT_TRUE(w.value(QStringLiteral("REL1_Funktion"))
                    .contains(QStringLiteral("Einschaltpunkt: 22,5mS\r\n")));
    // With the pulse function the value is the function's name alone, without points or delays.
    w.model.setIndex(QStringLiteral("CB_relais_funktion"), 1);
    EXPECT_EQ(w.value(QStringLiteral("REL1_Funktion")), QStringLiteral("Impulse prop Messwert"));
}

TEST(ReportValues, OptoCouplersUseTheirOwnControls)
{
    Window w(3);
    w.model.setIndex(QStringLiteral("CB_Messbereich"), 5); // 5.000µS
    w.model.ApplyMeasuringRange();
    // Moves only the second coupler to temperature. The first keeps conductivity and gets the
    // pulse function below, so a mix-up of the two sets of controls would show.
    w.model.setIndex(QStringLiteral("CB_opto_quelle_2"), 1);
    w.model.ApplyMeasuringRange();
    w.model.setValue(QStringLiteral("FloatSpinEdit_opto_min_2"), 30);
    w.model.setText(QStringLiteral("edit_opto_verz_aus2"), QStringLiteral("7"));
    w.model.setIndex(QStringLiteral("CB_opto1_funktion"), 1);

    EXPECT_EQ(w.value(QStringLiteral("Opto1_Funktion")), QStringLiteral("Impulse prop Messwert"));
    EXPECT_EQ(w.value(QStringLiteral("Opto1_Quelle")), QStringLiteral("LF"));
    EXPECT_EQ(w.value(QStringLiteral("Opto2_Quelle")), QStringLiteral("Temperatur"));
    const QStringList lines =
        w.value(QStringLiteral("Opto2_Funktion")).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], QStringLiteral("Schaltpunkt"));
    EXPECT_EQ(lines[1], QString::fromUtf8("Einschaltpunkt: 30,0°C"));
    EXPECT_EQ(lines[4], QString::fromUtf8("Zeitverzögerung aus: 7 sec."));
}

TEST(ReportValues, ADelayThatWouldNotBeSentIsMarkedInvalid)
{
    // Appended to the delay exactly as typed, so the printed report shows the rejected entry along
    // with the reason.
    const QString mark =
        QString::fromUtf8(" sec. (ungültig: 0 bis 255 Sekunden, wird nicht gesendet)");
    struct Case
    {
        int code;
        const char* field;
        const char* text;
        const char* variable;
        const char* printed; ///< the delay as printed, or its line in a switch-point block
    };
    // One case well above the limit, one below zero, one just past the top at 256 and one that is
    // no number. Relay, buzzer and coupler delays each appear at least once.
    const std::vector<Case> cases = {
        {1, "edit_relais_verz_ein", "300", "REL1_Funktion", "Zeitverzögerung ein: 300"},
        {1, "edit_relais_verz_aus", "-1", "REL1_Funktion", "Zeitverzögerung aus: -1"},
        {1, "edit_piezo_verz_ein", "256", "PIEZO_VerzEin", "256"},
        {3, "edit_opto_verz_ein1", "abc", "Opto1_Funktion", "Zeitverzögerung ein: abc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Window w(c.code);
        w.model.setText(QLatin1String(c.field), QLatin1String(c.text));
        // Splitting makes the check compare a whole line instead of a fragment. The buzzer delay
        // is a single line and passes through unchanged.
        const QStringList lines = w.value(QLatin1String(c.variable)).split(QStringLiteral("\r\n"));
        EXPECT_TRUE(lines.contains(QString::fromUtf8(c.printed) + mark))
            << w.value(QLatin1String(c.variable)).toStdString();
    }
    // The limits themselves are fine.
    Window w(1);
    w.model.setText(QStringLiteral("edit_piezo_verz_ein"), QStringLiteral("255"));
    EXPECT_EQ(w.value(QStringLiteral("PIEZO_VerzEin")), QStringLiteral("255 sec."));
}

TEST(ReportValues, BuzzerPrintsNothingButItsStateWhileInactive)
{
    Window w(1);
    w.model.setChecked(QStringLiteral("cb_piezo_alarm"), true);
    EXPECT_EQ(w.value(QStringLiteral("PIEZO_Enable")), QStringLiteral("Aktiviert"));
    EXPECT_EQ(w.value(QStringLiteral("PIEZO_Funktion")), QStringLiteral("Alarm"));
    // This value and the three below come from controls the test has not touched, so they pin the
    // defaults of device type 1.
    EXPECT_EQ(w.value(QStringLiteral("PIEZO_Ein")), QString::fromUtf8("95,0µS"));
    EXPECT_EQ(w.value(QStringLiteral("PIEZO_Aus")), QString::fromUtf8("100,0µS"));
    EXPECT_EQ(w.value(QStringLiteral("PIEZO_VerzEin")), QStringLiteral("8 sec."));
    EXPECT_EQ(w.value(QStringLiteral("PIEZO_VerzAus")), QStringLiteral("0 sec."));
    w.model.setChecked(QStringLiteral("cb_piezo_alarm"), false);
    EXPECT_EQ(w.value(QStringLiteral("PIEZO_Funktion")), QStringLiteral("Normal"));

    // The alarm and point settings are still in the model; switching the buzzer off only makes
    // their variables print as empty text.
    w.model.setChecked(QStringLiteral("cbPiezoAktiv"), false);
    EXPECT_EQ(w.value(QStringLiteral("PIEZO_Enable")), QStringLiteral("Deaktiviert"));
    for (const char* name :
         {"PIEZO_Funktion", "PIEZO_Ein", "PIEZO_Aus", "PIEZO_VerzEin", "PIEZO_VerzAus"})
        EXPECT_EQ(w.value(QString::fromLatin1(name)), QString()) << name;
}

TEST(ReportValues, SettingsFollowThePageInForce)
{
    struct Case
    {
        int type;
        // May be empty, which means the type's defaults are checked as they are.
        std::function<void(EditorModel&)> set;
        const char* name;
        QString expected;
    };
    // Builds a setter that ticks one radio button. The lambda keeps the bare pointer, which works
    // because the callers pass string literals that last for the whole program.
    const auto check = [](const char* radio) {
        return [radio](EditorModel& m) { m.setChecked(QString::fromLatin1(radio), true); };
    };
    // Several cases set a control that does not count for the type and expect no effect: type 7
    // ignores both RB_TK_LIN and RB_ZK_01, and type 11 prints cell constant "1" despite RB_ZK_001.
    // Type 10 reads the controls ending in _1S instead. Type 5 has no device name and gives empty
    // text. The file name is expected in the platform's own separators.
    const QList<Case> cases = {
        {1, {}, "TkNatLin", QStringLiteral("Nat")},
        {1,
         [](EditorModel& m) {
             m.setChecked(QStringLiteral("RB_TK_LIN"), true);
             m.setValue(QStringLiteral("SE_TK_LIN"), 2.5);
         },
         "TkNatLin", QStringLiteral("Lin 2,5%")},
        // The 1000 mS page has its own compensation controls.
        {7,
         [](EditorModel& m) {
             m.setChecked(QStringLiteral("RB_TK_LIN"), true);
             m.setValue(QStringLiteral("SE_TK_LIN_1S"), 4);
         },
         "TkNatLin", QStringLiteral("Nat")},
        {10,
         [](EditorModel& m) {
             m.setChecked(QStringLiteral("RB_TK_LIN_1S"), true);
             m.setValue(QStringLiteral("SE_TK_LIN_1S"), 4);
         },
         "TkNatLin", QStringLiteral("Lin 4,0%")},
        {1, {}, "ZK", QStringLiteral("1")},
        {1, check("RB_ZK_01"), "ZK", QStringLiteral("01")},
        {1, check("RB_ZK_001"), "ZK", QStringLiteral("001")},
        {7, check("RB_ZK_01"), "ZK", QStringLiteral("1")},
        {11, check("RB_ZK_001"), "ZK", QStringLiteral("1")},
        {9, {}, "PTNTC", QStringLiteral("NTC")},
        {9, check("RB_ST_PTC"), "PTNTC", QStringLiteral("Pt1000")},
        {1,
         [](EditorModel& m) {
             m.setIndex(QStringLiteral("CB_Messbereich"), 0);
             m.ApplyMeasuringRange();
         },
         "MBAW", QStringLiteral("0..200mS")},
        {8,
         [](EditorModel& m) {
             m.setIndex(QStringLiteral("CB_Messbereich"), 6);
             m.ApplyMeasuringRange();
         },
         "MBAW", QString::fromUtf8("0..2000µS")},
        {7, {}, "MBAW", QStringLiteral("0..500mS")},
        {1, {}, "LED_rot_min", QString::fromUtf8("20,0µS")},
        {1, {}, "LED_gruen_max", QString::fromUtf8("50,0µS")},
        {7, {}, "LED_rot_max", QStringLiteral("100,0mS")},
        {8, {}, "ANALQuelle", QStringLiteral("Temperatur")},
        {8, {}, "ANALQuelle2", QStringLiteral("LF")},
        {8, {}, "ANALSignal", QStringLiteral("0..20mA")},
        {8, [](EditorModel& m) { m.setIndex(QStringLiteral("CB_Analog2Out"), 1); }, "ANALSignal2",
         QStringLiteral("4..20mA")},
        {1, {}, "Gereat", QStringLiteral("VKT-LED")},
        {11, {}, "Caption", QStringLiteral("VKT-LED 1000mS")},
        {9, {}, "Gereat", QStringLiteral("WOX40")},
        {5, {}, "Gereat", QString()},
        {1, {}, "Version", QStringLiteral("V.: ") + GetFileVersion()},
        {1, {}, "RefTemp", QString::fromUtf8("25°")},
        {1, {}, "rsTemperatur", QStringLiteral("Temperatur")},
        {1, {}, "rsMessart", QStringLiteral("LF")},
        {1, {}, "Datum", QStringLiteral("05.03.2024")},
        {1, [](EditorModel& m) { m.setFileName(QStringLiteral("/anlagen/becken 2.kez")); },
         "Filename", QDir::toNativeSeparators(QStringLiteral("/anlagen/becken 2.kez"))},
    };
    for (const Case& c : cases) {
        // A new window for each case, so that one case's settings cannot affect the next.
        Window w(c.type);
        // Calling an empty std::function would throw.
        if (c.set)
            c.set(w.model);
        EXPECT_EQ(w.value(QString::fromLatin1(c.name)), c.expected)
            << c.name << " on type " << c.type;
    }
}

TEST(ReportValues, UnknownNamesPrintThemselvesQuoted)
{
    Window w(1);
    // The lookup is exact: another letter case or a trailing space already makes a name unknown.
    // An empty name is answered the same way, with nothing between the quotes.
    for (const char* name : {"gereat", "GEREAT", "Gereat ", "Unbekannt", ""})
        EXPECT_EQ(w.value(QString::fromLatin1(name)),
                  QStringLiteral("Var n/f:\"") + QString::fromLatin1(name) + QLatin1Char('"'));
}

TEST(ReportValues, TranslatedTextsFollowTheCatalogue)
{
    Window w(1);
    // The catalogue is set after the window was built, so the texts must be looked up when a value
    // is printed and not kept from the start.
    w.texts.setCatalog(
        {{QStringLiteral("unit_js_helper.rsdeaktiviert"), QStringLiteral("Disabled")},
         {QStringLiteral("unit_js_helper.rsfunktionsp"), QStringLiteral("Switch point")}},
        {});
    w.model.setChecked(QStringLiteral("cbPiezoAktiv"), false);
    EXPECT_EQ(w.value(QStringLiteral("PIEZO_Enable")), QStringLiteral("Disabled"));
    // Only the first line is compared, as this catalogue has no entries for the lines after it.
    EXPECT_TRUE(
        w.value(QStringLiteral("REL1_Funktion")).startsWith(QStringLiteral("Switch point\r\n")));
}

TEST(ReportValues, EveryListedVariableIsAnswered)
{
    Window w(1);
    // Ties the published list to the lookup: a name added to ReportVariables without an answer in
    // Report1GetValue comes back as "Var n/f:" and fails here. Empty answers pass, and a name that
    // is answered but not listed goes unnoticed.
    for (const ReportVariable& v : ReportVariables()) {
        EXPECT_FALSE(w.value(QString::fromLatin1(v.name)).startsWith(QStringLiteral("Var n/f:")))
            << v.name;
        // qstrlen gives 0 for a null pointer as well, so a description that was left out fails
        // just like an empty one.
        EXPECT_GT(qstrlen(v.description), 0u) << v.name;
    }
}

} // namespace
