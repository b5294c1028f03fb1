/*
 * Tests how a file or a later start reaches a program that is already running. The first group
 * passes file names to raiseWithFile and reads the result from the editor model and the recorded
 * messages. The second group uses the single-instance class directly, with several objects in one
 * process playing the earlier and later starts. Those tests share a name built from a key, so the
 * order in which the objects listen and hand over decides the outcome.
 */
#include "gui/test_program_support.h"

#include "gui/editor/main_form.h"
#include "gui/shell/single_instance.h"
#include "model/app_state.h"
#include "model/editor_model.h"

#include <QLocalSocket>
#include <QSignalSpy>

#ifndef Q_OS_WIN // a stale AF_UNIX socket file: POSIX only
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include <cstring>

using namespace programtest;

namespace {

// Holds 50.5 in FloatSpinEdit_gr_max, the value by which the tests below recognise that this file
// was loaded.
const QString kExample =
    QStringLiteral(KONFIG_SOURCE_DIR "/tests/config/fixtures/code8_example.kez");

/// The program with "VKT-2x Analog" (code 8) as the remembered device entry.
class StartFileTest : public ProgramFixture
{
  protected:
    // The entry is remembered between the base set-up and start(), because the program can only
    // pick up what was stored before it starts.
    void SetUp() override
    {
        ProgramFixture::SetUp();
        TemporarySettings::remember(0, 1);
        start(8);
    }
};

// No Start click comes first: the file alone has to open the window. The loaded configuration must
// count as unmodified and raise no message.
TEST_F(StartFileTest, FileOpensInTheConfigurationWindowOfTheSelectedType)
{
    ASSERT_FALSE(gui->mainForm().isVisible());
    gui->raiseWithFile(kExample);
    EXPECT_TRUE(gui->mainForm().isVisible());
    EXPECT_EQ(bench->state().selectedDeviceType(), 8);
    EXPECT_EQ(gui->mainForm().windowTitle(), QStringLiteral("Konfiguration - VKT-2x Analog"));
    EXPECT_EQ(bench->editor().fileName(), kExample);
    EXPECT_DOUBLE_EQ(bench->editor().value(QStringLiteral("FloatSpinEdit_gr_max")), 50.5);
    EXPECT_FALSE(bench->editor().isModified());
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join('\n').toStdString();
    // The selection stays locked while the window is open, as after Start.
    EXPECT_FALSE(selectionEnabled());
}

// Passes a foreign file and then the example several times, changing the editor in between, to
// separate a refused file, a cancelled load and a load that discards changes.
TEST_F(StartFileTest, BadFileGetsTheFileMenusMessageAndUnsavedChangesAreAskedFirst)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString foreign = dir.filePath(QStringLiteral("fremd.kez"));
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The section and key are present but the type is a different one, so the content must be
    // refused, not the file name or its extension.
    file.write("[Prog]\nType=Etwas anderes\n");
    file.close();

    gui->raiseWithFile(foreign);
    EXPECT_TRUE(gui->mainForm().isVisible());
    EXPECT_EQ(messages.messages.size(), 1);

    // With a change not saved, "Cancel" keeps the window's configuration, "Discard" loads.
    gui->raiseWithFile(kExample);
    // 42 differs from the 50.5 in the file, so the value alone tells whether the next call loaded
    // it again.
    bench->editor().userSetValue(QStringLiteral("FloatSpinEdit_gr_max"), 42);
    ASSERT_TRUE(bench->editor().isModified());
    messages.unsavedAnswer = UserMessages::UnsavedChoice::Cancel;
    gui->raiseWithFile(kExample);
    // A total of one also shows that the two earlier calls, made without unsaved changes, asked
    // nothing.
    EXPECT_EQ(messages.questions.size(), 1);
    EXPECT_DOUBLE_EQ(bench->editor().value(QStringLiteral("FloatSpinEdit_gr_max")), 42);
    messages.unsavedAnswer = UserMessages::UnsavedChoice::Discard;
    gui->raiseWithFile(kExample);
    EXPECT_DOUBLE_EQ(bench->editor().value(QStringLiteral("FloatSpinEdit_gr_max")), 50.5);
}

// An empty name stands for a later start without a file. The minimised start window must come
// back, and the configuration window must stay closed.
TEST_F(StartFileTest, HandOverWithoutAFileOnlyBringsTheStartWindowForward)
{
    gui->intro().showMinimized();
    gui->raiseWithFile(QString());
    EXPECT_FALSE(gui->intro().isMinimized());
    EXPECT_TRUE(gui->intro().isVisible());
    EXPECT_FALSE(gui->mainForm().isVisible());
}

#ifndef Q_OS_WIN
/// Leaves a socket file at `path` that nobody listens on, as a killed instance does.
bool leaveStaleSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    // Zeroed first, and the copy below leaves out the last byte, so the path stays terminated. A
    // path too long for the field would be cut short and bind another name.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    std::strncpy(address.sun_path, name.constData(), sizeof(address.sun_path) - 1);
    // bind() creates the file, and closing the descriptor does not remove it. Without a listen()
    // call nobody can connect, so the file is stale from the start.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound;
}
#endif

// Three objects with one key stand for three starts: the first listens, the second hands its
// command line over, the third tries to listen and must fail.
TEST(SingleInstance, LaterStartHandsOverItsCommandLine)
{
    // The process id keeps test runs at the same time from sharing a name.
    const QString key = QStringLiteral("test-handover-%1").arg(QCoreApplication::applicationPid());
    SingleInstance running(key);
    ASSERT_TRUE(running.listen());
    QSignalSpy received(&running, &SingleInstance::commandLineReceived);

    SingleInstance later(key);
    // The umlaut and the space show that arguments arrive whole, neither split nor damaged by the
    // encoding.
    const QStringList line = {QStringLiteral("/usr/bin/konfigsoftware"),
                              QString::fromUtf8("/home/t/Übersicht Anlage.kez")};
    ASSERT_TRUE(later.handOverToRunning(line));
    // The line arrives through the event loop, which wait() keeps running for up to five seconds.
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.first().first().toStringList(), line);
    // A second instance cannot take the name while the first one answers.
    SingleInstance third(key);
    EXPECT_FALSE(third.listen());
}

#ifndef Q_OS_WIN
// Puts a dead socket file at the instance's own path and expects the next one to find nobody
// there, take the name over and then receive a hand-over itself.
TEST(SingleInstance, SocketOfAKilledInstanceDoesNotStopTheNextStart)
{
    const QString key = QStringLiteral("test-stale-%1").arg(QCoreApplication::applicationPid());
    QString path;
    {
        // The inner block ends this object, and with it its server, before the stale file is made.
        // bind() fails on a path that still exists, so the old file must be gone by then.
        SingleInstance killed(key);
        ASSERT_TRUE(killed.listen());
        path = killed.socketPath();
    }
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(leaveStaleSocket(path));
    ASSERT_TRUE(QFileInfo::exists(path));

    SingleInstance next(key);
    // The file exists but nobody answers, so the hand-over must report failure instead of taking
    // the file for a running program.
    EXPECT_FALSE(next.handOverToRunning({QStringLiteral("k")}, 500));
    ASSERT_TRUE(next.listen());
    QSignalSpy received(&next, &SingleInstance::commandLineReceived);
    SingleInstance after(key);
    // Shows that the name really works again: a further start reaches the instance that took it
    // over.
    ASSERT_TRUE(after.handOverToRunning({QStringLiteral("k"), QStringLiteral("/a.kez")}));
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.first().first().toStringList(),
              QStringList({QStringLiteral("k"), QStringLiteral("/a.kez")}));
}
#endif

} // namespace
