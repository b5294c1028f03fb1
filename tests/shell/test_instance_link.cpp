// The single-instance link without widgets: its message and the peer's user.

#include "shell/instance_message.h"
#include "shell/peer_user.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#ifndef Q_OS_WIN // AF_UNIX socket pairs and users: POSIX only
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#else
#include <windows.h>
#endif

namespace {

TEST(InstanceMessage, CarriesEveryArgumentAndRefusesWhatIsNoMessage)
{
    // The empty list, an empty argument between others and text beyond ASCII must all come back
    // unchanged.
    const QList<QStringList> lines = {
        {}, {"konfigsoftware"}, {"konfigsoftware", "", "--simulate=9", QString::fromUtf8("ä ö")}};
    for (const QStringList& line : lines)
        EXPECT_EQ(DecodeInstanceMessage(EncodeInstanceMessage(line)), line);

    // An argument has to be closed by a zero byte. The first message has none, and in the second
    // "a" is closed but "b" is not; its length is given because the constructor would otherwise
    // stop at the zero. The third is one byte over the limit.
    for (const QByteArray& bad : {QByteArray("ohne Ende"), QByteArray("a\0b", 3),
                                  QByteArray(kMaxInstanceMessageBytes + 1, '\0')})
        EXPECT_FALSE(DecodeInstanceMessage(bad)) << bad.left(20).toStdString();
}

// Something open that is no local socket: whose it is cannot be asked, so it is refused.
TEST(PeerUser, WhatIsNoLocalSocketIsRefusedWithTheReason)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("plain"));
#ifdef Q_OS_WIN
    const HANDLE file = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_WRITE,
                                    0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const PeerUser user = CheckPeerUser(reinterpret_cast<qintptr>(file));
    CloseHandle(file);
#else
    const int file = open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(file, 0);
    const PeerUser user = CheckPeerUser(file);
    close(file);
#endif
    // A refusal has to come with a reason.
    EXPECT_FALSE(user.same);
    EXPECT_FALSE(user.why.isEmpty());
}

#ifdef Q_OS_WIN
// Both ends of a pipe of this process: the server's end asks for its client, the client's end
// for its server.
TEST(PeerUser, TheSameUserIsAcceptedAtEitherEndOfAPipe)
{
    // The process id keeps test runs at the same time from sharing a pipe.
    const std::wstring name =
        L"\\\\.\\pipe\\konfig-peer-test-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server =
        CreateNamedPipeW(name.c_str(), PIPE_ACCESS_DUPLEX,
                         PIPE_TYPE_BYTE | PIPE_REJECT_REMOTE_CLIENTS, 1, 64, 64, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const HANDLE client = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(client, INVALID_HANDLE_VALUE);
    // The client has opened the pipe before this call. ConnectNamedPipe() then returns zero with
    // ERROR_PIPE_CONNECTED, which means connected and is no failure.
    EXPECT_TRUE(ConnectNamedPipe(server, nullptr) || GetLastError() == ERROR_PIPE_CONNECTED);
    for (const HANDLE end : {server, client}) {
        const PeerUser user = CheckPeerUser(reinterpret_cast<qintptr>(end));
        EXPECT_TRUE(user.same) << user.why.toStdString();
    }
    CloseHandle(client);
    CloseHandle(server);
}
#else
// Both ends belong to this process, so the peer's user is the user running the test.
TEST(PeerUser, TheSameUserIsAccepted)
{
    int pair[2];
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_TRUE(CheckPeerUser(pair[0]).same);
    close(pair[0]);
    close(pair[1]);
}

TEST(PeerUser, AnotherUserIsRefusedWithTheReason)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only root can start a process of another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // QTemporaryDir gives access to its owner alone. The other user must be able to enter the
    // folder, and needs write permission on the socket file to connect.
    chmod(QFile::encodeName(dir.path()).constData(), 0777);
    const QByteArray path = QFile::encodeName(dir.filePath("link"));
    const int server = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, so that at least one zero byte of the cleared address remains after the path.
    ASSERT_LT(path.size(), static_cast<qsizetype>(sizeof address.sun_path));
    std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    chmod(path.constData(), 0777);
    // Must come before the client starts, or its connection would be refused.
    ASSERT_EQ(::listen(server, 1), 0);

    // "nobody" connects and waits until it is closed.
    QProcess other;
    // setpriv drops user, group and extra groups before Python runs. The script then blocks in
    // recv(), which keeps the connection open while the peer is checked.
    other.start("setpriv",
                {"--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/python3", "-c",
                 "import socket,sys\n"
                 "s=socket.socket(socket.AF_UNIX)\n"
                 "s.connect(sys.argv[1])\n"
                 "s.recv(1)\n",
                 QString::fromLocal8Bit(path)});
    ASSERT_TRUE(other.waitForStarted()) << other.errorString().toStdString();
    // Waits at most ten seconds, so a client that fails to connect ends the test with its error
    // output, where accept() alone would block.
    pollfd waiting{server, POLLIN, 0};
    ASSERT_EQ(poll(&waiting, 1, 10000), 1) << other.readAllStandardError().toStdString();
    const int peer = accept(server, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    const PeerUser user = CheckPeerUser(peer);
    EXPECT_FALSE(user.same);
    // The reason names both users: the peer's and the one running the test.
    EXPECT_TRUE(user.why.contains("runs as user 65534, not as user 0")) << user.why.toStdString();
    // Closing ends the script's recv(), and the script exits. Waiting for it before this would
    // only run into the timeout.
    close(peer);
    close(server);
    EXPECT_TRUE(other.waitForFinished());
}
#endif

} // namespace
