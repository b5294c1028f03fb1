// The configuration window's recent files, suggested save name and keyboard shortcuts, through
// the windows' actions on the whole program.

#include "gui/test_program_support.h"
#include "gui/widgets/keyboard_access.h"

#include "editor/recent_files.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/main_form.h"
#include "gui/widgets/help_window.h"
#include "model/editor_model.h"

#include <QAction>
#include <QMenu>
#include <QTextBrowser>

using namespace programtest;

namespace {

// Runs the whole program with a connected transmitter and its configuration window open, then
// checks shortcuts, the recent files menu, and the help and about texts. Setup has a fixed order:
// the base fixture first, then the start, the wait for the connection, and only then the
// configuration window. Tests fetch actions by object name and trigger them directly, so no key
// press or keyboard focus is involved. What the program would show in dialogs ends up in
// `messages`, where start names and message texts are compared.
class FileMenuKeysTest : public ProgramFixture
{
  protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        start(9);
        ASSERT_TRUE(waitConnected(*bench));
        openConfiguration(5); // WOX40 / WOXT57, code 9
        ASSERT_TRUE(gui->mainForm().isVisible());
    }
    QAction* action(QWidget& window, const char* name) { return find<QAction>(window, name); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FileMenuKeysTest, ShortcutsLeaveTheCaptionsAsTheyAre)
{
    const struct
    {
        const char* action;
        QKeySequence keys;
        const char* caption;
    } cases[] = {
        {"ffnen1", QKeySequence(Qt::CTRL | Qt::Key_O), "Öffnen"},
        {"Speichern1", QKeySequence(Qt::CTRL | Qt::Key_S), "Speichern"},
        {"Speichernunter1", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), "Speichern unter"},
        {"Beenden1", QKeySequence(Qt::CTRL | Qt::Key_Q), "Beenden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        EXPECT_EQ(action(gui->mainForm(), c.action)->shortcut(), c.keys);
        // The mnemonic marker is removed before comparing, so the marked letter may change without
        // failing the test, but the wording may not.
        EXPECT_EQ(WithoutMnemonic(action(gui->mainForm(), c.action)->text()),
                  QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(action(gui->mainForm(), "ActionDrucken")->shortcut(),
              QKeySequence(Qt::CTRL | Qt::Key_P));
    EXPECT_EQ(WithoutMnemonic(find<QPushButton>(gui->mainForm(), "BtnDrucken")->text()),
              QStringLiteral("Drucken"));

    // Escape and Ctrl+W close the log window.
    gui->logForm().show();
    // One action carries both keys, so triggering it once covers what either key would do.
    QAction* close = action(gui->logForm(), "ActionClose");
    EXPECT_TRUE(close->shortcuts().contains(QKeySequence(Qt::Key_Escape)));
    EXPECT_TRUE(close->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_W)));
    close->trigger();
    EXPECT_FALSE(gui->logForm().isVisible());
}

TEST_F(FileMenuKeysTest, SavedFilesAreOfferedAgainAndAGoneOneIsGreyed)
{
    auto* recent = find<QMenu>(gui->mainForm(), "RecentMenu");
    // Nothing has been saved or opened yet, so the menu has no entry to offer.
    EXPECT_FALSE(recent->isEnabled());

    const QString first = m_dir.filePath(QStringLiteral("first.kez"));
    messages.saveAnswers << first;
    action(gui->mainForm(), "Speichernunter1")->trigger();
    // No folder used yet: the dialog suggests the name alone.
    EXPECT_EQ(messages.dialogStarts.last(), SuggestedFileName(9, QDate::currentDate()));
    // The suggestion starts with the name of the transmitter type, here for code 9.
    EXPECT_TRUE(messages.dialogStarts.last().startsWith(QStringLiteral("WOX40_")));

    const QString second = m_dir.filePath(QStringLiteral("second.kez"));
    messages.saveAnswers << second;
    action(gui->mainForm(), "Speichernunter1")->trigger();
    // The folder of the first save is now the starting point, but the name is again the suggested
    // one and not "first.kez".
    EXPECT_EQ(messages.dialogStarts.last(),
              QDir(m_dir.path()).filePath(SuggestedFileName(9, QDate::currentDate())));

    // The older file is deleted after it was listed, so its entry must stay in the menu but can't
    // be chosen.
    ASSERT_TRUE(QFile::remove(first));
    // Emitting the signal runs what is connected to it as if the user had opened the menu, without
    // a popup on screen.
    emit recent->aboutToShow();
    ASSERT_TRUE(recent->isEnabled());
    // The file saved last comes first, so index 0 is "second.kez" and index 1 the deleted
    // "first.kez".
    ASSERT_EQ(recent->actions().size(), 2);
    QAction* newest = recent->actions().at(0);
    QAction* older = recent->actions().at(1);
    EXPECT_EQ(newest->objectName(), QStringLiteral("RecentFile1"));
    // Only the end of the text is compared, so whatever stands before the path is left open.
    EXPECT_TRUE(newest->text().endsWith(second));
    EXPECT_TRUE(newest->isEnabled());
    EXPECT_TRUE(older->text().endsWith(first));
    EXPECT_FALSE(older->isEnabled());

    // The second save already left this file as the current one. Cleared first, the name can only
    // come back through the menu entry.
    bench->editor().setFileName(QString());
    newest->trigger();
    EXPECT_EQ(bench->editor().fileName(), second);
}

TEST_F(FileMenuKeysTest, HelpAndAboutFromBothWindows)
{
    QAction* contents = action(gui->mainForm(), "HilfeInhalt1");
    EXPECT_EQ(contents->shortcut(), QKeySequence(QKeySequence::HelpContents));
    EXPECT_EQ(WithoutMnemonic(find<QMenu>(gui->mainForm(), "Hilfe1")->title()),
              QStringLiteral("Hilfe"));
    contents->trigger();
    ASSERT_TRUE(gui->helpWindow().isVisible());
    // The text is read without its formatting, so the headings below are found whatever markup
    // surrounds them.
    const QString help = find<QTextBrowser>(gui->helpWindow(), "HelpText")->toPlainText();
    for (const char* workflow : {"Lesen:", "Bearbeiten:", "Vergleichen:", "Schreiben:",
                                 "Speichern und Öffnen:", "Drucken:", "Abgleich:", "Verlauf:"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(workflow))) << workflow;
    action(gui->helpWindow(), "ActionClose")->trigger();
    EXPECT_FALSE(gui->helpWindow().isVisible());

    action(gui->mainForm(), "Ueber1")->trigger();
    ASSERT_EQ(messages.messages.size(), 1);
    const QString about = messages.messages.first();
    EXPECT_TRUE(about.contains(QStringLiteral("Version 0.0.0.7")));
    // qVersion() gives the version of the Qt library loaded at run time, which may differ from the
    // one compiled against.
    EXPECT_TRUE(about.contains(QStringLiteral("Qt %1").arg(QLatin1String(qVersion()))));
    EXPECT_TRUE(about.contains(QStringLiteral("hidapi ")));
    EXPECT_TRUE(about.contains(TemporarySettings::store()->fileName()));
    EXPECT_TRUE(about.contains(QStringLiteral("history.sqlite")));
    EXPECT_TRUE(about.contains(QStringLiteral("languages")));

    EXPECT_EQ(find<QMenu>(gui->intro(), "HelpMenu")->title(), QStringLiteral("?"));
    action(gui->intro(), "IntroUeber")->trigger();
    EXPECT_EQ(messages.messages.size(), 2);
    // Equal to the first message, so both windows must show the same about text.
    EXPECT_EQ(messages.messages.last(), about);
    // The help window was closed above, so it is visible now only if the intro window's action
    // opened it.
    action(gui->intro(), "IntroHilfe")->trigger();
    EXPECT_TRUE(gui->helpWindow().isVisible());
}
