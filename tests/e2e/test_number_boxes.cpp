// Every number box of the program takes the number typed, or refuses it visibly and keeps the
// old value; never another number. In German a "." that cannot group thousands is the decimal
// point ("0.5" used to become 5,0 % and reach the transmitter).

#include "gui/test_program_support.h"

#include "base/texts.h"
#include "dialogs/dialog_actions.h"
#include "gui/dialogs/abgleich_temp_form.h"
#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/editor/main_form.h"
#include "gui/report/report_insert_dialog.h"
#include "model/calibration_model.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"
#include "sim/transmitter_simulator.h"

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace programtest;

namespace {

/// What a typed text means; nothing when it is no number.
struct Typed
{
    const char* text;
    std::optional<double> number;
};
// The table applies unchanged to both languages. In "1.500" the dot can group thousands, so it
// means 1500; in "1.5" or "12.5" it cannot, so it is the decimal point. An exponent or a second
// comma makes the text no number at all.
const Typed kTyped[] = {
    {"0.5", 0.5},
    {"1.5", 1.5},
    {"12.5", 12.5},
    {"2.0", 2.0},
    {"0,5", 0.5},
    {"-0.5", -0.5},
    {"150", 150},
    {"1.500", 1500},
    {"-", std::nullopt},
    {"", std::nullopt},
    {"1e3", std::nullopt},
    {"abc", std::nullopt},
    {"1,2,3", std::nullopt},
};

/// Where a box lives, and the value it holds before the text is typed.
enum class Home { Configuration, CellTrim, TempTrim, InsertDialog };
struct Box
{
    const char* name;
    Home home;
    double old;
};
// None of the old values equals a number in kTyped, so a kept value cannot be mistaken for one
// that was taken as typed.
const Box kBoxes[] = {
    {"FloatSpinEdit_r_min", Home::Configuration, 13.0},
    {"FloatSpinEdit_relais_max", Home::Configuration, 13.0},
    {"FloatSpinEdit_piezo_min", Home::Configuration, 13.0},
    {"SE_TK_LIN", Home::Configuration, 3.0},
    {"SpinEditFreq", Home::Configuration, 50},
    {"FSE_ZK", Home::CellTrim, 1.2},
    {"FSE_TKOMP", Home::TempTrim, -3.4},
    {"SE_BoxWidth", Home::InsertDialog, 20.0},
};

// Lets one loop treat every box alike: setOld() and held() hide whether the value lives in the
// editor model, the calibration model or the box itself.
class NumberBoxTest : public ProgramFixture
{
  protected:
    /// The value the program holds for a box (the model behind it, or the box itself).
    double held(const Box& box, QAbstractSpinBox* spin)
    {
        const QString name = QString::fromLatin1(box.name);
        switch (box.home) {
        case Home::Configuration:
            return bench->editor().value(name);
        case Home::CellTrim:
        case Home::TempTrim:
            return bench->calibration().value(name);
        case Home::InsertDialog:
            break;
        }
        // Reached only for the insert dialog, which has no model here. The cast gives null for a
        // QSpinBox, so a box added under that home has to be a QDoubleSpinBox.
        return qobject_cast<QDoubleSpinBox*>(spin)->value();
    }

