#include "cli/cli_session.h"

#include "base/crc.h"
#include "base/logs.h"
#include "cli/cli_output.h"
#include "link/command_sender.h"
#include "link/hid_link.h"
#include "link/reply_dispatcher.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "model/readings.h"

#include <QEventLoop>
#include <QTimer>

bool IsIntactReply(const QByteArray& report)
{
    if (report.size() < 64)
        return false;
    const int l = static_cast<quint8>(report[1]);
    const int n = static_cast<quint8>(report[6]);
    return l == n + 1 && n <= 60 && CalcCrc16(QByteArrayView(report).sliced(4, n)) == 0;
}

CliSession::CliSession(const GlobalOptions& options, UserMessages* messages)
    : m_options(options), m_bench(options.bench, messages ? *messages : m_cliMessages)
{
    if (!options.historyPath.isEmpty())
        m_bench.keepHistory(options.historyPath);
    connectSignals();
}

CliSession::~CliSession() = default;

void CliSession::connectSignals()
{
    Logs& logs = m_bench.logs();
    QObject::connect(&logs, &Logs::appended, &m_context, [this](LogList list, const QString& line) {
        if (list != LogList::MemoLog)
            return;
        if (line == QLatin1String("Recv.: "))
            m_reportLog.clear();
        m_reportLog << line;
    });

    // Connected after the workbench's own wiring: these run once the dispatcher is done.
    THidLink& link = m_bench.link();
    QObject::connect(&link, &THidLink::OnRecvData, &m_context,
                     [this](const QByteArray& data, qint64) { afterReport(data.left(64)); });
    QObject::connect(&link, &THidLink::deviceNotAccessible, &m_context, [this] {
        finish(Wait::Failed,
               QStringLiteral("device found but not accessible — install the udev rule "
                              "(konfig-cli udev-rule)"));
    });
    QObject::connect(&link, &THidLink::OnConnectionEvent, &m_context, [this](bool connected) {
        if (!connected)
            finish(Wait::Failed, QStringLiteral("the transmitter was disconnected"));
        else if (m_settled && m_settled())
            finish(Wait::Done);
    });

    // What the dispatcher says about a report counts once the report is through.
    ReplyDispatcher& dispatcher = m_bench.dispatcher();
    QObject::connect(&dispatcher, &ReplyDispatcher::transferFailed, &m_context,
                     [this](const QString& message) {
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
}

void CliSession::afterReport(const QByteArray& report)
{
    const QString failure = std::exchange(m_reportFailure, QString());
    if (m_wait != Wait::Pending || !m_accept)
        return;
    if (m_accept(report)) {
        m_accepted = report;
        finish(Wait::Done);
    } else if (!failure.isEmpty()) {
        finish(Wait::Failed, failure);
    }
}

void CliSession::finish(Wait outcome, const QString& error)
{
    if (m_wait != Wait::Pending)
        return;
    m_wait = outcome;
    m_error = error;
    if (m_loop)
        m_loop->quit();
}

bool CliSession::runWait(const QString& timeoutMessage)
{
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
    m_wait = Wait::Idle;
    m_accept = nullptr;
    m_settled = nullptr;
    return done;
}

bool CliSession::open()
{
    if (!m_bench.init()) {
        m_error = QStringLiteral("the USB HID library could not be initialised");
        return false;
    }
    if (m_options.type)
        selectType(*m_options.type);
    m_error.clear();
    m_wait = Wait::Pending;
    m_settled = [this] { return m_bench.link().IsConnected(); };
    m_bench.setLinkActive(true);
    return runWait(QStringLiteral("no transmitter found (USB %1:%2) within %3 ms")
                       .arg(Workbench::kVendorId, 4, 16, QLatin1Char('0'))
                       .arg(Workbench::kProductId, 4, 16, QLatin1Char('0'))
                       .arg(m_options.timeoutMs));
}

void CliSession::selectType(int code)
{
    const DeviceType* type = DeviceCatalog::byCode(code);
    if (!type)
        return;
    AppState& state = m_bench.state();
    state.setDeviceListIndex(type->listIndex);
    state.SelectDeviceTypeFromList();
    state.setDeviceTypeChosen(true);
}

bool CliSession::learnReportedType()
{
    return m_options.type || request("M", 'M').has_value();
}

std::optional<QByteArray> CliSession::request(QByteArrayView payload, char code)
{
    const QByteArray bytes = payload.toByteArray();
    return exchange([this, bytes] { m_bench.sender().SendCommand(bytes); },
                    [code](const QByteArray& r) { return IsIntactReply(r) && r[7] == code; },
                    QStringLiteral("command %1").arg(QString::fromLatin1(bytes.left(2))));
}

std::optional<QByteArray> CliSession::exchange(const std::function<void()>& send,
                                               const std::function<bool(const QByteArray&)>& accept,
                                               const QString& what)
{
    m_error.clear();
    if (!m_bench.link().IsConnected()) {
        m_error = QStringLiteral("the transmitter is not connected");
        return std::nullopt;
    }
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

void CliSession::pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

int CliSession::failed() const
{
    printError(m_error.isEmpty() ? QStringLiteral("failed") : m_error);
    return CliExit::Failed;
}
