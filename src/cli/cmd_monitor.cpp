/*
 * Polls the transmitter and prints a line for each answer, as text or CSV, and can record the
 * samples to a file as well. RunMonitor connects slots that fill `sample`, `reading`, `header` and
 * `writeError`, then loops over the polled replies and reads these variables after each one. The
 * connections have to stand before the first poll, because the first answer supplies the header
 * and starts the recording.
 */
#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "base/ticker.h"
#include "link/measured_values.h"
#include "link/reply_dispatcher.h"
#include "live/start_poller.h"
#include "live/trend_recorder.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "model/readings.h"
#include "shell/workbench.h"

#include <QDateTime>

#include <limits>

namespace {

// The cell constant is shown without the first two characters of its suffix, so "abcde" would
// print as "cde"; an empty suffix prints "?".
QString textLine(const QTime& time, const MeasuredReading& m)
{
    const CellConstant& cc = m.cellConstant;
    return QStringLiteral("%1  LF komp. %2 µS  LF unkomp. %3 µS  %4 Ohm  %5 °C  ZK %6")
        .arg(time.toString(QStringLiteral("HH:mm:ss")), formatFixed(m.compensatedUs, 3),
             formatFixed(m.uncompensatedUs, 3), formatFixed(m.resistanceOhm, 1),
             formatGeneral(m.temperatureC),
             cc.suffix.isEmpty() ? QStringLiteral("?") : cc.suffix.mid(2));
}

} // namespace

int RunMonitor(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    // The default 0 lies outside the range accepted from the user, 1 and up, so the loop can take
    // it to mean that no count was given.
    const int count =
        arguments.takeInt(QStringLiteral("--count"), 0, 1, std::numeric_limits<int>::max());
    // In milliseconds: one second by default, one hour at most.
    const int intervalMs = arguments.takeInt(QStringLiteral("--interval"), 1000, 1, 3600000);
    const bool csv = arguments.takeFlag(QStringLiteral("--csv"));
    const std::optional<QString> output = arguments.takeOutputFile(QStringLiteral("--output"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, false))
        return *usage;

    CliSession session(line.global);
    if (!session.open())
        return session.failed();
    Workbench& bench = session.bench();

    // What the program makes of each answer: the sample the live chart and the recording get,
    // and the decoded values for the text line.
    std::optional<TrendSample> sample;
    std::optional<MeasuredReading> reading;
    QObject::connect(&bench.readings(), &Readings::sampleAdded,
                     [&sample](const TrendSample& s) { sample = s; });
    QObject::connect(&bench.dispatcher(), &ReplyDispatcher::measuredValuesReceived,
                     [&reading](const MeasuredReading& m) { reading = m; });

    // The recording starts with the first answer, whose type its header names, before that
    // answer's sample reaches it.
    TrendRecorder& recorder = bench.trendRecorder();
    QString writeError;
    std::optional<TrendCsvHeader> header;
    QObject::connect(&bench.dispatcher(), &ReplyDispatcher::deviceTypeReported, [&](int code) {
        // Only the first reported type sets the header, so later answers do not start the
        // recording again.
        if (header)
            return;
        header = TrendCsvHeader{QStringLiteral("konfig-cli"), code};
        QString error;
        // A slot cannot end the command, so the error is kept for the loop to check after the
        // reply.
        if (output && !recorder.start(*output, *header, &error))
            writeError = error;
    });
    QObject::connect(&recorder, &TrendRecorder::failed,
                     [&writeError](const QString& message) { writeError = message; });

    TrendCsvWriter csvWriter;
    StartPoller poller(bench.state(), bench.sender(), bench.presenter(), TickSource::qtTimers());
    poller.setPollInterval(intervalMs);
    // Without --count the poll runs until the tool is stopped.
    for (int i = 0; count == 0 || i < count; ++i) {
        // Cleared before each reply, so values of the previous answer cannot pass for those of one
        // that carried none.
        sample.reset();
        reading.reset();
        if (!session.nextPolledReply(poller, i == 0))
            return session.failed();
        // From the first answer on, the poller's tick asks for the next.
        bench.state().setPolling(true);
        // Checked before printing, so an answer after which the recording has failed ends the
        // command without its line.
        if (!writeError.isEmpty()) {
            printError(writeError);
            return CliExit::Failed;
        }
        if (!sample || !reading || !header) {
            printError(QStringLiteral("the answer to command M carried no measured values"));
            return CliExit::Failed;
        }
        // Printed here and not before the loop, as the type in the header is known only from the
        // first answer. The last character of the header and of each row is cut because printLine
        // ends the line itself.
        if (i == 0 && csv)
            printLine(QString::fromUtf8(TrendCsvWriter::header(*header).chopped(1)));
        if (csv) {
            QByteArray row;
            csvWriter.appendLine(row, *sample);
            row.chop(1);
            printLine(QString::fromUtf8(row));
        } else {
            // The sample's own time, converted to the local time zone, not the time of printing.
            printLine(textLine(QDateTime::fromMSecsSinceEpoch(sample->timeMs).time(), *reading));
        }
    }
    return CliExit::Ok;
}
