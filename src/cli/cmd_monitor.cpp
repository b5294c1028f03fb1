#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "base/ticker.h"
#include "link/measured_values.h"
#include "link/reply_frame.h"
#include "live/start_poller.h"
#include "live/trend_recorder.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "model/readings.h"
#include "shell/workbench.h"

#include <QDateTime>

#include <limits>

namespace {

/// One measured-values answer in display units, scaled as the program scales it.
struct MonitorSample
{
    double compensatedUs;
    double uncompensatedUs;
    double ohm;
    double temperatureC;
    QString cellConstant; ///< "1", "01", "001" as the program shows it
};

MonitorSample sampleOf(const QByteArray& reply)
{
    const MeasuredReading m = ReadMeasuredValues(ReplyFrame(reply));
    const CellConstant& cc = m.cellConstant;
    return {m.compensatedUs, m.uncompensatedUs, m.resistanceOhm, m.temperatureC,
            cc.suffix.isEmpty() ? QStringLiteral("?") : cc.suffix.mid(2)};
}

TrendSample trendSample(qint64 number, qint64 timeMs, const MonitorSample& s)
{
    return {number, timeMs, s.compensatedUs * 1000.0, s.temperatureC};
}

QString textLine(const QTime& time, const MonitorSample& s)
{
    return QStringLiteral("%1  LF komp. %2 µS  LF unkomp. %3 µS  %4 Ohm  %5 °C  ZK %6")
        .arg(time.toString(QStringLiteral("HH:mm:ss")), formatFixed(s.compensatedUs, 3),
             formatFixed(s.uncompensatedUs, 3), formatFixed(s.ohm, 1),
             formatGeneral(s.temperatureC), s.cellConstant);
}

} // namespace

int RunMonitor(const CommandLine& line)
{
    CommandArguments arguments(line.arguments);
    const int count =
        arguments.takeInt(QStringLiteral("--count"), 0, 1, std::numeric_limits<int>::max());
    const int intervalMs = arguments.takeInt(QStringLiteral("--interval"), 1000, 1, 3600000);
    const bool csv = arguments.takeFlag(QStringLiteral("--csv"));
    const std::optional<QString> output = arguments.takeValue(QStringLiteral("--output"));
    if (const std::optional<int> usage = UsageProblem(arguments, line, false))
        return *usage;

    CliSession session(line.global);
    if (!session.open())
        return session.failed();
    Workbench& bench = session.bench();
    TrendRecorder recorder;
    QString writeError;
    QObject::connect(&recorder, &TrendRecorder::failed,
                     [&writeError](const QString& message) { writeError = message; });
    TrendCsvWriter csvWriter;
    StartPoller poller(bench.state(), bench.sender(), bench.presenter(), TickSource::qtTimers());
    poller.setPollInterval(intervalMs);
    // Without --count the poll runs until the tool is stopped.
    for (int i = 0; count == 0 || i < count; ++i) {
        const std::optional<QByteArray> reply = session.nextPolledReply(poller, i == 0);
        if (!reply)
            return session.failed();
        // From the first answer on, the poller's tick asks for the next.
        bench.state().setPolling(true);
        if (i == 0) {
            // The header names the type the first answer reported.
            const TrendCsvHeader header{QStringLiteral("konfig-cli"),
                                        bench.readings().ReportedDeviceType};
            QString error;
            if (output && !recorder.start(*output, header, &error)) {
                printError(error);
                return CliExit::Failed;
            }
            if (csv)
                printLine(QString::fromUtf8(TrendCsvWriter::header(header).chopped(1)));
        }
        const MonitorSample sample = sampleOf(*reply);
        const QDateTime now = QDateTime::currentDateTime();
        const TrendSample trend = trendSample(i + 1, now.toMSecsSinceEpoch(), sample);
        recorder.append(trend);
        if (!writeError.isEmpty()) {
            printError(writeError);
            return CliExit::Failed;
        }
        if (csv) {
            QByteArray row;
            csvWriter.appendLine(row, trend);
            row.chop(1);
            printLine(QString::fromUtf8(row));
        } else {
            printLine(textLine(now.time(), sample));
        }
    }
    return CliExit::Ok;
}
