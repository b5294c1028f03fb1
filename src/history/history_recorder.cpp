/*
 * Keeps a history of what is sent to the transmitter. A sent frame that actionOf() recognises
 * opens the one pending entry; replies fill in its block and checksum, the supervisor's signals
 * set its outcome, and finish() stores it and announces its id. A new command first closes
 * whatever is still pending, so entries do not overlap. Entries that stem from no transfer, such
 * as an unrecorded configuration change, go through addEntry() instead. Old values for the change
 * lists come from the stored entries and, for trims, first from what was seen since the
 * transmitter was connected.
 */
#include "history/history_recorder.h"

#include "base/account_name.h"
#include "base/logs.h"
#include "base/texts.h"
#include "base/user_messages.h"
#include "base/version.h"
#include "config/config_block.h"
#include "config/config_compare.h"
#include "config/config_receiver.h"
#include "config/konfig_fields.h"
#include "history/audit_changes.h"
#include "history/history_configuration.h"
#include "history/transmitter_records.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "link/reply_dispatcher.h"
#include "model/change_reasons.h"
#include "model/device_catalog.h"
#include "model/editor_model.h"
#include "model/transfer_supervisor.h"

#include <QFileInfo>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <utility>

namespace {

// The first three offsets index a sent frame, the last a received report, whose content starts one
// byte later: a read command has its 'R' at 6, the answer its 'R' at 7.
constexpr int kFrameTypeByte = 2;
constexpr int kFrameLengthByte = 5;
constexpr int kFramePayload = 6;
constexpr int kReplyCodeByte = 7;

/// The history's name for the command a payload starts with; empty for one it does not keep.
QString actionOf(QByteArrayView payload)
{
    if (payload.isEmpty())
        return {};
    if (payload.at(0) == 'R')
        return HistoryAction::Read;
    if (payload.at(0) == 'W')
        return HistoryAction::Write;
    // A leading 'T' is not enough, the second byte decides: "TK" is a trim write, "TA" an output
    // test, and any other "T." gives an empty action, which frameSent() ignores.
    if (payload.size() >= 2 && payload.at(0) == 'T') {
        const char second = payload.at(1);
        if (second == 'K' || second == 'Z')
            return HistoryAction::TrimWrite;
        if (second == 'A' || second == 'O')
            return HistoryAction::OutputTest;
    }
    return {};
}

/// Whether an action changes the transmitter, so that it is asked why.
bool changesTransmitter(const QString& action)
{
    // Reads and unrecorded changes are left out, so stamp() gives them no reason even when one is
    // currently chosen.
    return action == HistoryAction::Write || action == HistoryAction::Restore ||
           action == HistoryAction::TrimWrite || action == HistoryAction::OutputTest ||
           action == HistoryAction::Calibration;
}

/// The trim a trim command's sub-letter is about: 'Z'/'z' the cell constant, 'K'/'g' the cable.
QString trimFieldOf(char sub)
{
    // The capitals come from trim writes, the small letters from read replies. Both must lead to
    // the same field name, because it is the key under which addChanges() looks up what
    // trimReplied() stored.
    if (sub == 'Z' || sub == 'z')
        return QLatin1String(AuditChanges::kCellTrim);
    if (sub == 'K' || sub == 'g')
        return QLatin1String(AuditChanges::kCableTrim);
    return {};
}

/// A file as the history names it: absolute, so the entry means the same wherever it is read.
QString absoluteFile(const QString& path)
{
    return path.isEmpty() ? QString() : QFileInfo(path).absoluteFilePath();
}

// The fields that are sent to a device of this type, by name, each as its value text. Comparisons
// made on these maps therefore see a change only where the text differs.
QHash<QString, QString> sentFields(const EditorModel& model, int code)
{
    QHash<QString, QString> values;
    for (const KonfigField* f : TKonfig::FieldsOfType(code))
        if (ConfigCompare::isSent(*f))
            values.insert(QString::fromLatin1(f->name), TKonfig::valueText(model, *f, code));
    return values;
}

QString unavailableText(const Texts& texts)
{
    return texts.window(QStringLiteral("history.unavailable"),
                        QStringLiteral("Verlauf nicht verfügbar, die Übertragungen laufen ohne "
                                       "ihn weiter: %1"));
}

QString disconnectedText(const Texts& texts)
{
    return texts.window(QStringLiteral("history.disconnected"),
                        QStringLiteral("Die Verbindung zum Transmitter wurde während der "
                                       "Übertragung getrennt; er kann sie übernommen haben."));
}

// %1 is the serial number or the device path, %2 the checksum found now, %3 the recorded one and
// %4 the entry's id; a translation has to keep these meanings.
QString unrecordedText(const Texts& texts)
{
    return texts.window(QStringLiteral("history.unrecorded"),
                        QString::fromUtf8("Transmitter %1: geändert ohne Aufzeichnung. Seine "
                                          "Konfiguration (CRC %2) ist nicht die zuletzt "
                                          "aufgezeichnete (CRC %3, Eintrag #%4)."));
}

QString headFileText(const Texts& texts)
{
    return texts.window(QStringLiteral("history.headfile"),
                        QStringLiteral("Die Kopfdatei des Verlaufs wird nicht fortgeschrieben: "
                                       "%1"));
}

QString damagedText(const Texts& texts)
{
    return texts.window(QStringLiteral("history.damaged"),
                        QStringLiteral("Die Verlaufsdatei war beschädigt. Sie liegt jetzt unter "
                                       "%1; ein neuer Verlauf wurde angelegt."));
}

} // namespace

