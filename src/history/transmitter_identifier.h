#pragma once

#include <QObject>
#include <QString>

class CommandSender;
class ReplyDispatcher;
class THidLink;
class TransferHistory;
class TransferSupervisor;
struct DeviceChecksums;

/// Who the transmitter connected is, as every history entry records it.
struct TransmitterIdentity
{
    QString serial; ///< empty: not identified
    QString devicePath;
    qint64 record = 0;             ///< its record in the list of transmitters; 0 while none is kept
    int typeCode = 0;              ///< as its checksum reply reported it
    QString checksums;             ///< the six words of its checksum reply, "XXXX XXXX ..."
    QString configurationChecksum; ///< the last word: its configuration as it is now
};

/// Identifies each transmitter that connects: its serial number and device path at once, its
/// type and six checksums from its checksum reply, and keeps its record in the list of
/// transmitters (first and last seen). When its configuration checksum is not the one the
/// history last recorded for it, it says so (changedWithoutRecord) once per connection.
class TransmitterIdentifier : public QObject
{
    Q_OBJECT
  public:
    TransmitterIdentifier(THidLink& link, CommandSender& sender, ReplyDispatcher& dispatcher,
                          TransferSupervisor& supervisor, TransferHistory& store,
                          QObject* parent = nullptr);

    /// Whether a checksum query goes out by itself when a transmitter connects, while no
    /// transfer is supervised (the program). konfig-cli asks itself, and waits for the answer.
    void setQueriesOnConnect(bool queries) { m_queriesOnConnect = queries; }
    /// Sends the checksum query now, unsupervised; false when it could not be sent.
    bool query();

    const TransmitterIdentity& identity() const { return m_identity; }
    /// The six words as the history keeps them.
    static QString checksumsText(const DeviceChecksums& checksums);

  signals:
    /// The record of the transmitter connected changed (connected, identified, gone).
    void identityChanged();
    /// On connecting, its configuration checksum was `now`, while the history's last record
    /// of it (entry `entry`) says `recorded`.
    void changedWithoutRecord(const QString& recorded, const QString& now, qint64 entry);
    /// The list of transmitters could not be kept up; `reason` says why.
    void notKept(const QString& reason);

  private:
    void connectionChanged(bool connected);
    void checksumsReceived(const DeviceChecksums& checksums);
    void compareWithHistory();

    THidLink& m_link;
    CommandSender& m_sender;
    ReplyDispatcher& m_dispatcher;
    TransferSupervisor& m_supervisor;
    TransferHistory& m_store;
    TransmitterIdentity m_identity;
    int m_reportedType = 0;
    bool m_queriesOnConnect = false;
    bool m_compared = true; ///< the checksum reply of this connection was looked at
};
