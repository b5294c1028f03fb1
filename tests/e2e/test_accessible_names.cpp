// A screen reader can speak every input of every window: each has an accessible name, and a
// list is named by its label, not by the item it shows.

#include "gui/test_program_support.h"

#include "gui/dialogs/abgleich_temp_form.h"
#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/dialogs/alte_hw_form.h"
#include "gui/dialogs/calibration_assistant_form.h"
#include "gui/dialogs/history_form.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/compare_form.h"
#include "gui/editor/main_form.h"
#include "gui/report/report_actions.h"
#include "gui/report/report_designer_window.h"
#include "gui/report/report_insert_dialog.h"
#include "gui/report/report_preview_window.h"
#include "gui/widgets/help_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>

using namespace programtest;

namespace {

// The casts come first because a control can be an input although its focus policy is NoFocus. The
// focus test at the end widens the net: a plain push button is not checkable, yet it counts once
// it can take the focus.
bool isInput(QWidget* w)
{
    return qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
           (qobject_cast<QAbstractButton*>(w) &&
            qobject_cast<QAbstractButton*>(w)->isCheckable()) ||
           w->focusPolicy() != Qt::NoFocus;
}

/// A part of another input (the line edit of a spin box or an editable list, a view's
/// viewport): the input it belongs to is checked instead.
bool isPartOfAnInput(QWidget* w, QWidget* window)
{
    // Climbs as far as needed and stops before the window itself, so the list in a combo box's
    // popup is recognised although a frame lies between the two.
    for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) ||
            qobject_cast<QAbstractItemView*>(p) || qobject_cast<QTextEdit*>(p) ||
            qobject_cast<QPlainTextEdit*>(p))
            return true;
    return false;
}

/// Every input below `window` without a name a screen reader would speak.
QStringList unnamedInputs(QWidget& window)
{
    QStringList unnamed;
    // findChildren goes through the whole tree and includes hidden widgets, so tab pages that are
    // not in front are checked as well.
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // Left out are parts that Qt names itself with a qt_ prefix, and bars, scroll containers
        // and plots. inherits compares class names along the base classes, so derived classes are
        // skipped too.
        if (!isInput(w) || isPartOfAnInput(w, &window) ||
            w->objectName().startsWith(QLatin1String("qt_")) || w->inherits("QTabBar") ||
            w->inherits("QTabWidget") || w->inherits("QMenuBar") || w->inherits("QToolBar") ||
            w->inherits("QScrollBar") || w->inherits("QSplitterHandle") ||
            w->inherits("QToolButton") || w->inherits("QScrollArea") || w->inherits("QCustomPlot"))
            continue;
        // This is the name a screen reader gets, which can also come from a button's caption or a
        // label's buddy link. A widget without an interface ends with an empty name and is
        // reported.
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        const QString name = accessible ? accessible->text(QAccessible::Name) : QString();
        // For a combo box a non-empty spoken name is not enough: accessibleName must have been set
        // on the widget, or it is reported even with a label beside it.
        const auto* combo = qobject_cast<QComboBox*>(w);
        // A list's own name would be the item it shows.
        if (name.trimmed().isEmpty() || (combo && w->accessibleName().isEmpty()))
            unnamed << QStringLiteral("%1 (%2)").arg(
                w->objectName(), QString::fromLatin1(w->metaObject()->className()));
    }
    return unnamed;
}

class AccessibleNamesTest : public ProgramFixture
{
};

TEST_F(AccessibleNamesTest, EveryInputOfEveryWindowHasAName)
{
    for (const int language : {0, 1}) {
        // The language has to be stored before start, which brings the program up in it. The menu
        // test below relies on the same order.
        TemporarySettings::remember(language, 0);
        start(1, shippedLanguages());
        gui->reports().setProgramDir(QStringLiteral(KONFIG_SOURCE_DIR));
        ReportInsertDialog pictureBox(ReportInsertDialog::Kind::PictureBox, bench->texts());
        ReportInsertDialog table(ReportInsertDialog::Kind::Table, bench->texts());
        // Pairs a name for the failure trace with a pointer the list does not own. It is filled
        // once per language and reused for four device entries, so these windows must outlive the
        // inner loop.
        std::vector<std::pair<std::string, QWidget*>> windows;
        for (QWidget* w : gui->windows())
            windows.emplace_back(w->objectName().toStdString(), w);
        windows.emplace_back("comparison", &gui->compareForm());
        windows.emplace_back("history", &gui->historyForm());
        windows.emplace_back("help", &gui->helpWindow());
        windows.emplace_back("preview", gui->reports().BtnDruckenClick(nullptr));
        windows.emplace_back("designer", gui->reports().BtnReportEditClick(nullptr));
        windows.emplace_back("picture box", &pictureBox);
        windows.emplace_back("table", &table);
        gui->calibrationForm().openFor(CalibrationKind::CellConstant);
        windows.emplace_back("calibration", &gui->calibrationForm());
        // The configuration window of each device type has its own pages.
        for (const int device : {0, 2, 3, 5}) {
            openConfiguration(device);
            for (const auto& [what, window] : windows) {
                SCOPED_TRACE(testing::Message() << "language " << language << ", device entry "
                                                << device << ", " << what);
                ASSERT_NE(window, nullptr);
                const QStringList unnamed = unnamedInputs(*window);
                EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QStringLiteral(", ")).toStdString();
            }
            gui->mainForm().hide();
        }
        // Called by hand so that the second language starts from a closed program. The framework
        // calls TearDown once more after the test body, so it has to bear a second call.
        TearDown();
    }
}

} // namespace

