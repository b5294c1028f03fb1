#include "gui/shell/single_instance.h"

#include "shell/instance_message.h"
#include "shell/peer_user.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <memory>

namespace {

QString nameFor(const QString& key)
{
    // One name per user and key, short enough for a local socket path.
    const QByteArray user = qgetenv("USER").isEmpty() ? qgetenv("USERNAME") : qgetenv("USER");
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8() + '|' + user, QCryptographicHash::Sha1).toHex();
    const QString name = QStringLiteral("konfigsoftware-") + QString::fromLatin1(hash.left(16));
#ifdef Q_OS_UNIX
    // In the shared temporary folder another user could take the name first; the runtime
    // folder belongs to this user alone (Qt makes sure it is 0700 and ours).
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return QDir(runtime).filePath(name);
#endif
    return name;
}

} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent)
    : QObject(parent), m_name(nameFor(key))
{
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::handOverToRunning(const QStringList& arguments, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(m_name);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    if (const PeerUser peer = CheckPeerUser(socket.socketDescriptor()); !peer.same) {
        qWarning("konfigsoftware: %s answers on %s; starting on its own", qPrintable(peer.why),
                 qPrintable(m_name));
        socket.abort();
        return false;
    }
    socket.write(EncodeInstanceMessage(arguments));
    socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return true;
}

bool SingleInstance::listen()
{
    // A live instance keeps its name: with socket options set, listen() would replace its
    // socket file rather than fail.
    QLocalSocket probe;
    probe.connectToServer(m_name);
    if (probe.waitForConnected(200))
        return false;
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_name)) {
        // A killed instance leaves its socket file behind; nobody answered on it, so it is stale.
        QLocalServer::removeServer(m_name);
        if (!m_server->listen(m_name)) {
            qWarning("konfigsoftware: no single-instance link at %s: %s", qPrintable(m_name),
                     qPrintable(m_server->errorString()));
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            if (const PeerUser peer = CheckPeerUser(socket->socketDescriptor()); !peer.same) {
                qWarning("konfigsoftware: ignoring a start handed over by another user: %s",
                         qPrintable(peer.why));
                socket->abort();
                continue;
            }
            auto received = std::make_shared<QByteArray>();
            connect(socket, &QLocalSocket::readyRead, this, [socket, received] {
                *received += socket->readAll();
                if (received->size() > kMaxInstanceMessageBytes)
                    socket->abort();
            });
            connect(socket, &QLocalSocket::disconnected, this, [this, socket, received] {
                *received += socket->readAll();
                if (const std::optional<QStringList> arguments = DecodeInstanceMessage(*received))
                    emit commandLineReceived(*arguments);
            });
        }
    });
    return true;
}

QString SingleInstance::socketPath() const
{
    return m_server ? m_server->fullServerName() : QString();
}
