#include "cli/cli_session.h"

#include "cli/cli_output.h"

#include "history/history_recorder.h"
#include "link/access_obstacle.h"
#include "link/command_sender.h"
#include "link/device_selection.h"
#include "link/hid_link.h"
#include "link/reply_dispatcher.h"
#include "live/start_poller.h"
#include "model/app_state.h"
#include "model/change_reasons.h"
#include "model/device_catalog.h"
#include "model/readings.h"

#include <QEventLoop>
#include <QTimer>

namespace {

// Accepts a reply that is intact and carries the code; a damaged one with the right code does not
// count.
CliSession::Acceptance replyWithCode(char code)
{
    return [code](ReplyVerdict verdict, const ReplyFrame& r) {
        return verdict == ReplyVerdict::Intact && r.code() == code;
    };
}

} // namespace

CliSession::CliSession(const GlobalOptions& options, UserMessages* messages)
    : m_options(options), m_bench(options.bench, messages ? *messages : m_cliMessages)
{
    if (options.reason)
        m_bench.reasons().setPreset(ParseAuditReason(*options.reason));
    if (!options.historyPath.isEmpty()) {
        m_bench.keepHistory(options.historyPath);
        // Asked, and waited for, once the transmitter is open (identify()).
        m_bench.history()->identifier().setQueriesOnConnect(false);
        // The transfer's own outcome and exit code stay as they are; the lost entry is said.
        QObject::connect(m_bench.history(), &HistoryRecorder::notRecorded, &m_context,
                         [](const QString& reason) {
                             printError(QStringLiteral("this transfer is not kept in the "
                                                       "history: ") +
                                        OneLine(reason));
                         });
    }
    connectSignals();
}

CliSession::~CliSession()
{
    // A transfer that ended without its entry (cut off, failed) is written while the note
    // about a lost entry can still be printed.
    if (HistoryRecorder* history = m_bench.history())
        history->flush();
}

void CliSession::connectSignals()
{
    // Connected after the workbench's own wiring: these run once the dispatcher is done.
    THidLink& link = m_bench.link();
    QObject::connect(&link, &THidLink::deviceNotAccessible, &m_context, [this] {
        finish(Wait::Failed,
               LikelyAccessObstacle() == AccessObstacle::UdevRule
                   ? QStringLiteral("device found but not accessible — install the udev rule "
                                    "(konfig-cli udev-rule)")
                   : QStringLiteral("device found but not accessible — close the other "
                                    "program that uses it and plug it in again"));
    });
    QObject::connect(&link, &THidLink::OnConnectionEvent, &m_context, [this](bool connected) {
        // A lost connection fails whatever wait is pending. A new one completes a wait only if
        // m_settled is set, which open() alone does, so a reconnect does not end an exchange.
        if (!connected)
            finish(Wait::Failed, DisconnectedMessage(m_bench.link()));
        else if (m_settled && m_settled())
            finish(Wait::Done);
    });

    // What the dispatcher says about a report counts once the report is through.
    ReplyDispatcher& dispatcher = m_bench.dispatcher();
    QObject::connect(&dispatcher, &ReplyDispatcher::transferFailed, &m_context,
                     [this](const QString& message) {
                         // Only noted here, because the same report may still be the one the
                         // exchange accepts; afterReport decides.
                         m_reportFailure = QStringLiteral("error answer: ") + OneLine(message);
                     });
    QObject::connect(&dispatcher, &ReplyDispatcher::wrongHardware, &m_context, [this] {
        m_reportFailure =
            QStringLiteral("the transmitter is of type %1, not of the selected type %2")
                .arg(m_bench.readings().ReportedDeviceType)
                .arg(m_bench.state().selectedDeviceType());
    });
    QObject::connect(&dispatcher, &ReplyDispatcher::oldHardwareIdentified, &m_context,
                     [this](const QString& notice, const QString& address) {
                         m_reportFailure =
                             QStringLiteral("an older transmitter answered: ") + notice +
                             (address.isEmpty() ? QString() : QStringLiteral(" ") + address);
                     });
    // Sent once the dispatcher is done with a report, with the verdict it reached.
    QObject::connect(
        &dispatcher, &ReplyDispatcher::replyHandled, &m_context,
        [this](ReplyVerdict verdict, const QByteArray& report) { afterReport(verdict, report); });
}