// Feeds a stored configuration to the receiver in the form of a read answer, so it takes the same
// decoding path as a live one. `error` must point to a string; it is set only when false is
// returned.
bool ApplyHistoryBlock(ConfigReceiver& receiver, const HistoryEntry& entry, QString* error)
{
    if (!HistoryConfiguration::holdsConfiguration(entry)) {
        *error = QStringLiteral("entry %1 holds no verified configuration").arg(entry.id);
        return false;
    }
    const bool applied = receiver.receivePayload(HistoryConfiguration::readAnswerOf(entry)) ==
                         ConfigReceipt::Verified;
    if (!applied)
        *error = QStringLiteral("entry %1 could not be decoded for type %2")
                     .arg(entry.id)
                     .arg(entry.typeCode);
    return applied;
}

HistoryRecorder::HistoryRecorder(const Sources& sources, const QString& path, QObject* parent)
    : QObject(parent), m_s(sources)
{
    // A store that does not open is reported, yet construction goes on: the signals are still
    // connected and transfers still tracked, and each failing add is then reported by finish() or
    // addEntry().
    if (!m_store.open(path))
        unavailable(m_store.error());
    if (!m_store.movedAside().isEmpty()) {
        const QString text = damagedText(m_s.texts).arg(m_store.movedAside());
        m_s.logs.append(LogList::MemoLog, text);
        m_s.messages.showMessage(text);
    }
    connect(&m_s.sender, &CommandSender::frameSent, this, &HistoryRecorder::frameSent);
    connect(&m_s.dispatcher, &ReplyDispatcher::configReply, this, &HistoryRecorder::configReply);
    connect(&m_s.receiver, &ConfigReceiver::readAnswerApplied, this, &HistoryRecorder::readApplied);
    // The outcome is known when the dialog reports it, but a read answer is applied (and its
    // block handed over) only after that: the entry is written once the event has run through.
    connect(&m_s.supervisor, &TransferSupervisor::done, this, [this] {
        m_lastOutcome = HistoryOutcome::Verified;
        m_lastMessage.clear();
        finishLater();
    });
    // A failure or a time-out is only noted here. The entry stays pending until the supervisor
    // reports closed, so a resend that succeeds can still turn the outcome into "verified".
    connect(&m_s.supervisor, &TransferSupervisor::failed, this, [this](const QString& message) {
        m_lastOutcome = HistoryOutcome::Failed;
        m_lastMessage = QString(message).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    });
    connect(&m_s.supervisor, &TransferSupervisor::timedOut, this, [this] {
        // A time-out after the unplug says nothing new.
        if (m_lastOutcome == HistoryOutcome::Interrupted)
            return;
        m_lastOutcome = HistoryOutcome::TimedOut;
        m_lastMessage = m_s.supervisor.label();
    });
    connect(&m_s.link, &THidLink::OnConnectionEvent, this, &HistoryRecorder::connectionChanged);
    connect(&m_s.supervisor, &TransferSupervisor::closed, this, &HistoryRecorder::finishLater);

    m_identifier = std::make_unique<TransmitterIdentifier>(m_s.link, m_s.sender, m_s.dispatcher,
                                                           m_s.supervisor, m_store);
    connect(m_identifier.get(), &TransmitterIdentifier::changedWithoutRecord, this,
            &HistoryRecorder::recordUnrecordedChange);
    connect(m_identifier.get(), &TransmitterIdentifier::notKept, this,
            &HistoryRecorder::unavailable);
}

