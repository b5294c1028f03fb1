#pragma once

#include "cli/cli_arguments.h"
#include "cli/cli_user_messages.h"
#include "link/reply_frame.h"
#include "shell/workbench.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QEventLoop;
class StartPoller;
class THidLink;

/// What a command says when its transmitter went away, naming it when --device chose it.
QString DisconnectedMessage(THidLink& link);

/// One run of a command against a transmitter: the workbench on hidapi or the simulator, the
/// bounded waits for answers, and the error text when something went wrong. Every command that
/// talks to the transmitter goes through here.
class CliSession
{
  public:
    /// `messages` replaces the stderr answers of the models (the decode command prints them).
    explicit CliSession(const GlobalOptions& options, UserMessages* messages = nullptr);
    ~CliSession();
    CliSession(const CliSession&) = delete;
    CliSession& operator=(const CliSession&) = delete;

    Workbench& bench() { return m_bench; }
    const GlobalOptions& options() const { return m_options; }

    /// Initialises HID, waits (bounded) until the transmitter is open and selects --type when
    /// given. With --device, the named transmitter must be attached. False when no transmitter
    /// could be opened; error() says why.
    bool open();
    /// Initialises HID only, for a command that does not talk to a transmitter. False (error()
    /// says why) when HID cannot be used.
    bool initHid();
    /// Selects a device type as the technician would in the start window (ends the automatic
    /// selection).
    void selectType(int code);
    /// Waits for a measured-values answer, so the automatic selection takes the reported type
    /// (nothing to do with --type).
    bool learnReportedType();

    /// Decides whether a received report is the awaited one, given the dispatcher's verdict.
    using Acceptance = std::function<bool(ReplyVerdict, const ReplyFrame&)>;

    /// Sends a command and waits for an intact reply whose reply code is `code`.
    std::optional<QByteArray> request(QByteArrayView payload, char code);
    /// Calls `send`, then waits until `accept` takes a received report (it sees every report,
    /// after the dispatcher has handled it). `what` names the wait in the time-out message.
    std::optional<QByteArray> exchange(const std::function<void()>& send, const Acceptance& accept,
                                       const QString& what);
    /// The next measured-values answer while `poller` polls: the first is asked for at once,
    /// every further one is sent by the poller's own tick. The answer is awaited for --timeout
    /// after its poll went out.
    std::optional<QByteArray> nextPolledReply(StartPoller& poller, bool first);

    QString error() const { return m_error; }
    /// Prints error() and returns CliExit::Failed.
    int failed() const;

  private:
    enum class Wait { Idle, Pending, Done, Failed };

    void connectSignals();
    /// Asks the transmitter just opened for its checksums, for its record in the history.
    void identify();
    bool runWait(const QString& timeoutMessage);
    void finish(Wait outcome, const QString& error = QString());
    void afterReport(ReplyVerdict verdict, const QByteArray& report);

    GlobalOptions m_options;
    CliUserMessages m_cliMessages;
    Workbench m_bench;
    QObject m_context;

    Wait m_wait = Wait::Idle;
    Acceptance m_accept;
    std::function<bool()> m_settled; // for waits that are not about a report
    QByteArray m_accepted;
    QString m_reportFailure;
    QString m_error;
    QEventLoop* m_loop = nullptr;
};
