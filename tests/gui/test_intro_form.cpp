/*
 * Drives the program's start window against simulated transmitters and checks what it shows, what
 * it sends and what it stores. A test may seed the temporary settings, then calls start(), which
 * builds the bench and the windows and stops polling. After that it calls the window's timer slots
 * by hand or waits on a condition, because connecting and receiving replies take time. Widgets are
 * found by object name, so renaming one in the form breaks these tests. The chosen language and
 * device reach the settings when the window closes, so checks of stored values come after
 * closeIntro().
 */
#include "gui/test_program_support.h"
#include "gui/widgets/keyboard_access.h"

#include "base/logs.h"
#include "base/texts.h"
#include "base/version.h"
#include "gui/shell/intro_form.h"
#include "gui/shell/program.h"
#include "gui/widgets/log_view.h"
#include "link/access_obstacle.h"
#include "link/command_frame.h"
#include "link/command_sender.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/readings.h"
#include "sim/simulated_hid_backend.h"
#include "sim/simulated_hid_bus.h"
#include "sim/transmitter_simulator.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

using namespace programtest;

namespace {

// The two blanks before "v." belong to the title. Appending the version at run time keeps the
// expectation valid when the version number changes.
const QString kGermanTitle =
    QStringLiteral("Konfigurationssoftware VKT-WOX40  v.") + GetFileVersion();

// Owns one bench and one set of windows at a time. A test calls start() itself, so it can change
// settings, options or the simulated device beforehand.
class IntroFormTest : public ::testing::Test
{
  protected:
    // The second check makes sure the store really lies in the temporary folder, so that closing a
    // window cannot write to the settings of the person running the tests. A failed assertion here
    // keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(m_settings.valid());
        ASSERT_TRUE(TemporarySettings::store()->fileName().startsWith(m_settings.path()));
    }
    // Takes things down in reverse order of creation: intro points into gui, and gui was built on
    // a reference to *bench. Resetting empty pointers does nothing, so a test may call this itself
    // between two starts and the framework may call it again afterwards.
    void TearDown() override
    {
        intro = nullptr;
        gui.reset();
        bench.reset();
    }

    /// Creates the bench on a simulated transmitter and the program's windows, as the program
    /// does (the root reads the settings and switches the link on); the poll timer is stopped
    /// afterwards so each test drives the polls itself.
    void start(int type = 1, const QString& languages = shippedLanguages(),
               const std::function<void(Workbench&)>& beforeWindow = {})
    {
        start(simulated(type), languages, beforeWindow);
    }
    // The order matters: beforeWindow runs when the bench exists but the windows do not, so
    // whatever it changes is already in force when the start window first looks at the bench.
    void start(const WorkbenchOptions& options, const QString& languages,
               const std::function<void(Workbench&)>& beforeWindow = {})
    {
        bench = std::make_unique<Workbench>(options, messages);
        if (beforeWindow)
            beforeWindow(*bench);
        ProgramGuiOptions guiOptions;
        guiOptions.intro = {QStringList{languages}, QStringLiteral("konfigsoftware")};
        gui = std::make_unique<ProgramGui>(*bench, guiOptions);
        intro = &gui->intro();
        // Records the polling state before the next line switches it off; afterwards there would
        // be no way to tell whether the program had switched it on by itself.
        pollingAtCreation = bench->state().polling();
        bench->state().setPolling(false);
    }

