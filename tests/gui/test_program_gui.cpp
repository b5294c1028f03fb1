/*
 * Tests the configuration program from two sides. The in-process tests build its windows through
 * the fixture's start(), work the widgets by object name and read the effects from the shared
 * bench (editor, link, simulator, state) and from the recorded messages. The process tests launch
 * the built executable in private folders and judge it by exit code, output and the socket entry
 * in its runtime folder. An in-process test calls start() before it touches gui or bench; a
 * process test calls prepare() before it sets arguments and starts.
 */
#include "gui/test_program_support.h"
#include "gui/widgets/keyboard_access.h"

#include "base/texts.h"
#include "base/version.h"
#include "gui/dialogs/abgleich_temp_form.h"
#include "gui/dialogs/abgleich_zk_form.h"
#include "gui/dialogs/alte_hw_form.h"
#include "gui/dialogs/kommunikation_form.h"
#include "gui/dialogs/log_form.h"
#include "gui/editor/main_form.h"
#include "gui/shell/program.h"
#include "link/command_frame.h"
#include "link/command_sender.h"
#include "model/app_state.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"
#include "sim/transmitter_simulator.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>

using namespace programtest;

namespace {

using ProgramTest = ProgramFixture;

TEST_F(ProgramTest, CreatesTheSevenWindowsInOrderAndShowsOnlyTheStartWindow)
{
    start();
    QStringList names;
    for (QWidget* window : gui->windows())
        names << window->objectName();
    EXPECT_EQ(names, (QStringList{"IntroForm", "MainForm", "LogForm", "KommunikationForm",
                                  "AbgleichZKForm", "AbgleichTempForm", "alteHWForm"}));

    // Asks the application rather than windows(), so a visible top-level widget missing from that
    // list would also fail the comparison. topLevelWidgets() promises no order, which is harmless
    // here because just one name is expected.
    QStringList shown;
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            shown << window->objectName();
    EXPECT_EQ(shown, QStringList{"IntroForm"});
}

TEST_F(ProgramTest, StartOpensTheConfigurationWindowAndClosingItUnlocksTheSelection)
{
    start();
    // The 5 chosen here is the value expected back from the settings under "last" at the end of
    // the test.
    openConfiguration(5);
    MainForm& mainForm = gui->mainForm();
    ASSERT_TRUE(mainForm.isVisible());
    EXPECT_EQ(mainForm.baseCaption(), QStringLiteral("Konfiguration - WOX40 / WOXT57"));
    // Only the start of the title is compared, so text may follow the base caption.
    EXPECT_TRUE(mainForm.windowTitle().startsWith(mainForm.baseCaption()));
    EXPECT_EQ(bench->editor().deviceType(), 9);
    EXPECT_TRUE(bench->editor().visible(QStringLiteral("TabSheetTemperatur")));
    // While the configuration window is open the device selection is locked; the close below has
    // to release it.
    EXPECT_FALSE(selectionEnabled());

    // Closing the configuration window only hides it.
    EXPECT_TRUE(mainForm.close());
    EXPECT_FALSE(mainForm.isVisible());
    EXPECT_TRUE(selectionEnabled());

    EXPECT_TRUE(gui->intro().close());
    EXPECT_EQ(TemporarySettings::store()->value(QStringLiteral("last")), QVariant(5));
}

TEST_F(ProgramTest, PollIsSkippedWhileATransferIsSupervisedAndResumesWhenTheDialogCloses)
{
    start();
    // The poll counts below need a live link, so nothing is clicked before the connection stands.
    ASSERT_TRUE(waitConnected(*bench));
    openConfiguration(0);
    KommunikationForm& dialog = gui->kommunikationForm();
    QCheckBox* pause = find<QCheckBox>(gui->intro(), "CBSendepause");
    // Records each frame the sender reports from here on; polls() filters this one list, so its
    // result is a running total over both rounds.
    QSignalSpy sent(&bench->sender(), &CommandSender::frameSent);
    const QByteArray poll = BuildCommandFrame(1, "M");
    // The first signal argument is the frame. The comparison binds tighter than +=, so each frame
    // adds 1 if it equals the poll frame and 0 otherwise, and other traffic such as the read
    // command is left out.
    const auto polls = [&] {
        int n = 0;
        for (const QList<QVariant>& frame : sent)
            n += frame.at(0).toByteArray() == poll;
        return n;
    };

    // One way for the supervision to end. Both rounds run the same checks and differ only in how
    // the simulator is set up and what closes the dialog.
    struct Round
    {
        const char* how;
        std::function<void()> prepare; // before "Lesen"
        std::function<void()> finish;  // ends the supervision
    };
    // The delayed reply keeps the dialog open long enough to be examined before the answer closes
    // it. With the reply dropped no answer comes for that request, so the click on Button1 is what
    // ends the round. An ASSERT inside a lambda leaves only the lambda, so the visibility check
    // after finish() still runs.
    const std::vector<Round> rounds = {
        {"the answer arrives", [&] { bench->simulator()->setReplyDelay(300); },
         [&] { ASSERT_TRUE(waitFor([&] { return !dialog.isVisible(); })); }},
        {"the technician closes the dialog", [&] { bench->simulator()->dropReplies(1); },
         [&] { QTest::mouseClick(find<QPushButton>(dialog, "Button1"), Qt::LeftButton); }},
    };
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.how);
        round.prepare();
        QTest::mouseClick(find<QPushButton>(gui->mainForm(), "BtnLesen"), Qt::LeftButton);
        ASSERT_TRUE(dialog.isVisible());
        EXPECT_TRUE(pause->isChecked());
        // Taken after the click, so frames sent by starting the transfer belong to the baseline.
        const int before = polls();
        // Calls the timer handler directly instead of waiting for its interval. The frame count
        // must not move while the supervision lasts.
        gui->intro().TimerAutogetTimer();
        EXPECT_EQ(polls(), before);

