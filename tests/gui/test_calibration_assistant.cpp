// The calibration assistant's window on the simulated sensor: the steps a technician takes,
// what each page shows, and a picture of every step in German and English.

#include "dialogs/calibration_bench.h"
#include "gui/test_program_support.h"

#include "base/texts.h"
#include "gui/dialogs/calibration_assistant_form.h"
#include "gui/editor/main_form.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/window_checks.h"
#include "model/calibration_model.h"
#include "translation/po_catalog.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using calibrationtest::RunBench;

/// The window on a run of the bench, with what the certificate buttons were asked for.
struct Assistant
{
    // The callbacks hold a reference to `bench` and this object's own address, so the bench has to
    // outlive the assistant, and an assistant must stay where it was built: a copy's buttons would
    // still fill the lists of the first one. The tests keep both as locals, bench first.
    explicit Assistant(RunBench& bench)
        : form(bench.calibration(), bench.bench().texts(), messages,
               {[&bench] { return bench.bench().state().selectedDeviceType(); },
                [] { return QStringLiteral("KEZ LF-Messumformer WOX-2x Analog"); },
                [this](const CalibrationRecord& record) { certificates.push_back(record); },
                [this] { ++templateEdits; }, calibrationtest::shippedStandards()})
    {
    }

    // A missing widget is reported by its object name before the null pointer goes back. Callers
    // use the result straight away, so that line in the log is what tells which name no longer
    // matches the form.
    template <typename T> T* find(const char* name) const
    {
        T* w = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString label(const char* name) const { return find<QLabel>(name)->text(); }
    int page() const { return form.page(); }
    // Picks by the data behind the entry, not by its visible text, so the same call works in each
    // language. An id that is not in the list gives index -1, which clears the selection.
    void chooseStandard(const char* id)
    {
        auto* list = find<QComboBox>("CB_Standard");
        list->setCurrentIndex(list->findData(QString::fromLatin1(id)));
    }

    // Declared before the form, because members are built in this order and the form's constructor
    // is handed the messages. It is also destroyed after the form.
    RecordingUserMessages messages;
    CalibrationAssistantForm form;
    // Holds copies, so a record kept here does not change when a later run starts. This list and
    // the counter are built after the form, so the callbacks may only run once the constructor is
    // done.
    std::vector<CalibrationRecord> certificates;
    int templateEdits = 0;
};

/// Shows the window, checks that nothing is cut off and keeps a picture of it.
void shoot(QWidget& window, const QString& name, const QString& language)
{
    // Sizes are only worth checking once the window is really laid out on screen. A failed ASSERT
    // here leaves this helper only; the calling test goes on.
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // With DBG set in the environment, prints actual and wanted sizes of the window and its direct
    // children, to find the widget that makes a page too tight. It has no influence on the checks.
    if (qEnvironmentVariableIsSet("DBG")) {
        qWarning() << name << window.size() << window.sizeHint()
                   << window.layout()->totalHeightForWidth(window.width());
        for (QWidget* w : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            qWarning() << "  " << w->objectName() << w->isVisible() << w->sizeHint()
                       << w->heightForWidth(window.width() - 20);
        if (auto* p = window.findChild<QWidget*>("PageSetup"))
            for (QWidget* w : p->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                qWarning() << "    " << w->objectName() << w->isVisible() << w->sizeHint()
                           << w->heightForWidth(window.width() - 20);
    }

    // The language ends the picture's name, as in Calibration-1-Standard_de, so the German and the
    // English run do not overwrite each other.
    EXPECT_EQ(windowchecks::clippedControls(window), QStringList()) << name.toStdString();
    windowchecks::saveShot(window, name + QLatin1Char('_') + language);
}

// Reads the catalogue from the source tree. After a load error `texts` stays as it was and the
// caller only learns false; the tests call this before they build the form.
bool useLanguage(Texts& texts, const char* code)
{
    PoCatalog catalog;
    const QString error =
        catalog.load(QStringLiteral(KONFIG_SOURCE_DIR "/languages/konfigsoftware.") +
                     QLatin1String(code) + QStringLiteral(".po"));
    if (!error.isEmpty())
        return false;
    catalog.installInto(texts);
    return true;
}

// The parameter is the language code, and each test builds its own bench and window. The expected
// numbers keep the German decimal comma in both languages, since only the texts are translated.
class CalibrationAssistantSteps : public ::testing::TestWithParam<const char*>
{
};

TEST_P(CalibrationAssistantSteps, CellConstantFromStandardToCertificate)
{
    const QString language = QString::fromLatin1(GetParam());
    // The sensor's error is set here, so the expected results can be worked out by hand. At 20 °C
    // the reference is 1.273,0, not the 1.408,23 checked on the first page.
    RunBench bench(9, QStringLiteral("cell-error=3,solution=KCl-1413,temperature=20"));
    ASSERT_TRUE(useLanguage(bench.bench().texts(), GetParam()));
    ASSERT_TRUE(bench.connect());
    Assistant a(bench);
    a.form.openFor(CalibrationKind::CellConstant);
    EXPECT_EQ(a.page(), 0);
    a.chooseStandard("KCl-1413");
    // The shipped table and its source are shown before anything is measured.
    EXPECT_TRUE(a.label("LabelStandardInfo").contains(QStringLiteral("NIST")));
    EXPECT_TRUE(a.label("LabelStandardInfo").contains(QStringLiteral("1.408,23")));
    a.find<QLineEdit>("edit_Lot")->setText(QStringLiteral("A1234"));
    a.find<QLineEdit>("edit_Technician")->setText(QStringLiteral("M. Muster"));
    shoot(a.form, QStringLiteral("Calibration-1-Standard"), language);

    a.find<QPushButton>("BtnStart")->click();
    // Stops in the middle of the run, while the page with the as-found reading is still up; by the
    // end of the run the window has moved on to page 2.
    ASSERT_TRUE(bench.drive([&bench] { return bench.calibration().window().count() >= 12; }));
    EXPECT_EQ(a.page(), 1);
    // The dot groups thousands, so this means 1320 to just under 1330. The figures fit together: a
    // cell error of 3 % and the old trim of 1.2 % give 1.03 × 1.012 = 1.0424, which turns 1273.0
    // into about 1327 and shows as +4,2 %.
    EXPECT_TRUE(a.label("LabelValue").startsWith(QStringLiteral("1.32")))
        << a.label("LabelValue").toStdString();
    EXPECT_TRUE(a.label("LabelReferenceValue").contains(QStringLiteral("1.273,0")));
    EXPECT_TRUE(a.label("LabelDeviationValue").startsWith(QStringLiteral("+4,2")));
    EXPECT_TRUE(a.label("LabelStability").contains(QStringLiteral("19 s")))
        << a.label("LabelStability").toStdString();
    shoot(a.form, QStringLiteral("Calibration-2-AsFound"), language);

    ASSERT_TRUE(bench.drive([&bench] { return !bench.calibration().isRunning(); }));
    EXPECT_EQ(a.page(), 2);
    // The new trim has to cancel the cell error alone: 1 / 1.03 = 0.9709, which is -2.91 % and is
    // kept with one decimal as -2.9.
    EXPECT_TRUE(a.label("LabelTrims").startsWith(QStringLiteral("1,2 → -2,9 %")))
        << a.label("LabelTrims").toStdString();
    EXPECT_TRUE(a.label("LabelResultStandard").contains(QStringLiteral("A1234")));
    // The trim went through the fine-tuning dialog's field, as "Schreiben" writes it.
    EXPECT_DOUBLE_EQ(bench.bench().calibration().value(QStringLiteral("FSE_ZK")), -2.9);
    shoot(a.form, QStringLiteral("Calibration-3-Result"), language);

    a.find<QPushButton>("BtnCertificate")->click();
    // Must be an ASSERT: front() on an empty vector is undefined. The lot and technician checked
    // next were typed on the first page and have to survive the whole run.
    ASSERT_EQ(a.certificates.size(), 1u);
    EXPECT_EQ(a.certificates.front().verdict, CalibrationVerdict::Passed);
    EXPECT_EQ(a.certificates.front().lot, QStringLiteral("A1234"));
    EXPECT_EQ(a.certificates.front().technician, QStringLiteral("M. Muster"));
    a.find<QPushButton>("BtnCertificateEdit")->click();
    EXPECT_EQ(a.templateEdits, 1);
    a.find<QPushButton>("BtnAgain")->click();
    EXPECT_EQ(a.page(), 0);
}

TEST_P(CalibrationAssistantSteps, OwnStandardIsCheckedBeforeItIsUsed)
{
    const QString language = QString::fromLatin1(GetParam());
    RunBench bench(9, QStringLiteral("cell-error=3,solution=KCl-1413,temperature=20"));
    ASSERT_TRUE(useLanguage(bench.bench().texts(), GetParam()));
    ASSERT_TRUE(bench.connect());
    Assistant a(bench);
    a.form.openFor(CalibrationKind::CellConstant);
    a.chooseStandard("");
    // isVisibleTo asks whether the widget would show if the form did, so the answer does not
    // depend on the form being on screen yet.
    EXPECT_TRUE(a.find<QWidget>("OwnStandard")->isVisibleTo(&a.form));
    a.find<QLineEdit>("edit_OwnName")->setText(QStringLiteral("Flasche 4711"));
    // A bottle table typed with a slip: 1278 where 1378 was meant falls below the row before.
    a.find<QPlainTextEdit>("Memo_OwnTable")
        ->setPlainText(QStringLiteral("15; 1147\n20; 1.378\n25; 1278"));
    // The dot in 1.378 groups thousands, so the rows read 1147, 1378, 1278 and the third one
    // falls. The start must be refused before a run begins, with the row named in the message.
    a.find<QPushButton>("BtnStart")->click();
    EXPECT_FALSE(bench.calibration().isRunning());
    EXPECT_TRUE(a.find<QLabel>("LabelSetupProblem")->isVisibleTo(&a.form));
    EXPECT_TRUE(a.label("LabelSetupProblem").contains(QStringLiteral("3")))
        << a.label("LabelSetupProblem").toStdString();
    shoot(a.form, QStringLiteral("Calibration-1-OwnStandard"), language);

    a.find<QPlainTextEdit>("Memo_OwnTable")
        ->setPlainText(QStringLiteral("15; 1147\n20; 1278\n25; 1.413"));
    // The corrected table is accepted from the same page, without reopening the window. Its 1.413
    // is again 1413, so the values now rise from row to row.
    a.find<QPushButton>("BtnStart")->click();
    ASSERT_TRUE(bench.drive([&bench] { return !bench.calibration().isRunning(); }));
    const CalibrationRecord& r = bench.calibration().record();
    EXPECT_EQ(r.standardName, QStringLiteral("Flasche 4711"));
    // 20 °C on the bottle's own table: 1278 µS/cm.
    ASSERT_TRUE(r.asFound);
    // The shipped table gives 1273.0 for this solution at 20 °C, so 1278 shows that the typed
    // table was used.
    EXPECT_NEAR(r.asFound->reference, 1278.0, 0.01);
}

TEST_P(CalibrationAssistantSteps, CableCompensationAndARefusal)
{
    const QString language = QString::fromLatin1(GetParam());
    RunBench bench(9, QStringLiteral("cell-error=0,solution=KCl-1413,temperature=20,"
                                     "temperature-error=0.8"));
    ASSERT_TRUE(useLanguage(bench.bench().texts(), GetParam()));
    ASSERT_TRUE(bench.connect());
    Assistant a(bench);
    a.form.openFor(CalibrationKind::Temperature);
    // A temperature run compares with a value the technician enters, so the choice of a standard
    // gives way to the reference field.
    EXPECT_FALSE(a.find<QWidget>("GroupStandard")->isVisibleTo(&a.form));
    EXPECT_TRUE(a.find<QWidget>("GroupReference")->isVisibleTo(&a.form));
    a.find<QDoubleSpinBox>("FSE_Reference")->setValue(20.0);
    // About 3,88 Ohm/K for a Pt1000 near room temperature, with the standard named.
    EXPECT_TRUE(a.label("LabelSensorInfo").contains(QStringLiteral("3,8")));
    EXPECT_TRUE(a.label("LabelSensorInfo").contains(QStringLiteral("IEC 60751")));
    shoot(a.form, QStringLiteral("Calibration-1-Reference"), language);
    a.find<QPushButton>("BtnStart")->click();
    ASSERT_TRUE(bench.drive([&bench] { return !bench.calibration().isRunning(); }));
    EXPECT_EQ(bench.calibration().record().verdict, CalibrationVerdict::Passed);
    // The trim moves by 3.1 Ohm, which matches the error of 0.8 at about 3.88 Ohm/K: 0.8 × 3.88 =
    // 3.10, and -3.5 + 3.1 = -0.4.
    EXPECT_TRUE(a.label("LabelTrims").startsWith(QStringLiteral("-3,5 → -0,4 Ohm")))
        << a.label("LabelTrims").toStdString();
    shoot(a.form, QStringLiteral("Calibration-3-ResultCable"), language);

    // A reference 40 K away needs more than ±100 Ohm: refused, nothing written.
    a.find<QPushButton>("BtnAgain")->click();
    // 40 K at about 3.88 Ohm/K would take some 155 Ohm.
    a.find<QDoubleSpinBox>("FSE_Reference")->setValue(60.0);
    a.find<QPushButton>("BtnStart")->click();
    ASSERT_TRUE(bench.drive([&bench] { return !bench.calibration().isRunning(); }));
    // The run before ended as Passed on the same bench, so this verdict can only come from the
    // second run.
    EXPECT_EQ(bench.calibration().record().verdict, CalibrationVerdict::Refused);
    EXPECT_TRUE(a.find<QLabel>("LabelReason")->isVisibleTo(&a.form));
    // A refused run can be certified too; the record then carries that verdict.
    EXPECT_TRUE(a.find<QPushButton>("BtnCertificate")->isEnabled());
    shoot(a.form, QStringLiteral("Calibration-3-Refused"), language);
}

// The codes are also part of the catalogue file names, konfigsoftware.de.po and
// konfigsoftware.en.po.
INSTANTIATE_TEST_SUITE_P(Languages, CalibrationAssistantSteps, ::testing::Values("de", "en"));

} // namespace

namespace {

// Runs on the whole program instead of a lone form, because the buttons sit in the main window and
// the assistant belongs to the program.
class CalibrateButtons : public programtest::ProgramFixture
{
};

TEST_F(CalibrateButtons, KalibrierenBesideFeintuningOpensTheAssistantForItsValue)
{
    start(9);
    openConfiguration(5); // WOX-2x Analog, type 9
    MainForm& window = gui->mainForm();
    CalibrationAssistantForm& assistant = gui->calibrationForm();
    struct Case
    {
        const char* button;
        CalibrationKind kind;
    };
    for (const Case& c : {Case{"BtnKalibrierenZK", CalibrationKind::CellConstant},
                          Case{"BtnKalibrierenTemp", CalibrationKind::Temperature}}) {
        SCOPED_TRACE(c.button);
        auto* button = programtest::find<QPushButton>(window, c.button);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(WithoutMnemonic(button->text()), QStringLiteral("Kalibrieren"));
        // Both buttons open the same window. Hidden first, it can only be visible afterwards
        // because of this click, and the second case also shows that the kind is switched.
        assistant.hide();
        button->click();
        EXPECT_TRUE(assistant.isVisible());
        EXPECT_EQ(assistant.kind(), c.kind);
        EXPECT_EQ(assistant.page(), 0);
    }
    // The 1000 mS settings page has its own.
    EXPECT_NE(window.findChild<QPushButton*>(QStringLiteral("BtnKalibrierenZK1S")), nullptr);
}

} // namespace

namespace {

// The cases share one box and build on each other: "abc" expects 0.25 because the case before left
// it there, so their order matters. 50 is not taken as typed but ends at 20.0.
TEST(CalibrationAssistantNumbers, TheValueTypedOrAVisibleRefusalNeverAnotherNumber)
{
    RunBench bench(9, QStringLiteral("cell-error=3,solution=KCl-1413,temperature=20"));
    Assistant a(bench);
    a.form.openFor(CalibrationKind::CellConstant);
    a.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&a.form));
    auto* tolerance = a.find<QDoubleSpinBox>("FSE_Tolerance");
    struct Case
    {
        const char* typed;
        double value; ///< what the box then holds
    };
    // German: "0.5" is a decimal point, not 5; a text that is no number keeps the value.
    for (const Case& c :
         {Case{"0.5", 0.5}, Case{"0,25", 0.25}, Case{"abc", 0.25}, Case{"50", 20.0}}) {
        SCOPED_TRACE(c.typed);
        // Selecting everything makes the typed text replace the old entry; otherwise the keys
        // would be mixed into the number left by the case before.
        tolerance->selectAll();
        QTest::keyClicks(tolerance, QString::fromLatin1(c.typed));
        QTest::keyClick(tolerance, Qt::Key_Return); // the entry is finished
        EXPECT_DOUBLE_EQ(tolerance->value(), c.value);
    }
}

} // namespace
