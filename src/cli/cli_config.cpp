/*
 * Carries out what the configuration commands have in common: taking their options, preparing the
 * model for a device type, loading and saving .kez files, and running one transfer with resends. A
 * transfer is driven by signals: TransferWatch listens to the supervisor, the link and the
 * dispatcher, turns what comes first into an Outcome and lets RunSupervisedTransfer wait for it in
 * a local event loop. The option helpers run before the session is opened, and the model is
 * prepared for its type before a file is loaded into it.
 */
#include "cli/cli_config.h"

#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "base/texts.h"
#include "config/kez_file.h"
#include "editor/begin_configuration.h"
#include "editor/config_file_actions.h"
#include "link/hid_link.h"
#include "link/reply_dispatcher.h"
#include "model/app_state.h"
#include "model/editor_model.h"
#include "model/readings.h"
#include "model/transfer_supervisor.h"
#include "shell/workbench.h"
#include "sim/transmitter_simulator.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

namespace {

constexpr int kMaxRetries = 100;
// The progress dialog gives up by itself after its 31st tick.
constexpr int kSupervisedMs = (TransferSupervisor::kMaxTicks + 1) * TransferSupervisor::kTickMs;

// Failed and TimedOut may be resent; Lost, a dropped connection or the wrong hardware, ends the
// transfer at once. Waiting means that nothing has come yet.
enum class Outcome { Waiting, Done, Failed, TimedOut, Lost };

/// What the progress dialog and the link say while one transfer is supervised.
class TransferWatch
{
  public:
    // Connections are bound to m_context, a member, so they end with the watch and no signal
    // reaches a destroyed one.
    explicit TransferWatch(Workbench& bench) : m_bench(bench)
    {
        TransferSupervisor& supervisor = bench.supervisor();
        QObject::connect(&supervisor, &TransferSupervisor::started, &m_context,
                         [this] { m_started = true; });
        QObject::connect(&supervisor, &TransferSupervisor::done, &m_context,
                         [this] { settle(Outcome::Done); });
        QObject::connect(&supervisor, &TransferSupervisor::failed, &m_context,
                         [this](const QString& message) { settle(Outcome::Failed, message); });
        QObject::connect(&supervisor, &TransferSupervisor::timedOut, &m_context,
                         [this] { settle(Outcome::TimedOut, m_bench.supervisor().label()); });
        QObject::connect(&bench.link(), &THidLink::OnConnectionEvent, &m_context,
                         [this](bool connected) {
                             if (!connected)
                                 settle(Outcome::Lost, DisconnectedMessage(m_bench.link()));
                         });
        // The program says "Falsche Hardware" and waits for its time-out; a resend cannot help.
        QObject::connect(&bench.dispatcher(), &ReplyDispatcher::wrongHardware, &m_context, [this] {
            settle(Outcome::Lost,
                   QStringLiteral("the transmitter is of type %1, not of the selected type %2")
                       .arg(m_bench.readings().ReportedDeviceType)
                       .arg(m_bench.state().selectedDeviceType()));
        });
    }

    bool started() const { return m_started; }
    Outcome outcome() const { return m_outcome; }
    QString message() const { return m_message; }

    /// Waits at most `ms` for the outcome; an expiry counts as a time-out.
    void wait(int ms)
    {
        // The outcome may already have come during start() or the resend click; without this test
        // the loop would sit until the bound expired.
        if (m_outcome != Outcome::Waiting)
            return;
        QTimer bound;
        bound.setSingleShot(true);
        QObject::connect(&bound, &QTimer::timeout, &m_context,
                         [this] { settle(Outcome::TimedOut, m_bench.texts().rs(u"rstimeout")); });
        bound.start(ms);
        QEventLoop loop;
        m_loop = &loop;
        loop.exec();
        // The loop is about to go out of scope; settle must not quit it through a stale pointer.
        m_loop = nullptr;
    }

    // Has to precede a resend: settle ignores everything once an outcome is set, and wait would
    // return at once with the old one.
    void rearm()
    {
        m_outcome = Outcome::Waiting;
        m_message.clear();
    }

  private:
    // The first outcome stands until rearm, so a late signal cannot overwrite the message.
    void settle(Outcome outcome, const QString& message = QString())
    {
        if (m_outcome != Outcome::Waiting)
            return;
        m_outcome = outcome;
        m_message = message;
        if (m_loop)
            m_loop->quit();
    }

    Workbench& m_bench;
    QObject m_context;
    QEventLoop* m_loop = nullptr;
    bool m_started = false;
    Outcome m_outcome = Outcome::Waiting;
    QString m_message;
};

} // namespace

void PrepareEditor(CliSession& session, int code)
{
    session.selectType(code);
    BeginConfiguration(session.bench().editor(), session.bench().state());
}

std::optional<int> RequireOfflineType(const CommandLine& line, int& code)
{
    if (!line.global.type)
        return UsageError(QStringLiteral("%1 needs --type CODE").arg(line.command), line.command);
    code = *line.global.type;
    return std::nullopt;
}