        round.finish();
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_FALSE(pause->isChecked());
        gui->intro().TimerAutogetTimer();
        // The same call now sends exactly one poll, and does so before it returns: with before at
        // 3, the total must be 4.
        EXPECT_EQ(polls(), before + 1);
        // The simulator outlives the round, so the delay set by the first one is taken back before
        // the next.
        bench->simulator()->setReplyDelay(0);
    }
}

TEST_F(ProgramTest, EndingWithUnsavedChangesAsksAndCanBeCancelled)
{
    start();
    openConfiguration(0);
    bench->editor().userSetValue(QStringLiteral("FloatSpinEdit_r_min"), 33);
    ASSERT_TRUE(bench->editor().isModified());

    // The answer is set before close(), because the question is put and answered within that call.
    messages.unsavedAnswer = RecordingUserMessages::UnsavedChoice::Cancel;
    // QWidget::close() returns false when the window refuses the close event. After a cancel the
    // configuration window and the link must be untouched.
    EXPECT_FALSE(gui->intro().close());
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(gui->mainForm().isVisible());
    EXPECT_TRUE(bench->link().Active());

    // Created after the cancelled attempt, so the count of 1 below belongs to the discarding close
    // alone.
    QSignalSpy ended(gui.get(), &ProgramGui::ended);
    EXPECT_EQ(ended.count(), 0);
    messages.unsavedAnswer = RecordingUserMessages::UnsavedChoice::Discard;
    EXPECT_TRUE(gui->intro().close());
    // The list keeps growing: one question from the cancelled attempt and one from this attempt
    // make 2.
    EXPECT_EQ(messages.questions.size(), 2);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(bench->link().Active());
    for (QWidget* window : gui->windows())
        EXPECT_FALSE(window->isVisible()) << window->objectName().toStdString();
}