    // Uses EXPECT because a fatal assertion cannot stand in a function that returns a value. An
    // unknown name is therefore reported and null is returned, and the test carries on.
    template <typename T> T* child(const char* name)
    {
        T* widget = intro->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QComboBox* deviceList() { return child<QComboBox>("CB_Gereateauswahl"); }
    QComboBox* languageList() { return child<QComboBox>("Sprachwahl"); }
    QPushButton* startButton() { return child<QPushButton>("BitBtn1"); }

    // A fatal failure in here leaves this helper but not the calling test, which goes on to its
    // next line with the failure recorded.
    void closeIntro() { ASSERT_TRUE(intro->close()); }
    static QVariant stored(const char* key)
    {
        return TemporarySettings::store()->value(QString::fromLatin1(key));
    }

    // Members are destroyed in reverse order of declaration. The settings folder and the message
    // recorder come first so that they outlive the bench, which is handed the recorder, and the
    // windows.
    TemporarySettings m_settings;
    RecordingUserMessages messages;
    std::unique_ptr<Workbench> bench;
    std::unique_ptr<ProgramGui> gui;
    // Borrowed from gui and valid only between start() and TearDown().
    IntroForm* intro = nullptr;
    bool pollingAtCreation = false;
};

// Covers the whole life of a first start: defaults, locked controls, timers, then what closing
// switches off and writes.
TEST_F(IntroFormTest, FirstStartWithoutSettingsIsGermanOnVktLedAndCreatesTheKeyAtClose)
{
    // Precondition: with a remembered device in the store this would not be a first start.
    ASSERT_FALSE(TemporarySettings::store()->contains(QStringLiteral("last")));
    start();

    EXPECT_EQ(intro->objectName(), QStringLiteral("IntroForm"));
    EXPECT_EQ(intro->size(), QSize(849, 450));
    EXPECT_EQ(languageList()->currentText(), QStringLiteral("de - German"));
    EXPECT_EQ(deviceList()->count(), 7);
    EXPECT_EQ(deviceList()->currentText(), QStringLiteral("VKT-LED"));
    EXPECT_EQ(bench->state().selectedDeviceType(), 1);
    // List and button start out locked. They are released by the start timer or by a type reported
    // earlier; other tests cover both ways.
    EXPECT_FALSE(deviceList()->isEnabled());
    EXPECT_FALSE(startButton()->isEnabled());
    EXPECT_EQ(intro->windowTitle(), kGermanTitle);
    EXPECT_EQ(child<QLabel>("VersionLabel")->text(),
              QStringLiteral("Version: ") + GetFileVersion());
    EXPECT_EQ(WithoutMnemonic(child<QLabel>("Label1")->text()), QString::fromUtf8("Geräteauswahl"));
    EXPECT_EQ(child<QGroupBox>("GroupBox7")->title(), QStringLiteral("Sprachauswahl"));
    QCheckBox* pause = child<QCheckBox>("CBSendepause");
    EXPECT_FALSE(pause->isVisibleTo(intro));
    EXPECT_FALSE(pause->isChecked());
    EXPECT_TRUE(pollingAtCreation);
    EXPECT_TRUE(bench->link().Active());

    // The timer is only inspected here. Tests that need its effect call StartTimerTimer() directly
    // rather than wait the 2000 ms.
    const auto* startTimer = intro->findChild<QTimer*>(QStringLiteral("StartTimer"));
    ASSERT_NE(startTimer, nullptr);
    EXPECT_TRUE(startTimer->isActive());
    EXPECT_TRUE(startTimer->isSingleShot());
    EXPECT_EQ(startTimer->interval(), 2000);
    const auto* poll = intro->findChild<QTimer*>(QStringLiteral("TimerAutoget"));
    ASSERT_NE(poll, nullptr);
    EXPECT_EQ(poll->interval(), 1000);
    EXPECT_TRUE(messages.messages.isEmpty()) << "no restart message at start";

    closeIntro();
    EXPECT_FALSE(bench->link().Active());
    EXPECT_FALSE(bench->state().polling());
    EXPECT_EQ(stored("lang"), QVariant(0));
    // "last" holds the row in the device list, not the type code: the selected VKT-LED is row 0
    // but type 1.
    EXPECT_EQ(stored("last"), QVariant(0));
}

// Runs a complete start and close per case, showing that remembered rows come back as a selection
// and survive the next close.
TEST_F(IntroFormTest, RememberedChoicesAreAppliedAtStartAndWrittenBack)
{
    struct Case
    {
        int lang, last;
        int languageRow;        // -1: nothing selected
        const char* deviceText; // "" for none
        int type;
        const char* title;
        // Differs from last only when the remembered row does not exist: 9 goes in, no row is
        // selected, and -1 is written. The stored language keeps its 7 in that same case.
        int lastWritten;
    };
    // Rows and type codes follow different orders: row 5 is type 9 and row 3 is type 7, so neither
    // can be computed from the other.
    const std::vector<Case> cases = {
        {1, 5, 1, "WOX40 / WOXT57", 9, "Configuration software VKT-WOX40  v.", 5},
        {0, 3, 0, "VKT-2x Analog 1000mS", 7, "Konfigurationssoftware VKT-WOX40  v.", 3},
        // Beyond the ends of both lists: nothing selected, German, type 1.
        {7, 9, -1, "", 1, "Konfigurationssoftware VKT-WOX40  v.", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.deviceText);
        // Has to come before start(), since the settings are read while the windows are being
        // created.
        TemporarySettings::remember(c.lang, c.last);
        start();
        EXPECT_EQ(languageList()->currentIndex(), c.languageRow);
        EXPECT_EQ(deviceList()->currentText(), QString::fromUtf8(c.deviceText));
        EXPECT_EQ(bench->state().selectedDeviceType(), c.type);
        EXPECT_EQ(intro->windowTitle(), QString::fromUtf8(c.title) + GetFileVersion());
        EXPECT_TRUE(messages.messages.isEmpty());
        closeIntro();
        EXPECT_EQ(stored("lang"), QVariant(c.lang));
        EXPECT_EQ(stored("last"), QVariant(c.lastWritten));
        // Called by hand so that the next round starts with a new bench and new windows. SetUp()
        // is not repeated; the settings folder stays and remember() replaces the values in it.
        TearDown();
    }
}

TEST_F(IntroFormTest, ReportedTypeIsSelectedAutomaticallyBeforeTheStartTimer)
{
    start(9);
    ASSERT_TRUE(waitConnected(*bench));
    // Stands for one tick of the stopped poll timer. The answer comes back later, hence the wait
    // for type 9 on the next line.
    intro->TimerAutogetTimer();
    ASSERT_TRUE(waitFor([&] { return bench->state().selectedDeviceType() == 9; }));

    EXPECT_EQ(deviceList()->currentText(), QStringLiteral("WOX40 / WOXT57"));
    EXPECT_TRUE(deviceList()->isEnabled());
    EXPECT_TRUE(startButton()->isEnabled());
    // The reported type has already unlocked the selection, so the start timer has nothing left to
    // do and is stopped.
    EXPECT_FALSE(intro->findChild<QTimer*>(QStringLiteral("StartTimer"))->isActive());
    // A type taken over from the device does not count as the user's choice. The next test shows
    // the opposite case, where a manual pick sets this flag.
    EXPECT_FALSE(bench->state().deviceTypeChosen());
    EXPECT_EQ(intro->statusText(2), QString::fromUtf8(DeviceCatalog::byCode(9)->connectedName));
}

TEST_F(IntroFormTest, ManualChoiceIsNotOverriddenByTheReportedType)
{
    start(9);
    // Unlocks the list before the device has reported anything, which leaves room for a manual
    // choice.
    intro->StartTimerTimer();
    ASSERT_TRUE(deviceList()->isEnabled());
    deviceList()->setCurrentIndex(2); // the technician picks "VKT-2x Optorelais"
    EXPECT_EQ(bench->state().selectedDeviceType(), 3);
    EXPECT_TRUE(bench->state().deviceTypeChosen());

    ASSERT_TRUE(waitConnected(*bench));
    intro->TimerAutogetTimer();
    // Waits on the raw reading because the selection is expected not to change: an unchanged value
    // gives nothing to wait for, and checking it too early would pass without the report having
    // arrived.
    ASSERT_TRUE(waitFor([&] { return bench->readings().ReportedDeviceType == 9; }));
    EXPECT_EQ(deviceList()->currentIndex(), 2);
    EXPECT_EQ(bench->state().selectedDeviceType(), 3);
    // The configuration window marks the mismatch instead.
    EXPECT_EQ(bench->editor().color(QStringLiteral("GroupBox1")), 0x0000FF);
    EXPECT_FALSE(bench->editor().enabled(QStringLiteral("BtnLesen")));
}

// Follows the lock on the selection through opening, hiding and showing the configuration window.
TEST_F(IntroFormTest, StartShowsTheConfigurationWindowAndHidingItUnlocksTheSelection)
{
    start();
    intro->StartTimerTimer();
    QWidget window;
    // A bare QWidget is enough, because the start window is expected to do no more with it here
    // than set its title, show it and follow its visibility.
    intro->setConfigurationWindow(&window);
    // Row 4 is type 11, a 1000mS device. That type brings up TabSheetConfig1S in place of
    // TabSheetConfig, as checked below.
    deviceList()->setCurrentIndex(4);
    QTest::mouseClick(startButton(), Qt::LeftButton);

    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Konfiguration - VKT-LED-1000mS"));
    EXPECT_EQ(bench->editor().deviceType(), 11);
    EXPECT_TRUE(bench->editor().visible(QStringLiteral("TabSheetConfig1S")));
    EXPECT_FALSE(bench->editor().visible(QStringLiteral("TabSheetConfig")));
    // Setting up the editor for the new type must not look like an edit by the user.
    EXPECT_FALSE(bench->editor().isModified());
    EXPECT_FALSE(deviceList()->isEnabled());
    EXPECT_FALSE(startButton()->isEnabled());

    // Hides and shows the window directly, without the Start button, to prove that the lock
    // depends on the window's visibility and not on who changed it.
    window.hide();
    EXPECT_TRUE(deviceList()->isEnabled());
    EXPECT_TRUE(startButton()->isEnabled());
    window.show();
    EXPECT_FALSE(deviceList()->isEnabled());
    window.hide();

    closeIntro();
    EXPECT_EQ(stored("last"), QVariant(4));
}

TEST_F(IntroFormTest, StartOpensNothingWhileNoTypeIsSelected)
{
    // A remembered index beyond the list selects no type.
    TemporarySettings::remember(0, 9);
    start();
    QWidget window;
    intro->setConfigurationWindow(&window);
    // The timer releases the list even though no type is selected, but not the Start button, which
    // also needs a selected row.
    intro->StartTimerTimer();
    ASSERT_EQ(deviceList()->currentIndex(), -1);
    EXPECT_TRUE(deviceList()->isEnabled());
    EXPECT_FALSE(startButton()->isEnabled());

    // Calls the handler directly because a disabled button ignores mouse clicks. The handler must
    // refuse by itself; the title still being empty shows that it gave up before preparing the
    // window.
    intro->BitBtn1Click();
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(window.windowTitle().isEmpty());
    EXPECT_TRUE(deviceList()->isEnabled());

    // Choosing a type makes Start possible.
    deviceList()->setCurrentIndex(2);
    EXPECT_TRUE(startButton()->isEnabled());
    QTest::mouseClick(startButton(), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Konfiguration - VKT-2x Optorelais"));
}

// The window is shown before the timer fires. The slot must leave the list locked then, and hiding
// the window must still release it afterwards.
TEST_F(IntroFormTest, StartTimerDoesNotUnlockWhileTheConfigurationWindowIsShown)
{
    start();
    QWidget window;
    intro->setConfigurationWindow(&window);
    window.show();
    intro->StartTimerTimer();
    EXPECT_FALSE(deviceList()->isEnabled());
    window.hide();
    EXPECT_TRUE(deviceList()->isEnabled());
}

TEST_F(IntroFormTest, PollIsSkippedWhilePausedAndMirrorsThePauseBox)
{
    start();
    ASSERT_TRUE(waitConnected(*bench));
    // Created after connecting, so frames sent on the way to the connection are not counted.
    QSignalSpy sent(&bench->sender(), &CommandSender::frameSent);
    QCheckBox* pause = child<QCheckBox>("CBSendepause");

    pause->setChecked(true);
    EXPECT_TRUE(bench->state().transferPause());
    intro->TimerAutogetTimer();
    EXPECT_EQ(sent.count(), 0);

    // Cleared through the state this time and not through the box, which checks the other
    // direction of the coupling.
    bench->state().setTransferPause(false);
    EXPECT_FALSE(pause->isChecked());
    intro->TimerAutogetTimer();
    // There is no wait, so the frame must go out during the call itself. A count of 1 after two
    // polls also shows that the paused one was dropped and not sent later. The assertion is fatal
    // because the next line reads the first entry.
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0).at(0).toByteArray(), BuildCommandFrame(1, "M"));
}

