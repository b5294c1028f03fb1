#include "cli/cli_commands.h"
#include "cli/cli_output.h"
#include "cli/cli_session.h"

#include "base/ticker.h"
#include "link/measured_values.h"
#include "link/reply_frame.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "shell/start_poller.h"
#include "shell/workbench.h"

#include <QLocale>
#include <QTime>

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
    double cellConstantPerCm;
};

MonitorSample sampleOf(const QByteArray& reply)
{
    const MeasuredReading m = ReadMeasuredValues(ReplyFrame(reply));
    const CellConstant& cc = m.cellConstant;
    return {m.compensatedUs,
            m.uncompensatedUs,
            m.resistanceOhm,
            m.temperatureC,
            cc.suffix.isEmpty() ? QStringLiteral("?") : cc.suffix.mid(2),
            1.0 / cc.multiplier};
}

QString csvLine(const QTime& time, const MonitorSample& s)
{
    const QLocale c = QLocale::c();
    return QStringList{time.toString(QStringLiteral("HH:mm:ss.zzz")),
                       c.toString(s.compensatedUs, 'f', 3),
                       c.toString(s.uncompensatedUs, 'f', 3),
                       c.toString(s.ohm, 'f', 3),
                       c.toString(s.temperatureC, 'f', 1),
                       c.toString(s.cellConstantPerCm, 'g', 3)}
        .join(QLatin1Char(','));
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
    if (const std::optional<int> usage = UsageProblem(arguments, line, false))
        return *usage;

    CliSession session(line.global);
    if (!session.open())
        return session.failed();
    if (csv)
        printLine(QStringLiteral("time,compensated_uS,uncompensated_uS,resistance_ohm,"
                                 "temperature_C,cell_constant_per_cm"));
    Workbench& bench = session.bench();
    StartPoller poller(bench.state(), bench.sender(), bench.presenter(), TickSource::qtTimers());
    poller.setPollInterval(intervalMs);
    // Without --count the poll runs until the tool is stopped.
    for (int i = 0; count == 0 || i < count; ++i) {
        const std::optional<QByteArray> reply = session.nextPolledReply(poller, i == 0);
        if (!reply)
            return session.failed();
        // From the first answer on, the poller's tick asks for the next.
        bench.state().setPolling(true);
        const MonitorSample sample = sampleOf(*reply);
        const QTime now = QTime::currentTime();
        printLine(csv ? csvLine(now, sample) : textLine(now, sample));
    }
    return CliExit::Ok;
}