TEST_F(ProgramTest, ButtonsOpenTheirWindows)
{
    start();
    openConfiguration(5);
    struct Case
    {
        QWidget* from;
        const char* button;
        QWidget* opens;
    };
    const std::vector<Case> cases = {
        {&gui->intro(), "Button1", &gui->logForm()},
        {&gui->mainForm(), "Button5", &gui->abgleichZKForm()},
        {&gui->mainForm(), "Button7", &gui->abgleichTempForm()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // A window that was already open would make the check after the click meaningless.
        ASSERT_FALSE(c.opens->isVisible());
        QPushButton* button = find<QPushButton>(*c.from, c.button);
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_TRUE(c.opens->isVisible());
        c.opens->hide();
    }
}

TEST_F(ProgramTest, LogWindowStopsAndStartsThePoll)
{
    start();
    // Switched on beforehand, so that the first Button3 has a running poll to stop.
    bench->state().setPolling(true);
    const auto* poll = gui->intro().findChild<QTimer*>(QStringLiteral("TimerAutoget"));
    struct Step
    {
        const char* button;
        bool running;
    };
    // Stops, starts and stops again; the last step shows that stopping also works after a restart
    // from this window.
    for (const Step& step :
         {Step{"Button3", false}, Step{"Button4", true}, Step{"Button3", false}}) {
        SCOPED_TRACE(step.button);
        find<QPushButton>(gui->logForm(), step.button)->click();
        EXPECT_EQ(poll->isActive(), step.running);
    }
}

/// The shipped German catalogue beside an English one that translates one text of every
/// window, each of them hidden while the language changes.
class ProgramLanguageTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(m_languages.isValid());
        // Entries in gettext form, separated by blank lines: the "#:" line holds the key of
        // window, component and property in lower case, msgid the German text and msgstr the
        // English one. The bytes C3 A4 are the UTF-8 form of "ä"; the escape ends there because
        // the following "t" is no hex digit. A hex digit in that place would be swallowed by the
        // escape.
        ASSERT_TRUE(writeLanguages(
            m_languages,
            "#: tintroform.label1.caption\nmsgid \"Ger\xC3\xA4teauswahl\"\n"
            "msgstr \"Device selection\"\n\n"
            "#: tmainform.btnlesen.caption\nmsgid \"Lesen\"\nmsgstr \"Read\"\n\n"
            "#: tlogform.button3.caption\nmsgid \"Stop\"\nmsgstr \"Halt\"\n\n"
            "#: tkommunikationform.caption\nmsgid \"Kommunikation\"\n"
            "msgstr \"Communication\"\n\n"
            "#: tabgleichzkform.caption\nmsgid \"Abgleich ZK\"\nmsgstr \"Cell trim\"\n\n"
            "#: taltehwform.label2.caption\n"
            "msgid \"Bitte laden Sie die passende Software herunter.\"\n"
            "msgstr \"Please download the matching software.\"\n"));
    }

    // Filled in SetUp(), before the test passes its path to start(). The folder is deleted
    // together with the fixture, so each test has its own.
    QTemporaryDir m_languages;
};

TEST_F(ProgramLanguageTest, SwitchingLanguageRetranslatesHiddenWindowsToo)
{
    start(1, m_languages.path());
    struct Text
    {
        const char* what;
        // A function and not a string, because the text has to be read afresh after each language
        // change.
        std::function<QString()> shown;
        const char* german;
        const char* english;
    };
    const std::vector<Text> texts = {
        {"start window", [&] { return find<QLabel>(gui->intro(), "Label1")->text(); },
         "Geräteauswahl", "Device selection"},
        {"configuration window",
         [&] { return find<QPushButton>(gui->mainForm(), "BtnLesen")->text(); }, "Lesen", "Read"},
        {"log window", [&] { return find<QPushButton>(gui->logForm(), "Button3")->text(); }, "Stop",
         "Halt"},
        {"progress dialog", [&] { return gui->kommunikationForm().windowTitle(); }, "Kommunikation",
         "Communication"},
        {"cell trim", [&] { return gui->abgleichZKForm().windowTitle(); }, "Abgleich ZK",
         "Cell trim"},
        {"old hardware", [&] { return find<QLabel>(gui->alteHWForm(), "Label2")->text(); },
         "Bitte laden Sie die passende Software herunter.",
         "Please download the matching software."},
    };
    QComboBox* languages = find<QComboBox>(gui->intro(), "Sprachwahl");
    // The loop below selects by row number, so row 1 must really be English.
    ASSERT_EQ(languages->itemText(1), QStringLiteral("en - English"));

    // Goes to English first and then back to German, so both steps change the index. QComboBox
    // sends no change signal when the index stays the same.
    for (const int row : {1, 0}) {
        SCOPED_TRACE(row);
        // Cleared for each switch, so that the list comparison proves exactly one message per
        // change.
        messages.messages.clear();
        languages->setCurrentIndex(row);
        EXPECT_EQ(messages.messages, QStringList{bench->texts().rs(u"rsneustart")});
        // The windows are still hidden while their texts are read. Mnemonic markers are stripped
        // because the expected texts carry none.
        for (const Text& t : texts)
            EXPECT_EQ(WithoutMnemonic(t.shown()),
                      QString::fromUtf8(row == 1 ? t.english : t.german))
                << t.what;
    }
    // Skips the start window, the first in the list; switching the language must not have opened
    // any of the others.
    for (QWidget* window : gui->windows().mid(1))
        EXPECT_FALSE(window->isVisible());
}