// start() leaves polling off, so the timer is expected to be idle at first; from there it must
// follow both changes of the state.
TEST_F(IntroFormTest, PollTimerFollowsThePollingState)
{
    start();
    const auto* poll = intro->findChild<QTimer*>(QStringLiteral("TimerAutoget"));
    EXPECT_FALSE(poll->isActive());
    bench->state().setPolling(true);
    EXPECT_TRUE(poll->isActive());
    bench->state().setPolling(false);
    EXPECT_FALSE(poll->isActive());
}

/// A languages folder with the shipped German catalogue and a small English one that also
/// translates two of the window's own texts.
class LanguageSwitchTest : public IntroFormTest
{
  protected:
    void SetUp() override
    {
        IntroFormTest::SetUp();
        ASSERT_TRUE(m_languages.isValid());
        // The English wording differs on purpose from the shipped catalogue, for instance no
        // "VKT-WOX40" in the title, so a match proves the text came from this folder. The umlauts
        // are written as UTF-8 bytes; a hex escape runs on while hex digits follow, so take care
        // with the letter after it when changing these strings.
        ASSERT_TRUE(writeLanguages(
            m_languages,
            "#: unit_js_helper.rsname\nmsgid \"Konfigurationssoftware VKT-WOX40\"\n"
            "msgstr \"Configuration software\"\n\n"
            "#: unit_js_helper.rsneustart\nmsgid \"Die Sprache wurde ge\xC3\xA4ndert, bitte "
            "starten Sie die Anwendung neu.\"\nmsgstr \"Please restart.\"\n\n"
            "#: tintroform.label1.caption\nmsgid \"Ger\xC3\xA4teauswahl\"\n"
            "msgstr \"Device selection\"\n\n"
            "#: tintroform.bitbtn1.caption\nmsgid \"Start\"\nmsgstr \"Go\"\n"));
    }