    // Where a model exists, the old value goes in through it and not through the widget, so that
    // box and model agree before the typing starts.
    void setOld(const Box& box, QAbstractSpinBox* spin)
    {
        const QString name = QString::fromLatin1(box.name);
        if (box.home == Home::Configuration)
            bench->editor().setValue(name, box.old);
        else if (box.home == Home::InsertDialog)
            qobject_cast<QDoubleSpinBox*>(spin)->setValue(box.old);
        else
            bench->calibration().setValue(name, box.old);
    }
};

TEST_F(NumberBoxTest, TakesTheNumberTypedOrRefusesItVisiblyInEveryBoxAndLanguage)
{
    for (const int language : {0, 1}) {
        // Remembered before start(), so that the program comes up in this language: 0 is German
        // and 1 is English, as the refusal texts below show.
        TemporarySettings::remember(language, 0);
        start(1, shippedLanguages());
        openConfiguration(0);
        ReportInsertDialog insert(ReportInsertDialog::Kind::PictureBox, bench->texts());
        insert.show();
        ShowWindow(gui->abgleichZKForm());
        ShowWindow(gui->abgleichTempForm());
        const QString refusedWord =
            language == 0 ? QStringLiteral("Der Wert bleibt") : QStringLiteral("The value stays");
        for (const Box& box : kBoxes) {
            QWidget* home = &gui->mainForm();
            if (box.home == Home::CellTrim)
                home = &gui->abgleichZKForm();
            else if (box.home == Home::TempTrim)
                home = &gui->abgleichTempForm();
            else if (box.home == Home::InsertDialog)
                home = &insert;
            // Searching for the common base class finds both kinds of box. Exactly one of the two
            // casts below must succeed, because whole is used without a check whenever real is
            // null.
            auto* spin = home->findChild<QAbstractSpinBox*>(QString::fromLatin1(box.name));
            ASSERT_NE(spin, nullptr) << box.name;
            auto* real = qobject_cast<QDoubleSpinBox*>(spin);
            auto* whole = qobject_cast<QSpinBox*>(spin);
            const double minimum = real ? real->minimum() : whole->minimum();
            const double maximum = real ? real->maximum() : whole->maximum();
            for (const Typed& typed : kTyped) {
                SCOPED_TRACE(testing::Message() << "language " << language << ", " << box.name
                                                << ", \"" << typed.text << "\"");
                // Reset for each text, or a refusal would be compared with whatever the previous
                // text left behind.
                setOld(box, spin);
                spin->setFocus();
                spin->selectAll();
                // Needed for the empty text: keyClicks() then types nothing, and without the
                // Backspace the Return would confirm the old value.
                QTest::keyClick(spin, Qt::Key_Backspace);
                QTest::keyClicks(spin, QString::fromLatin1(typed.text));
                QTest::keyClick(spin, Qt::Key_Return);

                // A whole-number box also refuses fractions. There "2.0" counts as 2, because
                // truncating changes nothing, while "1.5" has to leave the old value.
                const bool number =
                    typed.number && (real || *typed.number == std::trunc(*typed.number));
                // A number outside the limits is not refused but moved to the nearest one: 1500 in
                // a box that ends at 100 would become 100.
                const double expected =
                    number ? std::clamp(*typed.number, minimum, maximum) : box.old;
                EXPECT_NEAR(held(box, spin), expected, 1e-9);
                // A decimal box is compared in the default locale with its own number of decimals,
                // so 0.5 with two decimals reads "0,50" in German. A whole-number box is compared
                // as plain digits.
                const QString shown = real ? QLocale().toString(expected, 'f', real->decimals())
                                           : QString::number(qRound(expected));
                EXPECT_EQ(spin->text(), shown + (real ? real->suffix() : whole->suffix()));
                // A refusal or a limit is marked on the box, in the window's language.
                const QString note = spin->property("numberNote").toString();
                // An accepted number must leave no note, so one remaining from the previous text
                // fails here. The exact comparison works because clamping returns a number within
                // the limits unchanged.
                const bool marked = !number || expected != *typed.number;
                EXPECT_EQ(!note.isEmpty(), marked) << note.toStdString();
                // Only a refusal says that the value stays; a number moved to a limit has a note
                // too, but the old value is gone.
                if (!number) {
                    EXPECT_TRUE(note.contains(refusedWord)) << note.toStdString();
                    EXPECT_EQ(spin->toolTip(), note);
                }
            }
        }
        TearDown();
    }
}

TEST_F(NumberBoxTest, ADotTypedIntoTheTrimReachesTheTransmitterAsTyped)
{
    start(9);
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(5);
    AbgleichZKForm& trim = gui->abgleichZKForm();
    ShowWindow(trim);
    auto* spin = find<QDoubleSpinBox>(trim, "FSE_ZK");
    spin->setFocus();
    spin->selectAll();
    // No Return follows, so the click on the button has to make the box take over its pending
    // text.
    QTest::keyClicks(spin, QStringLiteral("0.5"));
    // "Schreiben" takes the entry as it stands.
    QTest::mouseClick(find<QPushButton>(trim, "Panel4"), Qt::LeftButton);
    EXPECT_EQ(spin->text(), QStringLiteral("0,5"));
    ASSERT_TRUE(waitFor([this] { return !bench->supervisor().isShown(); }));
    // The transmitter receives tenths, so 0.5 arrives as 5. Had the dot been dropped and 5,0 been
    // sent, this would be 50.
    EXPECT_EQ(bench->simulator()->cellTrim(), 5);
}

} // namespace

TEST_F(NumberBoxTest, ARefusalAfterANumberEnteredWithEnterKeepsThatNumber)
{
    start(1, shippedLanguages());
    openConfiguration(0);
    ShowWindow(gui->abgleichZKForm());
    auto* spin = gui->abgleichZKForm().findChild<QDoubleSpinBox*>(QStringLiteral("FSE_ZK"));
    ASSERT_NE(spin, nullptr);
    spin->setFocus();
    // The order matters: "1,5" is taken and becomes the value to fall back on, then "abc" is
    // refused and has to return to 1.5.
    for (const char* typed : {"1,5", "abc"}) {
        spin->selectAll();
        QTest::keyClick(spin, Qt::Key_Backspace);
        QTest::keyClicks(spin, QString::fromLatin1(typed));
        QTest::keyClick(spin, Qt::Key_Return);
    }
    // The value the refusal keeps is the one entered just before, not the one before that.
    EXPECT_DOUBLE_EQ(spin->value(), 1.5);
    // The model is checked as well, since the box could show 1.5 while the model had gone back to
    // an earlier value.
    EXPECT_DOUBLE_EQ(bench->calibration().value(QStringLiteral("FSE_ZK")), 1.5);
}
