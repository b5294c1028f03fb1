// The comparison window from the configuration window's "Datei" menu, on the whole program with
// a simulated transmitter.

#include "gui/test_program_support.h"

#include "config/config_compare.h"
#include "editor/config_file_actions.h"
#include "gui/editor/compare_form.h"
#include "gui/editor/main_form.h"
#include "model/editor_model.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QTableWidget>

using namespace programtest;

namespace {

// Runs the comparison window as a user would, through menu actions, buttons and table selection,
// with the dialogs answered in advance through `messages`.
class CompareFormTest : public ProgramFixture
{
  protected:
    // The order matters: the program has to be started and connected before the configuration is
    // opened, because the tests trigger their actions on that window.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        start(1);
        ASSERT_TRUE(waitConnected(*bench));
        openConfiguration(0);
        ASSERT_TRUE(gui->mainForm().isVisible());
    }

    /// The working copy saved, then changed in the given lines.
    QString changedFile(const QList<QPair<QString, QString>>& replacements)
    {
        // The name is fixed, so a second call in the same test would overwrite the first file.
        const QString path = m_dir.filePath(QStringLiteral("other.kez"));
        EXPECT_TRUE(bench->fileActions().SaveConfigFile(path));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        // The check matters because replacing a missing string would silently change nothing and
        // leave nothing to compare. The replacement hits every occurrence, including one inside a
        // longer value, so the search text has to be specific enough.
        for (const auto& [from, to] : replacements) {
            EXPECT_TRUE(text.contains(from)) << from.toStdString();
            text.replace(from, to);
        }
        // Truncating removes the old content, which may be longer than the new. The file is
        // closed, and its data written out, when `file` goes out of scope at the return.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }

    void trigger(const char* action) { find<QAction>(gui->mainForm(), action)->trigger(); }

    // Takes the names from the form's rows in the order shown, so a position in this list can be
    // used as a row of the table.
    QStringList fieldsShown()
    {
        QStringList names;
        for (const FieldComparison& r : gui->compareForm().rows())
            names << QString::fromLatin1(r.field->name);
        return names;
    }

    CompareForm& form() { return gui->compareForm(); }
    QTableWidget* table() { return find<QTableWidget>(form(), "CompareTable"); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(CompareFormTest, AFileListsItsDifferencesAndTakesOverOnlyTheSelectedRows)
{
    EditorModel& working = bench->editor();
    // The answer has to be queued before the action is triggered, because the file is asked for
    // during that call.
    messages.openAnswers << changedFile({{"rot_von=20", "rot_von=25"},
                                         {"gruen_bis=50", "gruen_bis=45"},
                                         {"rot_color=255", "rot_color=65280"}});
    ASSERT_FALSE(working.isModified());
    trigger("VergleichenDatei1");
    ASSERT_TRUE(form().isVisible());
    // The rows follow the order of the fields, not that of the replacements above: the colour was
    // changed last but is listed second.
    EXPECT_EQ(fieldsShown(), (QStringList{"LED.rot_von", "LED.rot_color", "LED.gruen_bis"}));
    // Column 1 holds the value of the working copy, column 2 that of the other side.
    EXPECT_EQ(table()->item(0, 1)->text(), QString::fromUtf8("20,0 µS"));
    EXPECT_EQ(table()->item(0, 2)->text(), QString::fromUtf8("25,0 µS"));
    // The colour is kept only in the file: its row is drawn differently from a sent one.
    EXPECT_NE(table()->item(1, 0)->foreground(), table()->item(0, 0)->foreground());

    QCheckBox* all = find<QCheckBox>(form(), "CB_ShowAll");
    all->setChecked(true);
    EXPECT_EQ(table()->rowCount(), static_cast<int>(TKonfig::FieldsOfType(1).size()));
    // Switching back to the differences makes rows 0 and 1 the limit and the colour again, which
    // the selection below depends on.
    all->setChecked(false);

    auto* takeOver = find<QPushButton>(form(), "BtnTakeOver");
    EXPECT_FALSE(takeOver->isEnabled());
    table()->selectRow(0);
    // Select without Clear adds row 1 to the selection and leaves row 0 selected.
    table()->selectionModel()->select(table()->model()->index(1, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_TRUE(takeOver->isEnabled());
    QTest::mouseClick(takeOver, Qt::LeftButton);

    EXPECT_TRUE(working.isModified());
    EXPECT_EQ(working.valueText(QStringLiteral("FloatSpinEdit_r_min")), QStringLiteral("25,0"));
    EXPECT_EQ(working.color(QStringLiteral("ColorPanelLED1")), 65280);
    // The row that was not selected keeps its old value, and for that reason it is also the only
    // one still listed.
    EXPECT_EQ(working.valueText(QStringLiteral("FloatSpinEdit_gr_max")), QStringLiteral("50,0"));
    EXPECT_EQ(fieldsShown(), QStringList{"LED.gruen_bis"});
    // One field is counted as one.
    EXPECT_EQ(find<QLabel>(form(), "LabelSummary")->text(),
              QStringLiteral("1 Feld unterscheidet sich."));
    EXPECT_TRUE(gui->mainForm().windowTitle().contains(QLatin1Char('*')))
        << gui->mainForm().windowTitle().toStdString();
}

TEST_F(CompareFormTest, CopiesAndSavesTheTableAndClosesWithEscape)
{
    messages.openAnswers << changedFile({{"rot_von=20", "rot_von=25"}});
    trigger("VergleichenDatei1");
    ASSERT_TRUE(form().isVisible());

    QTest::mouseClick(find<QPushButton>(form(), "BtnCopy"), Qt::LeftButton);
    const QStringList copied =
        QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Two lines are the heading and the one difference; its columns are separated by tabs.
    ASSERT_EQ(copied.size(), 2);
    EXPECT_EQ(copied.at(1), QString::fromUtf8("LEDs: rot von\t20,0 µS\t25,0 µS"));

    const QString csv = m_dir.filePath(QStringLiteral("diff.csv"));
    messages.saveAnswers << csv;
    QTest::mouseClick(find<QPushButton>(form(), "BtnSaveCsv"), Qt::LeftButton);
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    // The CSV differs from the clipboard text: it starts with the field's internal name, and the
    // unit has a column of its own, so "20,0 µS" becomes "20,0;µS".
    EXPECT_TRUE(
        lines.at(1).startsWith(QString::fromUtf8("LED.rot_von;LEDs: rot von;20,0;µS;25,0")));

    // The shortcuts are checked on the action and the action is then triggered directly, so the
    // test does not depend on keyboard focus.
    auto* close = find<QAction>(form(), "ActionClose");
    EXPECT_TRUE(close->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
    EXPECT_TRUE(close->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
    close->trigger();
    EXPECT_FALSE(form().isVisible());
}

TEST_F(CompareFormTest, TheTransmitterIsReadWithoutTouchingTheWorkingCopy)
{
    EditorModel& working = bench->editor();
    // This unsaved change serves twice: it makes the working copy differ from the transmitter in
    // "rot bis", and it would be lost if the reading overwrote the working copy.
    working.userSetValue(QStringLiteral("FloatSpinEdit_r_max"), 77);
    ASSERT_TRUE(working.isModified());
    trigger("VergleichenTransmitter1");
    // The transmitter has to be read first, so the window appears only some time after the trigger
    // and has to be waited for, unlike in the comparison with a file.
    ASSERT_TRUE(waitFor([this] { return form().isVisible(); }));
    EXPECT_TRUE(fieldsShown().contains(QStringLiteral("LED.rot_bis")));
    EXPECT_EQ(working.valueText(QStringLiteral("FloatSpinEdit_r_max")), QStringLiteral("77,0"));
    EXPECT_TRUE(working.isModified());
    EXPECT_EQ(table()->horizontalHeaderItem(2)->text(), QStringLiteral("Transmitter"));

    const QDir dir(QStringLiteral(KONFIG_BUILD_DIR "/screenshots"));
    // The path "." creates the folder itself, along with any missing parents; grab().save() would
    // not create it.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    find<QCheckBox>(form(), "CB_ShowAll")->setChecked(true);
    EXPECT_TRUE(form().grab().save(dir.filePath(QStringLiteral("compare_form.png"))));
}

TEST_F(CompareFormTest, APointOfAnotherRangeIsTakenOverWithItsRangeAndSaysSo)
{
    EditorModel& working = bench->editor();
    // The other side on 100µS with "grün bis" 80; the window on 50µS, where 80 cannot stand.
    const QString other = changedFile({{"gruen_bis=50", "gruen_bis=80"}});
    // Must come after changedFile(), which saves the working copy: the file has to keep the old
    // range. The next line confirms that index 11 is the 50 µS range.
    working.userSetIndex(QStringLiteral("CB_Messbereich"), 11);
    ASSERT_EQ(working.RangeFullScale, 50);
    messages.openAnswers << other;
    trigger("VergleichenDatei1");
    // Stops here if the row is missing, since indexOf() would then return -1 and no row would be
    // selected.
    ASSERT_TRUE(fieldsShown().contains(QStringLiteral("LED.gruen_bis")));

    const int row = static_cast<int>(fieldsShown().indexOf(QStringLiteral("LED.gruen_bis")));
    table()->selectRow(row);
    // Changing the range left the working copy modified, so the answer to a question about unsaved
    // changes is set before the click.
    messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;
    // Emptied so that the count below covers only what taking over the row reports.
    messages.messages.clear();
    QTest::mouseClick(find<QPushButton>(form(), "BtnTakeOver"), Qt::LeftButton);

    // 80 is above the full scale of 50, so the value can stand only because the range went back to
    // 100 along with it. The user changed the range but selected only the point, so exactly one
    // message has to mention the Messbereich.
    EXPECT_EQ(working.valueText(QStringLiteral("FloatSpinEdit_gr_max")), QStringLiteral("80,0"));
    EXPECT_EQ(working.RangeFullScale, 100);
    EXPECT_FALSE(fieldsShown().contains(QStringLiteral("LED.gruen_bis")));
    ASSERT_EQ(messages.messages.size(), 1);
    EXPECT_TRUE(messages.messages.first().contains(QStringLiteral("Messbereich")))
        << messages.messages.first().toStdString();
}