/// Runs the program itself with its own settings and socket folders.
class ProgramProcessTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_TRUE(m_home.isValid()); }

    // Starts from the caller's environment and overrides what would tie the program to the user's
    // session: the display platform, and the folders for settings, data, temporary files and
    // sockets.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath("config"));
        // The program keeps its history of transfers there.
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.filePath("data"));
        env.insert(QStringLiteral("TMPDIR"), m_home.filePath("tmp"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.filePath("runtime"));
        return env;
    }
    // Must run before start(). It can be called for several processes of one test: mkpath()
    // accepts existing folders, and all of them then share the same home, which is what lets a
    // second start find the first.
    void prepare(QProcess& process) const
    {
        QDir().mkpath(m_home.filePath("config"));
        QDir().mkpath(m_home.filePath("tmp"));
        QDir().mkpath(m_home.filePath("runtime"));
        // Qt expects the runtime folder to be accessible to its owner alone, so the permissions
        // are set explicitly and do not depend on the umask.
        QFile::setPermissions(m_home.filePath("runtime"), QFileDevice::ReadOwner |
                                                              QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
        process.setProcessEnvironment(environment());
        // The path comes from a macro that has to expand to a string literal, as QStringLiteral
        // takes nothing else.
        process.setProgram(QStringLiteral(KONFIG_GUI_PATH));
    }
    /// Whether a running program listens for later starts (its socket is in our private
    /// runtime folder).
    bool listening() const
    {
        // QDir::System is needed for sockets to be listed at all. Only the directory entry is
        // checked, so the result is also true for a socket left behind by a killed process.
        return !QDir(m_home.filePath("runtime"))
                    .entryList({QStringLiteral("konfigsoftware-*")}, QDir::System | QDir::Files)
                    .isEmpty();
    }

    /// Starts the program on the simulated transmitter; true once it listens.
    bool startListening(QProcess& process) const
    {
        prepare(process);
        process.setArguments({QStringLiteral("--simulate")});
        process.start();
        // Waits for the process first and then up to 20 seconds for the socket. This is meaningful
        // only while the runtime folder holds no older socket, since a leftover would satisfy it
        // at once.
        return process.waitForStarted() && waitFor([this] { return listening(); }, 20000);
    }

    QTemporaryDir m_home;
};

TEST_F(ProgramProcessTest, SecondStartHandsOverAndEndsWithoutAWindow)
{
    QProcess first;
    ASSERT_TRUE(startListening(first));

    QProcess second;
    // The same home as the first process, hence the same runtime folder; otherwise the two would
    // not meet.
    prepare(second);
    second.setArguments({QStringLiteral("--simulate=9")});
    second.start();
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // The first one took the hand-over and still runs.
    EXPECT_EQ(first.state(), QProcess::Running);

    // The first instance would go on running by itself. Waiting after the kill ensures it is gone
    // before the temporary home is deleted.
    first.kill();
    first.waitForFinished(10000);
}

