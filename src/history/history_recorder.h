#pragma once

#include "base/texts.h"
#include "history/transfer_history.h"
#include "history/transmitter_identifier.h"

#include <QHash>
#include <QObject>

#include <memory>
#include <optional>

class AppState;
class ChangeReasons;
class CommandSender;
class ConfigReceiver;
class EditorModel;
class Logs;
class ReplyDispatcher;
class THidLink;
class TransferSupervisor;
class UserMessages;

/// Decodes the stored block of a verified read or write back into the receiver's model, the
/// same way as a read answer (the model must be laid out for the entry's type). False, with
/// the reason in `error`, for an entry without such a block.
[[nodiscard]] bool ApplyHistoryBlock(ConfigReceiver& receiver, const HistoryEntry& entry,
                                     QString* error);

/// Watches every supervised transfer (configuration read and write, trim writes, output tests)
/// and adds one history entry when it ends; a transfer cut off by an unplug is kept as
/// interrupted, since the transmitter may have applied it. Each entry carries the identity of
/// the transmitter (TransmitterIdentifier), who made it, why (ChangeReasons) and, for a write,
/// restore or trim, the old -> new value of every field it changed, against the last verified
/// read or write of the same transmitter. When a transmitter connects with a configuration
/// the history did not record, that is said and kept as an entry too. The history never holds
/// a transfer up: when the file cannot be opened or written, MemoLog says so once,
/// notRecorded() says it for every entry lost, and the work goes on.
class HistoryRecorder : public QObject
{
    Q_OBJECT
  public:
    struct Sources
    {
        CommandSender& sender;
        TransferSupervisor& supervisor;
        ReplyDispatcher& dispatcher;
        ConfigReceiver& receiver;
        EditorModel& workingCopy;
        THidLink& link;
        Logs& logs;
        const Texts& texts;
        UserMessages& messages;
    };

    HistoryRecorder(const Sources& sources, const QString& path, QObject* parent = nullptr);
    /// An entry still waiting for its outcome is written as it stands.
    ~HistoryRecorder() override;

    TransferHistory& store() { return m_store; }
    /// The next read is saved to a file (the command line's read -o; the window's "Lesen"
    /// involves none): its entry names `path` and, once readSaved() says so, whether the save
    /// worked. Until then a verified read's entry waits.
    void setNextReadFile(const QString& path);
    /// The read's file was saved as `path` or not (`reason` says why); writes the read's entry.
    void readSaved(const QString& path, bool saved, const QString& reason = QString());
    /// Writes an entry still waiting for its outcome as it stands (as the destructor does).
    void flush() { finishPending(); }
    /// Asks the texts for every message the history shows (for the translation template).
    static void askEveryText(const Texts& texts);

    /// Adds an entry that no transfer made (a calibration): user, computer, version, the
    /// transmitter and the reason in force are filled in as for a transfer, and the time when
    /// it has none. False when nothing was added (said as for a transfer).
    [[nodiscard]] bool addEntry(HistoryEntry entry);

    /// Where the reasons of the changes come from; nullptr: none are recorded.
    void setReasons(const ChangeReasons* reasons) { m_reasons = reasons; }
    /// The name the plant gives the account, recorded beside it; empty: none.
    void setDisplayName(const QString& name) { m_displayName = name.trimmed(); }
    /// The next configuration write restores the configuration of entry `entry` (0: it does
    /// not); the restore is recorded as such.
    void setNextWriteRestores(qint64 entry) { m_nextRestore = entry; }
    /// Who the connected transmitter is.
    TransmitterIdentifier& identifier() { return *m_identifier; }
    const TransmitterIdentity& identity() const { return m_identifier->identity(); }
    /// What the message says when a transmitter's configuration changed without a record.
    QString unrecordedChangeText(const QString& recorded, const QString& now, qint64 entry) const;

  signals:
    /// An entry was added.
    void added(qint64 id);
    /// A transmitter connected with a configuration the history did not record; `text`
    /// says so (the entry that keeps the observation is added first).
    void changedWithoutRecord(const QString& text);
    /// An entry could not be written; `reason` says why.
    void notRecorded(const QString& reason);

  private:
    void frameSent(const QByteArray& frame);
    void configReply(const QByteArray& report);
    void readApplied(EditorModel& model, const QByteArray& block);
    void finish(const QString& outcome);
    void connectionChanged(bool connected);
    void finishLater();
    void finishPending();
    void unavailable(const QString& reason);
    /// After an entry was added: says a head file that cannot be written, then added().
    void announce(const HistoryEntry& entry);
    QStringList changedSinceLastRead(int code) const;
    /// User, computer, version, transmitter and display name, as every entry has them.
    void stamp(HistoryEntry& e) const;
    void addChanges(HistoryEntry& e, const QByteArray& payload);
    void recordUnrecordedChange(const QString& recorded, const QString& now, qint64 entry);
    void trimReplied(const QByteArray& report);

    Sources m_s;
    TransferHistory m_store;
    std::optional<HistoryEntry> m_pending;
    QByteArray m_pendingFrame;
    quint64 m_transfer = 0; ///< counts the transfers begun
    QString m_lastOutcome;
    QString m_lastMessage;
    QHash<int, QHash<QString, QString>> m_lastRead; ///< per type: sent fields as the file writes
    bool m_warned = false;
    bool m_headFileWarned = false;
    QString m_nextReadFile;
    bool m_awaitingSave = false; ///< the pending read's entry waits for readSaved()
    QString m_product;           ///< of the transmitter last connected
    std::unique_ptr<TransmitterIdentifier> m_identifier;
    const ChangeReasons* m_reasons = nullptr;
    QString m_displayName;
    qint64 m_nextRestore = 0;
    /// The trims of the transmitter connected, as read or written since it connected.
    QHash<QString, double> m_sessionTrims;
    /// Values in the old -> new lists are worded in the program's own German, whatever
    /// language is shown; the captions follow the language when the entry is read.
    Texts m_recordTexts;
};
