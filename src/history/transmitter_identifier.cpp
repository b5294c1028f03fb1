/*
 * Follows the transmitter on the link from connection to disconnection and keeps m_identity in
 * step with it. On connecting, connectionChanged() takes the serial number and path, gets a record
 * id through TransmitterRecords::seen() and may send the checksum query. The reply arrives in
 * checksumsReceived(), which completes the identity, updates that record and, for the first reply
 * of a connection, runs compareWithHistory(). The type code has to be reported before the
 * checksums, since it is picked up from m_reportedType when they arrive.
 */
#include "history/transmitter_identifier.h"

#include "base/crc.h"
#include "history/transmitter_records.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "link/reply_dispatcher.h"
#include "model/device_catalog.h"
#include "model/transfer_supervisor.h"

#include <QSqlQuery>
#include <QTimer>

namespace {

/// How long the answer to the query on connecting is waited for before a later checksum
/// reply counts as the technician's own again.
constexpr int kQueryAnswerMs = 2000;

} // namespace

TransmitterIdentifier::TransmitterIdentifier(THidLink& link, CommandSender& sender,
                                             ReplyDispatcher& dispatcher,
                                             TransferSupervisor& supervisor, TransferHistory& store,
                                             QObject* parent)
    : QObject(parent), m_link(link), m_sender(sender), m_dispatcher(dispatcher),
      m_supervisor(supervisor), m_store(store)
{
    connect(&link, &THidLink::OnConnectionEvent, this, &TransmitterIdentifier::connectionChanged);
    connect(&dispatcher, &ReplyDispatcher::deviceTypeReported, this,
            [this](int code) { m_reportedType = code; });
    connect(&dispatcher, &ReplyDispatcher::checksumsReceived, this,
            &TransmitterIdentifier::checksumsReceived);
    // A link that is already up sends no new event, so its transmitter is taken in here. Signals
    // emitted during this call reach no one, as nothing can be connected to them yet; identity()
    // holds the result.
    if (link.IsConnected())
        connectionChanged(true);
}

QString TransmitterIdentifier::checksumsText(const DeviceChecksums& checksums)
{
    QStringList words;
    for (const quint16 w : checksums.words)
        words << Hex4(w);
    return words.join(QLatin1Char(' '));
}

void TransmitterIdentifier::connectionChanged(bool connected)
{
    m_identity = {};
    m_reportedType = 0;
    // True keeps the comparison off while nothing is connected; only a new connection arms it
    // again.
    m_compared = true;
    if (connected) {
        const HidDeviceInfo& device = m_link.ConnectedDevice();
        m_identity.serial = device.serialNumber;
        m_identity.devicePath = device.path;
        m_compared = false;
        // With the history closed or seen() failing, record stays 0: checksumsReceived() then
        // updates no record, and the comparison finds no entry.
        if (m_store.isOpen()) {
            const std::optional<qint64> record =
                TransmitterRecords::seen(m_store, device.serialNumber, device.path, device.product,
                                         QDateTime::currentDateTimeUtc());
            if (record)
                m_identity.record = *record;
            else
                emit notKept(m_store.error());
        }
        if (m_queriesOnConnect && !m_supervisor.isShown())
            query();
    }
    emit identityChanged();
}

bool TransmitterIdentifier::query()
{
    // Set before sending, so that the flag already stands when the answer comes in, and taken back
    // at once if nothing was sent.
    m_dispatcher.setChecksumQueryUnsupervised(true);
    if (!m_sender.SendCommand("C")) {
        m_dispatcher.setChecksumQueryUnsupervised(false);
        return false;
    }
    QTimer::singleShot(kQueryAnswerMs, this,
                       [this] { m_dispatcher.setChecksumQueryUnsupervised(false); });
    return true;
}

void TransmitterIdentifier::checksumsReceived(const DeviceChecksums& checksums)
{
    // A reply handled after the disconnection would otherwise fill the identity that was just
    // cleared.
    if (!m_link.IsConnected())
        return;
    m_identity.checksums = checksumsText(checksums);
    m_identity.configurationChecksum = Hex4(checksums.words.back());
    m_identity.typeCode = m_reportedType;
    if (m_identity.record > 0) {
        const DeviceType* type = DeviceCatalog::byCode(m_reportedType);
        if (!TransmitterRecords::identified(m_store, m_identity.record, m_reportedType,
                                            type ? QString::fromUtf8(type->listEntry) : QString(),
                                            m_identity.checksums))
            emit notKept(m_store.error());
    }
    emit identityChanged();
    // The exchange marks the connection as compared before the comparison runs, so later checksum
    // replies only refresh the identity.
    if (!std::exchange(m_compared, true))
        compareWithHistory();
}

void TransmitterIdentifier::compareWithHistory()
{
    HistoryEntry last;
    if (TransmitterRecords::lastConfiguration(m_store, m_identity.record, last) !=
        HistoryLookup::Found)
        return;
    const QString now = m_identity.configurationChecksum;
    // Another type under the same serial number is another block layout: nothing to compare.
    if (last.typeCode != m_identity.typeCode)
        return;
    if (last.checksum.isEmpty() || last.checksum.compare(now, Qt::CaseInsensitive) == 0)
        return;
    // A write recorded since without its confirmation (cut off, timed out) that the
    // transmitter took all the same is on record.
    bool unconfirmedWrite = false;
    // Only entries newer than the last known configuration count. Say entry 40 recorded A1B2 and
    // the transmitter now reports C3D4: an unverified write 41 with C3D4 explains it, and without
    // one changedWithoutRecord is emitted for entry 40. The checksum is bound in upper case
    // because SQLite's = tells case apart by default. A failed query ends the comparison without a
    // signal.
    if (!m_store.query(QStringLiteral("SELECT id FROM entries WHERE transmitter = ? AND id > ? "
                                      "AND action IN ('write', 'restore') AND checksum = ? "
                                      "LIMIT 1"),
                       {m_identity.record, last.id, now.toUpper()}, [&](const QSqlQuery&) {
                           unconfirmedWrite = true;
                           return false;
                       }))
        return;
    if (!unconfirmedWrite)
        emit changedWithoutRecord(last.checksum, now, last.id);
}
