// The single-instance link of the program: its place, the hand-over, and a foreign peer.

#include "gui/shell/single_instance.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#ifndef Q_OS_WIN // another user and folder modes: POSIX only
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Points XDG_RUNTIME_DIR at a fresh temporary folder for each test, so the server name lands there
// and cannot meet a running program of the same user. The old value is put back afterwards,
// because the environment belongs to the whole test process.
class SingleInstanceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_runtime.isValid());
        m_oldRuntime = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", m_oldRuntime); }

    QTemporaryDir m_runtime;
    QByteArray m_oldRuntime;
};

TEST_F(SingleInstanceTest, ALaterStartOfTheSameUserHandsOverThroughTheRuntimeFolder)
{
    SingleInstance running(QStringLiteral("test-key"));
    EXPECT_EQ(QFileInfo(running.serverName()).absolutePath(), m_runtime.path());
    ASSERT_TRUE(running.listen());
    // Connected before the hand-over, so the signal cannot slip by unrecorded.
    QSignalSpy received(&running, &SingleInstance::commandLineReceived);

    SingleInstance later(QStringLiteral("test-key"));
    EXPECT_EQ(later.serverName(), running.serverName());
    const QStringList line = {"konfigsoftware", "--simulate=9"};
    EXPECT_TRUE(later.handOverToRunning(line));
    // wait() runs the event loop and counts only a signal that arrives from now on, so the running
    // side must report the line after handOverToRunning has returned.
    ASSERT_TRUE(received.wait(5000));
    EXPECT_EQ(received.at(0).at(0).toStringList(), line);
}

#ifndef Q_OS_WIN
TEST_F(SingleInstanceTest, AServerOfAnotherUserIsNotHandedTheCommandLine)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can start a process of another user";
    // This instance never listens; it supplies the socket name the foreign process binds, then
    // acts as the client.
    SingleInstance later(QStringLiteral("test-key"));
    // Opened for the test only: another user gets into the folder and takes the name.
    chmod(QFile::encodeName(m_runtime.path()).constData(), 0777);
    QProcess other;
    other.start("setpriv",
                {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
                 "import os,socket,sys\n"
                 "s=socket.socket(socket.AF_UNIX)\n"
                 "s.bind(sys.argv[1])\n"
                 "os.chmod(sys.argv[1],0o777)\n"
                 "s.listen(1)\n"
                 "print('ready',flush=True)\n"
                 "c,_=s.accept()\n"
                 "c.recv(100)\n",
                 later.serverName()});
    // "ready" is printed after listen(), so from here on a connection can be made and a refusal is
    // not just a missing server.
    ASSERT_TRUE(other.waitForReadyRead(10000)) << other.readAllStandardError().toStdString();
    EXPECT_FALSE(later.handOverToRunning({"konfigsoftware"}));
    // The helper ends only once a connection was accepted and then closed or written to, which
    // shows that the peer was reached before it was turned down.
    EXPECT_TRUE(other.waitForFinished(10000));
}
#endif

} // namespace