    QTemporaryDir m_languages;
};

TEST_F(LanguageSwitchTest, SwitchingToEnglishAndBackKeepsTheDeviceAndAsksForARestart)
{
    start(1, m_languages.path());
    intro->StartTimerTimer();
    // Row 5 is type 9. A choice other than the default is needed to notice if a language switch
    // rebuilt the list and lost the selection.
    deviceList()->setCurrentIndex(5);
    ASSERT_EQ(languageList()->count(), 2);

    struct Step
    {
        int row;
        const char* message;
        const char* label1;
        const char* start;
        const char* title;
    };
    // Going to English, back and to English again shows that German texts are restored and can be
    // translated a second time. The restart message is expected in the language just chosen.
    const std::vector<Step> steps = {
        {1, "Please restart.", "Device selection", "Go", "Configuration software  v."},
        {0, "Die Sprache wurde geändert, bitte starten Sie die Anwendung neu.", "Geräteauswahl",
         "Start", "Konfigurationssoftware VKT-WOX40  v."},
        {1, "Please restart.", "Device selection", "Go", "Configuration software  v."},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.row);
        // Cleared per step, so that the comparison below also catches a second message from the
        // same switch.
        messages.messages.clear();
        languageList()->setCurrentIndex(step.row);
        EXPECT_EQ(messages.messages, QStringList{QString::fromUtf8(step.message)});
        EXPECT_EQ(WithoutMnemonic(child<QLabel>("Label1")->text()), QString::fromUtf8(step.label1));
        EXPECT_EQ(WithoutMnemonic(startButton()->text()), QString::fromUtf8(step.start));
        EXPECT_EQ(intro->windowTitle(), QString::fromUtf8(step.title) + GetFileVersion());
        EXPECT_EQ(deviceList()->currentIndex(), 5);
        EXPECT_EQ(bench->state().selectedDeviceType(), 9);
    }

    closeIntro();
    EXPECT_EQ(stored("lang"), QVariant(1));
    EXPECT_EQ(stored("last"), QVariant(5));
}

