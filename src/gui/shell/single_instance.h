#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

/// Lets one instance run per user: a second start hands its command line to the first and ends.
/// Either side talks only to a peer of the same user; otherwise the start goes on normally.
class SingleInstance : public QObject
{
    Q_OBJECT
  public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// True when another instance answered and took `arguments`; the caller then exits 0.
    bool handOverToRunning(const QStringList& arguments, int timeoutMs = 1000);
    /// Starts listening; false (with a line in the log) when the name cannot be taken.
    bool listen();
    /// The local socket's name: a path in the user's runtime folder on Unix.
    QString serverName() const { return m_name; }
    /// The socket's path while listening.
    QString socketPath() const;

  signals:
    /// A later start handed over its command line.
    void commandLineReceived(const QStringList& arguments);

  private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};