// Both done and closed lead here, so two timers may be queued for one transfer. The first that
// finishes the entry leaves nothing for the second, and the transfer number keeps a late timer
// from closing an entry opened in the meantime.
void HistoryRecorder::finishLater()
{
    if (!m_pending)
        return;
    const quint64 transfer = m_transfer;
    QTimer::singleShot(0, this, [this, transfer] {
        // A verified read that is saved next waits for the save's outcome.
        if (m_pending && m_transfer == transfer &&
            !(m_awaitingSave && m_lastOutcome == HistoryOutcome::Verified))
            finishPending();
    });
}

// No outcome noted means that nothing was reported before the end, hence "abandoned".
void HistoryRecorder::finishPending()
{
    finish(m_lastOutcome.isEmpty() ? QString(HistoryOutcome::Abandoned) : m_lastOutcome);
}

void HistoryRecorder::connectionChanged(bool connected)
{
    if (connected) {
        m_product = m_s.link.GetProductString();
        // Another transmitter may be on the link now, so trims seen on the previous one must not
        // serve as old values.
        m_sessionTrims.clear();
    }
    // Cut off while the transmitter had the command (perhaps resent): it may have applied it.
    // After the verified answer an unplug changes nothing.
    if (connected || !m_pending || m_lastOutcome == HistoryOutcome::Verified)
        return;
    m_lastOutcome = HistoryOutcome::Interrupted;
    m_lastMessage = disconnectedText(m_s.texts);
}

// Must be called before the read is sent: frameSent() takes the path for the next read only and
// then clears it. A path given here also makes a verified read wait for readSaved().
void HistoryRecorder::setNextReadFile(const QString& path)
{
    m_nextReadFile = absoluteFile(path);
}

// Ends the wait begun in frameSent() and writes the entry at once. It has no effect unless a read
// is pending. The reason of a failed save survives in the message because finish() replaces the
// message only for outcomes other than "verified".
void HistoryRecorder::readSaved(const QString& path, bool saved, const QString& reason)
{
    if (!m_pending || m_pending->action != QLatin1String("read"))
        return;
    m_awaitingSave = false;
    m_pending->file = absoluteFile(path);
    m_pending->fileOutcome = saved ? HistoryOutcome::Saved : HistoryOutcome::SaveFailed;
    if (!saved)
        m_pending->message = reason;
    finishPending();
}

// A transfer still under way at shutdown is written with the outcome noted so far, also when it
// was waiting for a save.
HistoryRecorder::~HistoryRecorder()
{
    finishPending();
}

// The returned strings are dropped, the calls alone matter. A text function added above needs its
// call here too.
void HistoryRecorder::askEveryText(const Texts& texts)
{
    unavailableText(texts);
    damagedText(texts);
    disconnectedText(texts);
    unrecordedText(texts);
    headFileText(texts);
}