TEST_F(IntroFormTest, ShippedEnglishCatalogueTranslatesTheRestartMessage)
{
    start();
    const int en = languageList()->findText(QStringLiteral("en - English"));
    ASSERT_GE(en, 0);
    languageList()->setCurrentIndex(en);
    ASSERT_EQ(messages.messages.size(), 1);
    // Compares with the German text and with the active catalogue rather than a fixed sentence, so
    // rewording the shipped translation does not break the test.
    EXPECT_NE(messages.messages.first(), Texts::german(u"rsneustart"));
    EXPECT_EQ(messages.messages.first(), bench->texts().rs(u"rsneustart"));
    EXPECT_EQ(bench->texts().languageCode(), QStringLiteral("en"));
}

TEST_F(IntroFormTest, LanguageListShowsFlags)
{
    start();
    // Without this check an empty list would skip the loop and the test would pass having looked
    // at nothing.
    ASSERT_GT(languageList()->count(), 0);
    EXPECT_EQ(languageList()->iconSize(), QSize(16, 16));
    for (int i = 0; i < languageList()->count(); ++i)
        EXPECT_FALSE(languageList()->itemIcon(i).isNull()) << i;
}

TEST_F(IntroFormTest, ConnectionChangesShowInTheStatusBar)
{
    start();
    EXPECT_EQ(intro->statusText(0), QString());
    ASSERT_TRUE(waitConnected(*bench));
    ASSERT_TRUE(waitFor([&] { return !intro->statusText(0).isEmpty(); }));
    EXPECT_EQ(intro->statusText(0), QStringLiteral("USB Verbunden"));
    EXPECT_EQ(intro->statusText(1), bench->simulator()->productString());
    // Two empty strings would satisfy the line above, so this makes sure a product name is really
    // shown.
    EXPECT_FALSE(intro->statusText(1).isEmpty());

    bench->simulatedBackend()->setPlugged(false);
    ASSERT_TRUE(waitFor([&] { return intro->statusText(0) == QStringLiteral("USB Getrennt"); }));
    EXPECT_EQ(intro->statusText(1), QString());
}