// The code is filled in before the file is loaded, so it may be set although an exit code comes
// back. None or several files are a usage error; a file that cannot be loaded gives Failed.
std::optional<int> LoadForOfflineCommand(const CommandLine& line, CliSession& session, int& code)
{
    CommandArguments arguments(line.arguments);
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return usage;
    if (const std::optional<int> usage = RequireOfflineType(line, code))
        return usage;
    const QStringList files = arguments.rest();
    if (files.size() != 1)
        return UsageError(QStringLiteral("%1 needs one .kez file").arg(line.command), line.command);
    PrepareEditor(session, code);
    if (!LoadConfigFile(session.bench(), files.first(), code))
        return CliExit::Failed;
    return std::nullopt;
}

bool LoadConfigFile(Workbench& bench, const QString& path, int code)
{
    // The loader reads a missing file as empty and would only name an unsupported device.
    if (!QFileInfo(path).isFile()) {
        printError(QStringLiteral("cannot read \"%1\"").arg(QDir::toNativeSeparators(path)));
        return false;
    }
    if (!LoadKez(path, bench.editor(), code, bench.messages()))
        return false;
    // The history names the file a written configuration came from.
    bench.editor().setFileName(path);
    return true;
}

bool SaveConfigFile(Workbench& bench, const QString& path, QString* error)
{
    // The file menu shows its error through the user messages, which print it.
    return bench.fileActions().SaveConfigFile(path, error);
}

// Take a command's own options first: the closing UsageProblem reports whatever option is left.
// Out-of-range counts, such as --retries 101, are errors here too.
std::optional<int> TakeTransferOptions(CommandArguments& arguments, const CommandLine& line,
                                       bool takesOperands, TransferOptions& options)
{
    options.retries = arguments.takeInt(QStringLiteral("--retries"), 0, 0, kMaxRetries);
    options.dropReplies = arguments.takeInt(QStringLiteral("--simulate-drop"), 0, 0, kMaxRetries);
    return UsageProblem(arguments, line, takesOperands);
}

std::optional<int> TakeOutputAndTransferOptions(CommandArguments& arguments,
                                                const CommandLine& line, const char* file,
                                                QString& output, TransferOptions& options)
{
    // Taken before the check for leftovers, which would otherwise reject -o itself. Whether it was
    // given is tested afterwards, so an unusable file name is reported with its own reason and not
    // as a missing -o.
    const std::optional<QString> taken = arguments.takeOutputFile(QStringLiteral("-o"));
    if (const std::optional<int> usage = TakeTransferOptions(arguments, line, false, options))
        return usage;
    if (!taken)
        return UsageError(QStringLiteral("%1 needs -o %2").arg(line.command, QLatin1String(file)),
                          line.command);
    output = *taken;
    return std::nullopt;
}

std::optional<int> OpenForConfiguration(CliSession& session, const CommandLine& line,
                                        const TransferOptions& options)
{
    if (options.dropReplies > 0 && !session.bench().simulator())
        return UsageError(QStringLiteral("--simulate-drop needs --simulate"), line.command);
    if (!session.open() || !session.learnReportedType())
        return session.failed();
    PrepareEditor(session, session.bench().state().selectedDeviceType());
    return std::nullopt;
}

bool RunSupervisedTransfer(CliSession& session, const TransferOptions& options,
                           const std::function<void()>& start)
{
    Workbench& bench = session.bench();
    if (options.dropReplies > 0 && bench.simulator())
        bench.simulator()->dropReplies(options.dropReplies);

    // The watch must exist before start(), which may emit started or even an outcome before it
    // returns.
    TransferWatch watch(bench);
    start();
    if (!watch.started())
        return false;
    // The dialog's time comes first; --timeout is added on top so that its own time-out normally
    // arrives before this bound.
    watch.wait(kSupervisedMs + session.options().timeoutMs);
    // With retries 2 the frame goes out at most three times. With retries 0 the loop is left at
    // the first check, and Done or Lost never enters it.
    for (int resent = 0; watch.outcome() == Outcome::TimedOut || watch.outcome() == Outcome::Failed;
         ++resent) {
        if (resent >= options.retries)
            break;
        watch.rearm();
        bench.supervisor().ResendButtonClick();
        // The dialog's own count has ended; the resent frame gets --timeout.
        watch.wait(session.options().timeoutMs);
    }
    if (watch.outcome() == Outcome::Done)
        return true;
    // rearm cleared the earlier messages, so this is the last attempt's. Carriage returns part the
    // dialog's lines; each is printed on its own.
    const QString message =
        watch.message().isEmpty() ? QStringLiteral("the transfer failed") : watch.message();
    for (const QString& part : message.split(QLatin1Char('\r')))
        printError(part);
    bench.supervisor().Button1Click();
    return false;
}