namespace {

/// The letter after the mnemonic marker of a caption; a null QChar when it has none.
QChar mnemonicOf(const QString& caption)
{
    // The bound i + 1 leaves room for the look-ahead, so a lone & at the end of a caption is no
    // mnemonic and an empty caption skips the loop.
    for (qsizetype i = 0; i + 1 < caption.size(); ++i) {
        if (caption.at(i) != QLatin1Char('&'))
            continue;
        // A double && stands for a visible ampersand. Both characters are skipped, so "Save &&
        // &Load" passes over the pair and yields l.
        if (caption.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption.at(i + 1).toLower();
    }
    return {};
}

TEST_F(AccessibleNamesTest, MenusAndButtonsHaveMnemonicsThatOpenThem)
{
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        TemporarySettings::remember(language, 0);
        start(1, shippedLanguages());
        openConfiguration(0);
        MainForm& form = gui->mainForm();
        auto* file = find<QMenu>(form, "Datei1");
        EXPECT_EQ(file->title(),
                  language == 0 ? QStringLiteral("&Datei") : QStringLiteral("&File"));

        // What is in view at once carries a mnemonic each, never the same twice: the menus and
        // the button bar, and each settings page with them.
        QSet<QChar> outside;
        for (QAction* menu : form.menuBar()->actions()) {
            const QChar letter = mnemonicOf(menu->text());
            EXPECT_FALSE(letter.isNull()) << menu->text().toStdString();
            EXPECT_FALSE(outside.contains(letter)) << menu->text().toStdString();
            outside.insert(letter);
        }
        for (const char* name : {"BtnSchreiben", "BtnLesen", "BtnDrucken", "BtnReportEdit"}) {
            const QString caption = find<QPushButton>(form, name)->text();
            const QChar letter = mnemonicOf(caption);
            EXPECT_FALSE(letter.isNull()) << caption.toStdString();
            EXPECT_FALSE(outside.contains(letter)) << caption.toStdString();
            outside.insert(letter);
        }
        auto* pages = find<QTabWidget>(form, "ColorPanelOC1");
        for (int i = 0; i < pages->count(); ++i) {
            // Pages are not in front together, so each starts from a fresh copy: two pages may
            // share a letter, but neither may reuse one from the menus or the button bar.
            QSet<QChar> onPage = outside;
            for (QAbstractButton* b : pages->widget(i)->findChildren<QAbstractButton*>()) {
                const QChar letter = mnemonicOf(b->text());
                // On a page a button may go without a mnemonic. Skipping it also keeps the null
                // QChar out of the set, where a second one would count as a duplicate.
                if (letter.isNull())
                    continue;
                EXPECT_FALSE(onPage.contains(letter))
                    << pages->tabText(i).toStdString() << ": " << b->text().toStdString();
                onPage.insert(letter);
            }
        }

        // Alt+D (Alt+F in English) opens the file menu.
        form.activateWindow();
        // Menu shortcuts work in the active window, so Alt plus the letter could be lost if it
        // were sent earlier.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        QTest::keyClick(&form, language == 0 ? Qt::Key_D : Qt::Key_F, Qt::AltModifier);
        EXPECT_TRUE(waitFor([file] { return file->isVisible(); }, 1000));
        file->close();
        TearDown();
    }
}

TEST_F(AccessibleNamesTest, AColourPanelTakesTheFocusAndOpensTheDialogWithSpaceOrEnter)
{
    start(1, shippedLanguages());
    openConfiguration(0);
    auto* panel = find<QWidget>(gui->mainForm(), "ColorPanelLED1");
    // Masking lets a wider policy such as StrongFocus pass, as long as the Tab bit is in it.
    EXPECT_EQ(panel->focusPolicy() & Qt::TabFocus, Qt::TabFocus);
    find<QTabWidget>(gui->mainForm(), "ColorPanelOC1")
        ->setCurrentWidget(find<QWidget>(gui->mainForm(), "TabSheetLED1"));
    messages.colorAnswer = 0x123456;
    // Return and Enter are separate key codes in Qt, so both are tried. Comparing with the count
    // before the press also catches a key that opens two dialogs.
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        const int before = messages.colorDialogs;
        QTest::keyClick(panel, key);
        EXPECT_EQ(messages.colorDialogs, before + 1) << key;
    }
    EXPECT_EQ(bench->editor().control(QStringLiteral("ColorPanelLED1")).color, 0x123456);
}

TEST_F(AccessibleNamesTest, TheStartWindowBeginsOnTheDeviceListNotTheLanguageList)
{
    start(1, shippedLanguages());
    IntroForm& intro = gui->intro();
    auto* languages = find<QComboBox>(intro, "Sprachwahl");
    auto* devices = find<QComboBox>(intro, "CB_Gereateauswahl");
    EXPECT_NE(intro.focusWidget(), languages);
    // ↓ at start changes nothing and asks for no restart.
    QWidget* focused = intro.focusWidget() ? intro.focusWidget() : &intro;
    // On a focused list ↓ would move to the next item, so the unchanged index shows that the key
    // did not land on the languages. If nothing has the focus, the window itself gets the key.
    QTest::keyClick(focused, Qt::Key_Down);
    EXPECT_EQ(languages->currentIndex(), 0);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('|').toStdString();

    // Once the list unlocks it has the focus.
    intro.StartTimerTimer();
    // The timer's handler was called directly, so the unlocking is tested without waiting for the
    // timer to run out.
    EXPECT_EQ(intro.focusWidget(), devices);
}

} // namespace
