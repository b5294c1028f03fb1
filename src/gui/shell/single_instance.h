#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

/// Lets one instance run per user: a second start hands its command line to the first and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
  public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    /// True when another instance answered and took `arguments`; the caller then exits 0.
    bool handOverToRunning(const QStringList& arguments, int timeoutMs = 1000);
    /// Starts listening; false when the name cannot be taken. A socket left by an instance that
    /// was killed is taken over.
    bool listen();
    /// The socket's path while listening.
    QString socketPath() const;

  signals:
    /// A later start handed over its command line.
    void commandLineReceived(const QStringList& arguments);

  private:
    QString m_name;
    QLocalServer* m_server = nullptr;
};
