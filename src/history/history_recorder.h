#pragma once

#include "history/transfer_history.h"

#include <QHash>
#include <QObject>

#include <optional>

class AppState;
class CommandSender;
class ConfigReceiver;
class EditorModel;
class Logs;
class ReplyDispatcher;
class THidLink;
class Texts;
class TransferSupervisor;
class UserMessages;

/// Decodes the stored block of a verified read or write back into the receiver's model, the
/// same way as a read answer (the model must be laid out for the entry's type). False, with
/// the reason in `error`, for an entry without such a block.
[[nodiscard]] bool ApplyHistoryBlock(ConfigReceiver& receiver, const HistoryEntry& entry,
                                     QString* error);

/// Watches every supervised transfer (configuration read and write, trim writes, output tests)
/// and adds one history entry when it ends; a transfer cut off by an unplug is kept as
/// interrupted, since the transmitter may have applied it. The history never holds a transfer
/// up: when the file cannot be opened or written, MemoLog says so once, notRecorded() says it
/// for every entry lost, and the work goes on.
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

    /// Adds an entry that no transfer made (a calibration): user, computer and version are
    /// filled in as for a transfer, and the time when it has none. A history that cannot be
    /// written is named once in MemoLog, as for a transfer. False when nothing was added.
    [[nodiscard]] bool addEntry(HistoryEntry entry);

  signals:
    /// An entry was added.
    void added(qint64 id);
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
    QStringList changedSinceLastRead(int code) const;

    Sources m_s;
    TransferHistory m_store;
    std::optional<HistoryEntry> m_pending;
    QByteArray m_pendingFrame;
    quint64 m_transfer = 0; ///< counts the transfers begun
    QString m_lastOutcome;
    QString m_lastMessage;
    QHash<int, QHash<QString, QString>> m_lastRead; ///< per type: sent fields as the file writes
    bool m_warned = false;
    QString m_nextReadFile;
    bool m_awaitingSave = false; ///< the pending read's entry waits for readSaved()
    QString m_product;           ///< of the transmitter last connected
};