void HistoryRecorder::announce(const HistoryEntry& e)
{
    // Said once until it works again, like a history that cannot be written.
    const QString headError = m_store.headFileError();
    if (headError.isEmpty())
        m_headFileWarned = false;
    else if (!std::exchange(m_headFileWarned, true))
        m_s.logs.append(LogList::MemoLog, headFileText(m_s.texts).arg(headError));
    emit added(e.id);
}

// Adds who, where and which transmitter. The action must be final before this call, since it
// decides whether a reason is attached. For a transfer this runs at sending, so the entry keeps
// the identity and the reason of that moment even if the link is lost later.
void HistoryRecorder::stamp(HistoryEntry& e) const
{
    e.user = AccountName();
    e.host = QSysInfo::machineHostName();
    e.version = GetFileVersion();
    e.displayName = m_displayName;
    const TransmitterIdentity& id = m_identifier->identity();
    e.serial = id.serial;
    e.devicePath = id.devicePath;
    e.transmitter = id.record;
    e.deviceChecksums = id.checksums;
    if (m_reasons && changesTransmitter(e.action)) {
        e.reasonKind = m_reasons->current().kind;
        e.reason = m_reasons->current().text;
    }
}

// Stores an entry that belongs to no transfer. Account, host, version and transmitter are
// overwritten by stamp(); a valid time is kept, an invalid one becomes now. On false the entry is
// lost and notRecorded has been emitted.
bool HistoryRecorder::addEntry(HistoryEntry entry)
{
    stamp(entry);
    if (!entry.timeUtc.isValid())
        entry.timeUtc = QDateTime::currentDateTimeUtc();
    if (!m_store.add(entry)) {
        unavailable(m_store.error());
        emit notRecorded(m_store.error());
        return false;
    }
    announce(entry);
    return true;
}

QString HistoryRecorder::unrecordedChangeText(const QString& recorded, const QString& now,
                                              qint64 entry) const
{
    const TransmitterIdentity& id = m_identifier->identity();
    const QString who = id.serial.isEmpty() ? id.devicePath : id.serial;
    // The arguments go in as found now, then recorded, the reverse of the parameter order, to
    // match %2 and %3. The three strings fill %1 to %3 in one pass, which leaves %4 for the entry
    // number.
    return unrecordedText(m_s.texts).arg(who, now, recorded).arg(entry);
}

void HistoryRecorder::recordUnrecordedChange(const QString& recorded, const QString& now,
                                             qint64 entry)
{
    const QString text = unrecordedChangeText(recorded, now, entry);
    HistoryEntry e;
    e.action = HistoryAction::UnrecordedChange;
    e.outcome = HistoryOutcome::Observed;
    e.typeCode = m_identifier->identity().typeCode;
    const DeviceType* type = DeviceCatalog::byCode(e.typeCode);
    e.typeName = type ? QString::fromUtf8(type->listEntry) : QString();
    e.product = m_product;
    e.checksum = now;
    e.message = text;
    static_cast<void>(addEntry(e)); // a lost entry is said by addEntry
    // Logged and signalled even when the entry could not be stored, so the change does not go
    // unnoticed.
    m_s.logs.append(LogList::MemoLog, text);
    emit changedWithoutRecord(text);
}

