/*
 * Feeds one report, typed as hexadecimal bytes, to the program's reply dispatcher and prints what
 * follows from it: log lines, value changes and requested actions. RunDecode checks the operands,
 * pads the report, builds a session with printing messages and connects printEffects just before
 * the dispatcher gets the report. The slots print while the dispatcher works, which keeps the
 * effects in their order. Fields without a signal are compared with copies taken beforehand, so
 * their lines come last.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "base/logs.h"
#include "config/config_receiver.h"
#include "link/measured_values.h"
#include "link/reply_dispatcher.h"
#include "live/readings_presenter.h"
#include "model/app_state.h"
#include "model/readings.h"

namespace {

/// Model questions become printed calls, so they show in order with the other effects.
class PrintedMessages : public CliUserMessages
{
  public:
    // The text is quoted and goes out on a line with the same "! " prefix that call() writes.
    void showMessage(const QString& text) override
    {
        printLine(QStringLiteral("! ShowMessage ") + Quoted(text));
    }
    bool openUrl(const QString& url) override
    {
        printLine(QStringLiteral("! OpenUrl ") + Quoted(url));
        // Returns true although nothing is opened, so to the model the request counts as carried
        // out.
        return true;
    }
};

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// Prints an effect that is an action, not a value: "! ", the operation, a space and the arguments.
// With empty arguments the space is left out too, so call("TransferDone") prints "! TransferDone".
void call(const QString& operation, const QString& arguments = QString())
{
    printLine(QStringLiteral("! ") + operation +
              (arguments.isEmpty() ? QString() : QStringLiteral(" ") + arguments));
}

/// Prints every effect of the dispatcher on the models, in the order it happens.
void printEffects(QObject& context, Workbench& bench)
{
    // `context` is the receiver of the connections made here, so they end when it is destroyed. It
    // lives in the thread that runs the command, so a signal emitted in that thread runs its slot
    // at once, before the emitting code goes on.
    QObject::connect(&bench.logs(), &Logs::appended, &context,
                     [](LogList list, const QString& line) {
                         printLine(Logs::name(list) + QStringLiteral(": ") + OneLine(line));
                     });
    QObject::connect(&bench.logs(), &Logs::cleared, &context,
                     [](LogList list) { call(QStringLiteral("Clear"), Logs::name(list)); });
    Readings& readings = bench.readings();
    // A label is a value, so it is printed as "key = text", without the "! " that marks an action.
    QObject::connect(&readings, &Readings::labelChanged, &context,
                     [](const QString& key, const QString& text) {
                         printLine(key + QStringLiteral(" = ") + OneLine(text));
                     });
    QObject::connect(&readings, &Readings::temperaturePointAdded, &context, [](double x, double v) {
        call(QStringLiteral("AddTemperaturePoint"),
             formatGeneral(x) + QLatin1Char(' ') + formatGeneral(v));
    });
    QObject::connect(&readings, &Readings::conductivityPointAdded, &context,
                     [](double x, double v) {
                         call(QStringLiteral("AddConductivityPoint"),
                              formatGeneral(x) + QLatin1Char(' ') + formatGeneral(v));
                     });

    AppState& state = bench.state();
    QObject::connect(&state, &AppState::deviceListIndexChanged, &context, [](int index) {
        call(QStringLiteral("SelectDeviceListItem"), QString::number(index));
    });
    QObject::connect(&state, &AppState::selectedDeviceTypeChanged, &context, [](int code) {
        printLine(QStringLiteral("SelectedDeviceType = %1").arg(code));
    });
    QObject::connect(&state, &AppState::selectionEnabledChanged, &context,
                     [](bool on) { call(QStringLiteral("EnableDeviceSelection"), flag(on)); });
    QObject::connect(&state, &AppState::pollingChanged, &context,
                     [](bool on) { call(QStringLiteral("TimerAutoget"), flag(on)); });

    ReplyDispatcher& d = bench.dispatcher();
    QObject::connect(&d, &ReplyDispatcher::identifyOldRequested, &context,
                     [] { call(QStringLiteral("IdentifyOld")); });
    QObject::connect(&d, &ReplyDispatcher::oldHardwareIdentified, &context,
                     [](const QString& notice, const QString& address) {
                         call(QStringLiteral("ShowOldHardwareNotice"),
                              Quoted(notice) + QLatin1Char(' ') + Quoted(address));
                     });
    QObject::connect(&d, &ReplyDispatcher::transferFailed, &context,
                     [](const QString& m) { call(QStringLiteral("TransferFailed"), Quoted(m)); });
    QObject::connect(&d, &ReplyDispatcher::transferDone, &context,
                     [] { call(QStringLiteral("TransferDone")); });
    ReadingsPresenter& p = bench.presenter();
    QObject::connect(&p, &ReadingsPresenter::startTimerStopped, &context,
                     [] { call(QStringLiteral("StopStartTimer")); });
    QObject::connect(&p, &ReadingsPresenter::matchMarked, &context,
                     [](bool matches) { call(QStringLiteral("MarkTypeMatch"), flag(matches)); });
    QObject::connect(&p, &ReadingsPresenter::drawPositionMarkers, &context,
                     [] { call(QStringLiteral("DrawPositionMarkers")); });
    // The receiver's own results, after the lines it logs on the way.
    ConfigReceiver& receiver = bench.receiver();
    // These two print the same words as the dispatcher's signals of the same names, so the output
    // does not tell which of the two objects raised them.
    QObject::connect(&receiver, &ConfigReceiver::transferFailed, &context,
                     [](const QString& m) { call(QStringLiteral("TransferFailed"), Quoted(m)); });
    QObject::connect(&receiver, &ConfigReceiver::transferDone, &context,
                     [] { call(QStringLiteral("TransferDone")); });
    QObject::connect(&bench, &Workbench::configurationReceiving, &context, [](const QByteArray& r) {
        // The payload as far as the reply's data reach (byte N + 1).
        call(QStringLiteral("ReceiveConfiguration"), FormatHex(ReplyFrame(r).body()));
    });
}

} // namespace

int RunDecode(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    // The option is taken out before rest() is read below, because whatever rest() returns is
    // parsed as bytes of the report.
    const std::optional<int> selected =
        arguments.takeTypeCode(QStringLiteral("--selected"), line.global.type);
    if (const std::optional<int> usage = UsageProblem(arguments, line, true))
        return *usage;
    const QStringList operands = arguments.rest();
    // All operands are parsed together, so the bytes may be spread over several arguments. In the
    // check below `!report` has to stand before size(), as an empty optional holds no array to
    // measure.
    std::optional<QByteArray> report = ParseHexArguments(operands);
    if (operands.isEmpty() || !report || report->size() > 64)
        return UsageError(
            QStringLiteral("decode needs one report of up to 64 bytes in hexadecimal"),
            line.command);
    // Fills the report with zero bytes up to 64: 10 bytes typed get 54 zeros, a full report gets
    // none. The size check above keeps this count from going negative.
    report->append(64 - report->size(), '\0');

    // Declared before the session, which is given its address, so that it is destroyed after the
    // session.
    PrintedMessages messages;
    CliSession session(line.global, &messages);
    Workbench& bench = session.bench();
    if (selected)
        session.selectType(*selected);

    const Readings& readings = bench.readings();
    // Copies, because `readings` refers to the live model that the report is about to change. They
    // are taken after selectType(), so a change made by the selection is not listed as an effect
    // of the report.
    const int typeBefore = readings.ReportedDeviceType;
    const double conductivityBefore = readings.LatestConductivityNs;
    const double temperatureBefore = readings.LatestTemperature;

    // Declared after the session and so destroyed before it: the connections are gone by the time
    // the session is taken down, and nothing from that is printed.
    QObject context;
    printEffects(context, bench);
    // The size passed is that of the padded report, 64, however few bytes were typed.
    bench.dispatcher().HidLink1RecvData(*report, report->size());

    // Plain fields have no signal: their changes are listed once the report is through.
    if (readings.ReportedDeviceType != typeBefore)
        printLine(QStringLiteral("ReportedDeviceType = %1").arg(readings.ReportedDeviceType));
    // Compared by value, so a report that sets the field to the number it already held prints no
    // line.
    if (readings.LatestConductivityNs != conductivityBefore)
        printLine(QStringLiteral("LatestConductivityNs = ") +
                  formatGeneral(readings.LatestConductivityNs));
    if (readings.LatestTemperature != temperatureBefore)
        printLine(QStringLiteral("LatestTemperature = ") +
                  formatGeneral(readings.LatestTemperature));
    // Ok says that the report was put through, not that it was a good one: a printed
    // TransferFailed leaves the exit code as it is.
    return CliExit::Ok;
}