TEST_F(IntroFormTest, SeveralTransmittersAreCountedAndTheOneUsedIsNamed)
{
    WorkbenchOptions options = simulated(1);
    // Adds a second device of type 9 beside the first of type 1, which gives the count of 2
    // expected in the note.
    options.moreSimulatedTypes = {9};
    start(options, shippedLanguages());
    auto* note = child<QLabel>("StatusTransmitters");
    ASSERT_NE(note, nullptr);
    ASSERT_TRUE(waitConnected(*bench));
    const QString expected = QStringLiteral("2 Messumformer, verwendet: sim:0 (SIM0001)");
    // The full wording is in the tool tip. It is awaited because the devices may be noticed one
    // after the other, and the note is right only once both are counted.
    ASSERT_TRUE(waitFor([&] { return note->toolTip() == expected; }))
        << note->toolTip().toStdString();
    EXPECT_FALSE(note->text().isEmpty());
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(intro->statusText(1), bench->simulator(0)->productString());
    // The five panels keep what they show.
    EXPECT_EQ(intro->statusText(3), QString());

    // The first one goes away: the window goes on with the one left, and there is nothing to
    // choose between any more.
    bench->simulatedBus()->device(0).setPlugged(false);
    ASSERT_TRUE(
        waitFor([&] { return intro->statusText(1) == bench->simulator(1)->productString(); }));
    EXPECT_EQ(intro->statusText(0), QStringLiteral("USB Verbunden"));
    EXPECT_EQ(note->toolTip(), QString());
    EXPECT_TRUE(note->isHidden());
}