// Fills in the old and new values. It needs e.transmitter, so stamp() must have run, and it must
// run before the new entry is stored, or the lookup of the last configuration would find the entry
// itself.
void HistoryRecorder::addChanges(HistoryEntry& e, const QByteArray& payload)
{
    if (e.action == HistoryAction::Write || e.action == HistoryAction::Restore) {
        std::optional<QByteArray> basis;
        HistoryEntry last;
        // The last configuration serves as old state only if it holds a verified configuration of
        // the same device type; otherwise the basis stays empty and no old block is handed over.
        if (TransmitterRecords::lastConfiguration(m_store, e.transmitter, last) ==
                HistoryLookup::Found &&
            HistoryConfiguration::holdsConfiguration(last) && last.typeCode == e.typeCode)
            basis = last.block;
        e.changes = AuditChanges::toText(
            AuditChanges::ofConfiguration(e.typeCode, payload, basis, m_recordTexts));
        return;
    }
    if (e.action != HistoryAction::TrimWrite || payload.size() < 2)
        return;
    const QString field = trimFieldOf(payload.at(1));
    std::optional<double> old;
    // A trim seen since connecting is preferred to the stored one, as it was read from or
    // confirmed by the transmitter now on the link.
    if (const auto it = m_sessionTrims.constFind(field); it != m_sessionTrims.cend())
        old = *it;
    else
        old = TransmitterRecords::lastTrim(m_store, e.transmitter, field);
    if (const std::optional<FieldChange> change = AuditChanges::ofTrim(payload, old))
        e.changes = AuditChanges::toText({*change});
}

void HistoryRecorder::trimReplied(const QByteArray& report)
{
    // The trim dialogs' read answers, decoded as the receiver decodes them.
    const QByteArray p = report.mid(kReplyCodeByte);
    if (p.size() < 8 || p.at(0) != 'T')
        return;
    const auto byte = [&p](int i) { return static_cast<quint8>(p.at(i)); };
    if (p.at(1) == 'z') {
        // Low byte first, in tenths. Bytes F4 FF give 65524, which is above 200 and becomes -12,
        // so -1.2 is stored; 0C 00 gives 1.2.
        int v = byte(2) | (byte(3) << 8);
        if (v > 200)
            v -= 65536;
        m_sessionTrims.insert(trimFieldOf('z'), std::clamp(v / 10.0, -20.0, 20.0));
    } else if (p.at(1) == 'g') {
        // The cable trim sits in bytes 6 and 7, which is why at least 8 bytes are required above.
        // It is a signed 16-bit value in tenths: 19 00 is 25, stored as 2.5.
        const int v = static_cast<qint16>(byte(6) | (byte(7) << 8));
        m_sessionTrims.insert(trimFieldOf('g'), std::clamp(v / 10.0, -100.0, 100.0));
    }
}

void HistoryRecorder::frameSent(const QByteArray& frame)
{
    if (frame.size() <= kFramePayload)
        return;
    // The length byte counts the six header bytes as well: 8 means two payload bytes. A value
    // below 6 is raised to 0, because mid() would read a negative length as "up to the end".
    const int n = static_cast<quint8>(frame.at(kFrameLengthByte)) - kFramePayload;
    const QByteArray payload = frame.mid(kFramePayload, std::max(n, 0));
    const QString action = actionOf(payload);
    // A resend belongs to the transfer under way; other commands (the poll) are not kept.
    if (action.isEmpty() || (m_pending && frame == m_pendingFrame))
        return;
    // The previous transfer is closed while its outcome and message are still in place; both are
    // cleared further down for the new one.
    finishPending();

    HistoryEntry e;
    e.typeCode = static_cast<quint8>(frame.at(kFrameTypeByte));
    const DeviceType* type = DeviceCatalog::byCode(e.typeCode);
    e.typeName = type ? QString::fromUtf8(type->listEntry) : QString();
    // An unplug by the command itself leaves no product string to ask for: the one of the
    // transmitter connected is kept.
    e.product = m_s.link.GetProductString();
    if (e.product.isEmpty())
        e.product = m_product;
    e.action = action;
    // A read command carries no configuration; configReply() and readApplied() supply the block
    // later.
    if (action != QLatin1String("read"))
        e.block = payload;
    m_awaitingSave = false;
    if (action == QLatin1String("read")) {
        e.file = m_nextReadFile;
        m_awaitingSave = !m_nextReadFile.isEmpty();
        m_nextReadFile.clear();
    }
    if (action == QLatin1String("write")) {
        e.checksum = BlockChecksumText(payload);
        e.file = absoluteFile(m_s.workingCopy.fileName());
        e.changed = changedSinceLastRead(e.typeCode);
        // A restore is sent as an ordinary write and is told apart only by the entry number noted
        // beforehand. exchange() uses that number up, so the next write counts as a plain one
        // again. This has to come before stamp() and addChanges(), which look at the action.
        if (m_nextRestore > 0) {
            e.action = HistoryAction::Restore;
            e.sourceEntry = std::exchange(m_nextRestore, 0);
        }
    }
    stamp(e);
    addChanges(e, payload);
    m_pending = e;
    m_pendingFrame = frame;
    // A new number makes finishLater() timers queued for the previous transfer ineffective.
    ++m_transfer;
    m_lastOutcome.clear();
    m_lastMessage.clear();
}