TEST_F(ProgramProcessTest, CommandLineErrorsEndWithCodeTwoAndAMessage)
{
    struct Case
    {
        QStringList arguments;
        const char* message;
    };
    // Each message is a fragment looked for in standard error. For example, --simulate=2 must end
    // with code 2 and an error that names the form --simulate=CODE.
    const std::vector<Case> cases = {
        {{"--simulate=2"}, "--simulate=CODE"},
        {{"--simulate=old:0"}, "--simulate=old:F"},
        {{"--write-pot"}, "--write-pot"},
        {{"--bogus"}, "unknown option --bogus\n\nUsage: konfigsoftware"},
        {{"a.kez", "b.kez"}, "only one configuration file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        prepare(process);
        process.setArguments(c.arguments);
        process.start();
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardError())
                        .contains(QString::fromLatin1(c.message)));
    }
    // All cases share one home, so a single look at the runtime folder after the loop covers them
    // together.
    EXPECT_FALSE(listening()) << "no program was started";
}

TEST_F(ProgramProcessTest, HelpAndVersionPrintAndEndWithoutAWindow)
{
    struct Case
    {
        QStringList arguments;
        QString output;
    };
    // The last case shows that -v wins over an option that would otherwise start the simulation.
    const std::vector<Case> cases = {
        {{"--help"}, "Usage: konfigsoftware [OPTION]... [FILE.kez]\n"},
        {{"--version"}, "konfigsoftware " + GetFileVersion() + "\n"},
        {{"--simulate=9", "-v"}, "konfigsoftware " + GetFileVersion() + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        QProcess process;
        prepare(process);
        // prepare() has already set the offscreen environment. setProcessEnvironment() replaces it
        // as a whole, so this changed copy must be set after prepare().
        QProcessEnvironment env = environment();
        // No window system at all: these must not need one.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":9999"));
        process.setProcessEnvironment(env);
        process.setArguments(c.arguments);
        process.start();
        ASSERT_TRUE(process.waitForFinished(20000));
        EXPECT_EQ(process.exitCode(), 0);
        // Only the beginning is compared, so the help may go on after its usage line.
        EXPECT_TRUE(QString::fromLocal8Bit(process.readAllStandardOutput()).startsWith(c.output));
    }
    EXPECT_FALSE(listening()) << "no program was started";
}

TEST_F(ProgramProcessTest, WithoutADisplayItSaysSoAndEndsWithCodeOne)
{
    struct Case
    {
        const char* display; ///< DISPLAY, or nullptr for none
        const char* message;
    };
    const std::vector<Case> cases = {
        {nullptr, "needs a display, and none is set"},
        {":9999", "could not be opened (display :9999)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display ? c.display : "no DISPLAY");
        QProcess process;
        prepare(process);
        QProcessEnvironment env = environment();
        // Qt chooses its window system itself, as on a desktop.
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Also removed, or Qt could connect to the Wayland session of the machine running the
        // test.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Removed first and added again only if the case names a display, so the caller's own
        // DISPLAY never leaks into the nullptr case.
        env.remove(QStringLiteral("DISPLAY"));
        if (c.display)
            env.insert(QStringLiteral("DISPLAY"), QLatin1String(c.display));
        process.setProcessEnvironment(env);
        process.setArguments({QStringLiteral("--simulate")});
        process.start();
        ASSERT_TRUE(process.waitForFinished(20000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        // Qt aborts the process when it cannot load a platform plugin, which would count as a
        // crash here. A normal exit with code 1 shows that the program reported the problem
        // itself.
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << err.toStdString();
        EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String(c.message))) << err.toStdString();
        EXPECT_TRUE(err.contains(QLatin1String("QT_QPA_PLATFORM=offscreen"))) << err.toStdString();
        // A word from Qt's own message about a failed platform plugin; the user should see the
        // program's explanation instead.
        EXPECT_FALSE(err.contains(QLatin1String("Reinstalling"))) << err.toStdString();
    }
    EXPECT_FALSE(listening()) << "no program was started";
}

TEST_F(ProgramProcessTest, KilledInstancesSocketDoesNotStopTheNextStart)
{
    QProcess killed;
    ASSERT_TRUE(startListening(killed));
    // The full path is kept because QLocalSocket on Unix takes a name starting with a slash as the
    // path itself, whatever temporary folder the test process uses.
    const QString socket =
        QDir(m_home.filePath("runtime"))
            .absoluteFilePath(QDir(m_home.filePath("runtime"))
                                  .entryList({QStringLiteral("konfigsoftware-*")}, QDir::System)
                                  .value(0));
    // kill() gives the process no chance to clean up, so its socket entry stays in the folder.
    killed.kill();
    ASSERT_TRUE(killed.waitForFinished(10000));
    // Establishes the situation under test. From here on listening() is true in any case, so it
    // cannot tell whether the next instance is ready; hence no startListening() below, but a real
    // connection attempt.
    ASSERT_TRUE(listening()) << "a killed instance leaves its socket";

    QProcess next;
    prepare(next);
    next.setArguments({QStringLiteral("--simulate")});
    next.start();
    ASSERT_TRUE(next.waitForStarted());
    // It answers on the name: it took the stale socket over instead of handing over to it.
    ASSERT_TRUE(waitFor(
        [&] {
            // A new socket for each attempt. Nobody accepts on the stale entry, so connecting
            // fails until the new instance listens there.
            QLocalSocket probe;
            probe.connectToServer(socket);
            return probe.waitForConnected(100);
        },
        20000));
    EXPECT_EQ(next.state(), QProcess::Running);
    next.kill();
    next.waitForFinished(10000);
}

TEST_F(ProgramProcessTest, WritesATemplateWithEveryNamedTextAndEveryWindowText)
{
    const QString pot = m_home.filePath("konfigsoftware.pot");
    QProcess process;
    prepare(process);
    process.setArguments({QStringLiteral("--write-pot"), pot});
    process.start();
    // Allows 60 seconds, three times the limit used for the short command-line runs.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    EXPECT_FALSE(listening()) << "writing the template starts no program";

    QFile file(pot);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // Goes through the program's own table of named texts, so a newly added text is checked
    // without a change here.
    for (const auto& [name, german] : Texts::namedTexts())
        EXPECT_TRUE(text.contains(QStringLiteral("#: ") + Texts::keyOf(name)))
            << name.toStdString();
    struct Expected
    {
        const char* key;
        const char* german;
    };
    const std::vector<Expected> windowTexts = {
        {"tintroform.label1.caption", "Geräteauswahl"},
        {"tintroform.groupbox7.caption", "Sprachauswahl"},
        {"tintroform.statusbar1.noaccess", "USB Gerät gefunden, kein Zugriff"},
        {"tmainform.btnlesen.caption", "Lesen"},
        {"tlogform.button3.caption", "Stop"},
        {"tkommunikationform.caption", "Kommunikation"},
        {"tabgleichzkform.caption", "Abgleich ZK"},
        {"tabgleichtempform.caption", "Abgleich Temp"},
        {"taltehwform.caption", "alte Hardware"},
    };
    for (const Expected& e : windowTexts) {
        SCOPED_TRACE(e.key);
        // The line break after the key keeps a longer key with the same beginning from matching.
        const qsizetype at = text.indexOf(QStringLiteral("#: ") + QLatin1String(e.key) + '\n');
        ASSERT_GE(at, 0);
        // Takes the first msgid after the key line and compares just as many characters as
        // expected: for "Lesen" these are the 13 characters of msgid "Lesen", closing quote
        // included, so a longer text would not pass.
        const qsizetype msgid = text.indexOf(QStringLiteral("msgid "), at);
        const QString expected = QStringLiteral("msgid \"") + QString::fromUtf8(e.german) + '"';
        EXPECT_EQ(text.mid(msgid, expected.size()), expected);
    }
}

} // namespace