TEST_F(IntroFormTest, InaccessibleDeviceIsNamedInTheStatusBarAndExplainedOnce)
{
    // Access is refused before the windows exist, so the first thing the start window can learn
    // about the device is that it cannot be opened.
    start(1, shippedLanguages(), [](Workbench& b) { b.simulatedBackend()->setAccessible(false); });
    // Only where the udev rule is the fix (Linux) does a box explain it; on Windows the status
    // bar says it alone.
    const int boxes = LikelyAccessObstacle() == AccessObstacle::UdevRule ? 1 : 0;
    const QString noAccess = QString::fromUtf8("USB Gerät gefunden, kein Zugriff");
    ASSERT_TRUE(waitFor([&] { return intro->statusText(0) == noAccess; }));
    // With boxes at 0 this is true at once and proves little; the count after the two repeated
    // signals below is the real check for that case.
    ASSERT_TRUE(waitFor([&] { return messages.messages.size() == boxes; }));
    if (boxes == 1) {
        EXPECT_TRUE(messages.messages.first().contains(QStringLiteral("udev")));
        EXPECT_TRUE(messages.messages.first().contains(
            QStringLiteral("Using a real transmitter on Linux")));
    }

    // Later arrivals say it in the status bar only.
    emit bench->link().deviceNotAccessible();
    emit bench->link().deviceNotAccessible();
    EXPECT_EQ(messages.messages.size(), boxes);
    EXPECT_EQ(intro->statusText(0), noAccess);
}

// Mind the names: the widget called MemoLog shows LogList::IntroMemoLog, while LogList::MemoLog is
// a different list that must stay out of it.
TEST_F(IntroFormTest, LogPageMirrorsItsListAndOpensTheLogWindow)
{
    start();
    Logs& logs = bench->logs();
    logs.append(LogList::IntroMemoLog, QStringLiteral("erste"));
    logs.append(LogList::MemoLog, QStringLiteral("anderes Fenster"));
    logs.append(LogList::IntroMemoLog, QStringLiteral("zweite"));
    LogView* memo = child<LogView>("MemoLog");
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("erste\nzweite"));

    // Copied before clearing, since that list may hold other entries besides the one appended
    // above; the comparison needs its exact earlier content.
    const QStringList otherList = logs.lines(LogList::MemoLog);
    QTest::mouseClick(child<QPushButton>("BtnClear"), Qt::LeftButton);
    EXPECT_EQ(memo->toPlainText(), QString());
    EXPECT_TRUE(logs.lines(LogList::IntroMemoLog).isEmpty());
    EXPECT_EQ(logs.lines(LogList::MemoLog), otherList);

    QSignalSpy requested(intro, &IntroForm::logWindowRequested);
    QTest::mouseClick(child<QPushButton>("Button1"), Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(IntroFormTest, RefusedEndKeepsTheProgramRunning)
{
    start();
    QWidget window;
    bool mayEnd = false;
    // The second callback is asked when the window is about to close. It captures mayEnd by
    // reference, so changing the variable below changes the answer without setting the window
    // again.
    intro->setConfigurationWindow(&window, {{}, [&mayEnd] { return mayEnd; }});
    QSignalSpy ending(intro, &IntroForm::programEnding);

    // close() returns false when the window declines. Nothing may have happened by then: no ending
    // signal, the link still on and no settings written.
    EXPECT_FALSE(intro->close());
    EXPECT_EQ(ending.count(), 0);
    EXPECT_TRUE(bench->link().Active());
    EXPECT_FALSE(TemporarySettings::store()->contains(QStringLiteral("last")));

    mayEnd = true;
    EXPECT_TRUE(intro->close());
    EXPECT_EQ(ending.count(), 1);
    EXPECT_TRUE(TemporarySettings::store()->contains(QStringLiteral("last")));
}

} // namespace