void HistoryRecorder::configReply(const QByteArray& report)
{
    trimReplied(report);
    if (!m_pending || m_pending->action != QLatin1String("read") ||
        report.size() <= kReplyCodeByte || report.at(kReplyCodeByte) != 'R')
        return;
    const DeviceType* type = DeviceCatalog::byCode(m_pending->typeCode);
    // Kept also when its checksum fails, so the entry shows what came.
    m_pending->block = report.mid(kReplyCodeByte, type ? type->blockLength : 0);
    m_pending->checksum = BlockChecksumText(m_pending->block);
}

// Runs once the receiver has applied an answer. The values are remembered per device type even
// with no read pending, as the basis for changedSinceLastRead(); a pending read has its raw reply
// replaced by the applied block.
void HistoryRecorder::readApplied(EditorModel& model, const QByteArray& block)
{
    m_lastRead.insert(model.deviceType(), sentFields(model, model.deviceType()));
    if (m_pending && m_pending->action == QLatin1String("read")) {
        m_pending->block = block;
        m_pending->checksum = BlockChecksumText(block);
    }
}

// Empty both when nothing differs and when no read of this type was applied in this run. The
// catalogue of fields is walked rather than the hash, so the names come in a stable order.
QStringList HistoryRecorder::changedSinceLastRead(int code) const
{
    const auto read = m_lastRead.constFind(code);
    if (read == m_lastRead.cend())
        return {};
    QStringList changed;
    const QHash<QString, QString> now = sentFields(m_s.workingCopy, code);
    for (const KonfigField* f : TKonfig::FieldsOfType(code)) {
        const QString name = QString::fromLatin1(f->name);
        if (now.contains(name) && now.value(name) != read->value(name))
            changed << name;
    }
    return changed;
}

void HistoryRecorder::finish(const QString& outcome)
{
    if (!m_pending)
        return;
    HistoryEntry e = *m_pending;
    // Cleared before storing, so that whatever the signals below set off finds nothing pending and
    // the entry cannot be written twice. If the store refuses it, the local copy is dropped and
    // not tried again.
    m_pending.reset();
    m_pendingFrame.clear();
    m_awaitingSave = false;
    e.timeUtc = QDateTime::currentDateTimeUtc();
    e.outcome = outcome;
    // A verified entry keeps its message, which may be why its file was not saved. Any other
    // outcome takes the last noted message, which is empty for an abandoned transfer.
    if (outcome != HistoryOutcome::Verified)
        e.message = m_lastMessage;
    if (!m_store.add(e)) {
        unavailable(m_store.error());
        emit notRecorded(m_store.error());
        return;
    }
    // A trim the transmitter confirmed is the old value of the next one.
    if (e.action == HistoryAction::TrimWrite && outcome == HistoryOutcome::Verified)
        for (const FieldChange& c : AuditChanges::fromText(e.changes))
            if (c.newNumber)
                m_sessionTrims.insert(c.field, *c.newNumber);
    announce(e);
}

// Only the first reason reaches the log, so a broken store does not add a line per transfer. Each
// entry lost in finish() or addEntry() is still signalled by notRecorded.
void HistoryRecorder::unavailable(const QString& reason)
{
    if (m_warned)
        return;
    m_warned = true;
    m_s.logs.append(LogList::MemoLog, unavailableText(m_s.texts).arg(reason));
}
