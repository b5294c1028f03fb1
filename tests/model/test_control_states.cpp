/*
 * Checks how a table of control states treats a name it does not contain. A small table with
 * several kinds of control is filled, a misspelt name is passed to setters and getters, and the
 * warnings are caught and counted. A setter must leave the table as it was and emit no change
 * signal, and a getter must return the value of an empty control. Each such call logs one warning,
 * while known names log none. The last test repeats this with the real editor model.
 */
#include "base/texts.h"
#include "model/control_states.h"
#include "model/editor_model.h"
#include "support/control_warnings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

/// One control of each kind that carries a value.
class SmallTable : public ControlStates
{
  public:
    // The values differ from those of an empty control where a getter could confuse them: the spin
    // value is 2.5 and not 0, the list index 1 and not -1.
    SmallTable()
    {
        add(spinState("SE_Spin", 2.5, 0.0, 10.0));
        add(comboState("CB_List", {QStringLiteral("a"), QStringLiteral("b")}, 1));
        add(radioState("RB_A", "group", true));
        add(radioState("RB_B", "group", false));
        add(editState("Edit1", QStringLiteral("text")));
        add(colorPanelState("Panel1", 0x0000FF));
    }
};

/// Every property of every control, to show that nothing changed.
QStringList snapshot(const ControlStates& states)
{
    QStringList out;
    for (const QString& name : states.names()) {
        const ControlState& c = states.control(name);
        // Visible and enabled share the last field. Both start as true in the table, so switching
        // off either one changes the text.
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                   .arg(name)
                   .arg(c.value)
                   .arg(c.maximum)
                   .arg(c.index)
                   .arg(c.items.join(QLatin1Char('|')))
                   .arg(c.checked)
                   .arg(c.text)
                   .arg(c.color)
                   .arg(c.visible && c.enabled);
    }
    return out;
}

// One letter more than the existing SE_Spin, so a lookup that accepted a partial match would
// change that control and show up in the snapshot.
const QString kTypo = QStringLiteral("SE_Spinn");

// The name labels the generated test, and the call receives the table as its base class.
struct Setter
{
    const char* what;
    std::function<void(ControlStates&)> call;
};

class UnknownControlSetter : public testing::TestWithParam<Setter>
{
};

TEST_P(UnknownControlSetter, ChangesNothingAndIsLogged)
{
    SmallTable table;
    const QStringList before = snapshot(table);
    QSignalSpy changed(&table, &ControlStates::stateChanged);
    // Catching starts here, after the table has been filled, so the count below belongs to the one
    // setter call.
    testsupport::CaughtControlWarnings warnings;

    GetParam().call(table);

    EXPECT_EQ(snapshot(table), before);
    EXPECT_TRUE(changed.isEmpty());
    // An ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(warnings.messages().size(), 1);
    EXPECT_TRUE(warnings.messages().at(0).contains(kTypo)) << qPrintable(warnings.messages()[0]);
}

// A setter is covered only if it has a row here, so a new one needs its own. The setIndex row also
// checks that the refusal is returned to the caller.
INSTANTIATE_TEST_SUITE_P(
    EverySetter, UnknownControlSetter,
    testing::Values(
        Setter{"setValue", [](ControlStates& s) { s.setValue(kTypo, 5.0); }},
        Setter{"setMaximum", [](ControlStates& s) { s.setMaximum(kTypo, 1.0); }},
        Setter{"setIndex", [](ControlStates& s) { EXPECT_FALSE(s.setIndex(kTypo, 0)); }},
        Setter{"setItems", [](ControlStates& s) { s.setItems(kTypo, {QStringLiteral("x")}); }},
        Setter{"setChecked", [](ControlStates& s) { s.setChecked(kTypo, true); }},
        Setter{"setText", [](ControlStates& s) { s.setText(kTypo, QStringLiteral("x")); }},
        Setter{"setVisible", [](ControlStates& s) { s.setVisible(kTypo, false); }},
        Setter{"setEnabled", [](ControlStates& s) { s.setEnabled(kTypo, false); }},
        Setter{"setColor", [](ControlStates& s) { s.setColor(kTypo, 0x00FF00); }},
        Setter{"setTextColor", [](ControlStates& s) { s.setTextColor(kTypo, 0x00FF00); }}),
    [](const testing::TestParamInfo<Setter>& param) { return std::string(param.param.what); });

TEST(UnknownControl, GettersReadAnEmptyControlAndAreLogged)
{
    SmallTable table;
    testsupport::CaughtControlWarnings warnings;
    EXPECT_EQ(table.value(kTypo), 0.0);
    // The text of a zero value has one decimal and a decimal comma.
    EXPECT_EQ(table.valueText(kTypo), QStringLiteral("0,0"));
    // An index of -1 means that nothing is selected, which keeps it apart from the first entry, 0.
    EXPECT_EQ(table.index(kTypo), -1);
    EXPECT_EQ(table.itemCount(kTypo), 0);
    EXPECT_EQ(table.currentText(kTypo), QString());
    EXPECT_FALSE(table.checked(kTypo));
    EXPECT_EQ(table.text(kTypo), QString());
    // An unknown control counts as visible and enabled, unlike the other flag, checked, which
    // reads false.
    EXPECT_TRUE(table.visible(kTypo));
    EXPECT_TRUE(table.enabled(kTypo));
    EXPECT_EQ(table.color(kTypo), kDefaultColor);
    EXPECT_EQ(table.textColor(kTypo), kDefaultColor);
    EXPECT_EQ(table.control(kTypo).kind, ControlKind::Widget);
    // One warning for each of the twelve getter calls above, including control() itself.
    EXPECT_EQ(warnings.messages().size(), 12);
    EXPECT_FALSE(table.has(kTypo)); // asking is not an error
    EXPECT_EQ(warnings.messages().size(), 12);
}

TEST(UnknownControl, KnownNamesAreNotLogged)
{
    SmallTable table;
    testsupport::CaughtControlWarnings warnings;
    EXPECT_EQ(table.value(QStringLiteral("SE_Spin")), 2.5);
    // Both radio buttons belong to the same group, so checking RB_B clears RB_A, which started out
    // checked.
    table.setChecked(QStringLiteral("RB_B"), true);
    EXPECT_FALSE(table.checked(QStringLiteral("RB_A")));
    EXPECT_TRUE(warnings.messages().isEmpty());
}

// The misspelling that once crashed the program.
TEST(UnknownControl, MisspeltEditorFieldReadsZero)
{
    Texts texts;
    EditorModel model(texts);
    // The correctly spelt field gets a value other than zero, so the 0.0 read below cannot have
    // come from it.
    model.setValue(QStringLiteral("SE_TK_LIN"), 2.0);
    testsupport::CaughtControlWarnings warnings;
    EXPECT_EQ(model.value(QStringLiteral("SE_TK_LINX")), 0.0);
    EXPECT_EQ(model.value(QStringLiteral("SE_TK_LIN")), 2.0);
    ASSERT_EQ(warnings.messages().size(), 1);
    EXPECT_TRUE(warnings.messages().at(0).contains(QStringLiteral("SE_TK_LINX")));
}

} // namespace