void CliSession::afterReport(ReplyVerdict verdict, const QByteArray& report)
{
    // Taken out even when nobody waits, so that an old failure is not blamed on a later report.
    const QString failure = std::exchange(m_reportFailure, QString());
    // During open() there is no acceptance test, so reports do not end that wait.
    if (m_wait != Wait::Pending || !m_accept)
        return;
    // Acceptance comes before the failure text, which is dropped if the report is accepted. A
    // report that is neither accepted nor a failure changes nothing: waiting for 'M', an intact
    // reply with another code leaves the timer running.
    if (m_accept(verdict, ReplyFrame(report))) {
        m_accepted = report;
        finish(Wait::Done);
    } else if (!failure.isEmpty()) {
        finish(Wait::Failed, failure);
    }
}

void CliSession::finish(Wait outcome, const QString& error)
{
    // Later results, and signals that arrive outside a wait, are ignored.
    if (m_wait != Wait::Pending)
        return;
    m_wait = outcome;
    m_error = error;
    // Null when the result arrives while the action is still being triggered; runWait then sees
    // that the wait is over.
    if (m_loop)
        m_loop->quit();
}

bool CliSession::runWait(const QString& timeoutMessage)
{
    // The loop is skipped if the trigger already brought the result, as a quit() before exec()
    // would have no effect.
    if (m_wait == Wait::Pending) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop,
                         [this, &timeoutMessage] { finish(Wait::Failed, timeoutMessage); });
        timer.start(m_options.timeoutMs);
        m_loop = &loop;
        loop.exec();
        m_loop = nullptr;
    }
    const bool done = m_wait == Wait::Done;
    // Back to Idle, so that late signals cannot change m_error, and without the callbacks, so that
    // the next wait starts with its own.
    m_wait = Wait::Idle;
    m_accept = nullptr;
    m_settled = nullptr;
    return done;
}

bool CliSession::initHid()
{
    if (m_bench.init())
        return true;
    m_error = QStringLiteral("the USB HID library could not be initialised");
    return false;
}

bool CliSession::open()
{
    if (!initHid())
        return false;
    THidLink& link = m_bench.link();
    const bool wait = m_options.waitForDevice;
    if (!m_options.device.isEmpty()) {
        switch (SelectDevice(link.ListDevices(), m_options.device).match) {
        case DeviceMatch::Found:
            break;
        case DeviceMatch::NotFound:
            if (wait)
                break;
            m_error = QStringLiteral("no transmitter \"%1\" is connected (konfig-cli list shows "
                                     "the connected ones)")
                          .arg(m_options.device);
            return false;
        case DeviceMatch::Ambiguous:
            m_error = QStringLiteral("several transmitters have the serial number \"%1\"; "
                                     "choose one by its path (konfig-cli list)")
                          .arg(m_options.device);
            return false;
        }
        // The selector itself, not the path found now: a serial number still finds the
        // transmitter when it comes back under another path.
        link.setDeviceSelector(m_options.device);
    } else if (!wait && link.ListDevices().empty()) {
        m_error = QStringLiteral("no transmitter found (USB %1:%2); --wait-for-device waits up "
                                 "to --timeout for one")
                      .arg(Workbench::kVendorId, 4, 16, QLatin1Char('0'))
                      .arg(Workbench::kProductId, 4, 16, QLatin1Char('0'));
        return false;
    }
    if (m_options.type)
        selectType(*m_options.type);
    // A script runs many commands on a transmitter that is there already: opened at once. The
    // pause before a search is for one just plugged in.
    link.setFirstSearchAtOnce(!wait);
    m_error.clear();
    m_wait = Wait::Pending;
    m_settled = [this] { return m_bench.link().IsConnected(); };
    m_bench.setLinkActive(true);
    if (!runWait(QStringLiteral("no transmitter found (USB %1:%2) within %3 ms")
                     .arg(Workbench::kVendorId, 4, 16, QLatin1Char('0'))
                     .arg(Workbench::kProductId, 4, 16, QLatin1Char('0'))
                     .arg(m_options.timeoutMs)))
        return false;
    identify();
    return true;
}

void CliSession::identify()
{
    HistoryRecorder* history = m_bench.history();
    if (!history)
        return;
    // The entries of this command carry the transmitter's checksums, and a configuration
    // changed without a record is said before anything else happens. A transmitter that does
    // not answer the query (an older one) is kept by its serial number alone.
    constexpr int kIdentifyMs = 1500;
    const int timeout = m_options.timeoutMs;
    m_options.timeoutMs = std::min(timeout, kIdentifyMs);
    const std::optional<QByteArray> answer =
        exchange([history] { history->identifier().query(); }, replyWithCode('C'),
                 QStringLiteral("the checksum query"));
    m_options.timeoutMs = timeout;
    if (!answer)
        m_error.clear();
}

void CliSession::selectType(int code)
{
    const DeviceType* type = DeviceCatalog::byCode(code);
    // An unknown code changes nothing and is not reported.
    if (!type)
        return;
    AppState& state = m_bench.state();
    // The index has to be in place first, as the next call selects from the list.
    state.setDeviceListIndex(type->listIndex);
    state.SelectDeviceTypeFromList();
    state.setDeviceTypeChosen(true);
}

bool CliSession::learnReportedType()
{
    // With --type nothing is sent. Otherwise the reply's bytes are not used here; it matters only
    // that an intact M answer arrived.
    return m_options.type || request("M", 'M').has_value();
}

std::optional<QByteArray> CliSession::request(QByteArrayView payload, char code)
{
    // An owned copy for the lambda, since the view does not keep its bytes alive. The time-out
    // message names the command by its first two bytes at most.
    const QByteArray bytes = payload.toByteArray();
    return exchange([this, bytes] { m_bench.sender().SendCommand(bytes); }, replyWithCode(code),
                    QStringLiteral("command %1").arg(QString::fromLatin1(bytes.left(2))));
}

std::optional<QByteArray> CliSession::exchange(const std::function<void()>& send,
                                               const Acceptance& accept, const QString& what)
{
    m_error.clear();
    // Fails at once, without sending, rather than letting the time-out run.
    if (!m_bench.link().IsConnected()) {
        m_error = QStringLiteral("the transmitter is not connected");
        return std::nullopt;
    }
    // The wait, its test and the empty result are set up before send(), because the answer may
    // arrive before send() returns.
    m_wait = Wait::Pending;
    m_accept = accept;
    m_accepted.clear();
    send();
    if (!runWait(QStringLiteral("no answer from the transmitter within %1 ms (%2)")
                     .arg(m_options.timeoutMs)
                     .arg(what)))
        return std::nullopt;
    return m_accepted;
}

std::optional<QByteArray> CliSession::nextPolledReply(StartPoller& poller, bool first)
{
    // The first call polls at once; later calls wait for the poller's next tick. The exchange is
    // already pending during that wait, so a reply arriving then counts and runWait returns
    // without a loop of its own.
    const auto send = [this, &poller, first] {
        if (first) {
            poller.TimerAutogetTimer();
            return;
        }
        // The time-out counts from the poll, so the wait for the tick itself is not bounded
        // by it; a lost connection or the end of the poll ends it.
        QEventLoop tick;
        QObject::connect(&poller, &StartPoller::polled, &tick, &QEventLoop::quit);
        QObject::connect(&m_bench.state(), &AppState::pollingChanged, &tick, &QEventLoop::quit);
        // Lets finish() end this loop too, when the connection is lost or a reply is accepted
        // before the tick.
        m_loop = &tick;
        tick.exec();
        m_loop = nullptr;
    };
    return exchange(send, replyWithCode('M'), QStringLiteral("command M"));
}

QString DisconnectedMessage(THidLink& link)
{
    // With a selector the message names the transmitter as the user chose it, by serial number or
    // path.
    if (link.DeviceSelector().isEmpty())
        return QStringLiteral("the transmitter was disconnected");
    return QStringLiteral("the transmitter %1 was disconnected").arg(link.DeviceSelector());
}

// Prints the reason the last step left and gives the exit code, so that a command can return the
// call directly.
int CliSession::failed() const
{
    printError(m_error.isEmpty() ? QStringLiteral("failed") : m_error);
    return CliExit::Failed;
}
