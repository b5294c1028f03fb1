#include "link/reply_dispatcher.h"

#include "base/crc.h"
#include "base/logs.h"
#include "base/texts.h"
#include "link/measured_values.h"
#include "model/app_state.h"
#include "model/device_catalog.h"
#include "model/readings.h"

#include <QLocale>

namespace {

constexpr int kReportSize = 64;
// The checksummed range 4..N+3 must end inside the report.
constexpr int kMaxN = kReportSize - 4;

int at(const QByteArray& r, int i)
{
    return static_cast<std::uint8_t>(r[i]);
}

// Bytes first..last inclusive; empty when last < first.
QByteArrayView range(const QByteArray& r, int first, int last)
{
    if (last < first)
        return {};
    return QByteArrayView(r).sliced(first, last - first + 1);
}

QByteArray lowHigh(std::uint16_t v)
{
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>(v >> 8);
    return b;
}

QByteArray toReport(const QByteArray& data)
{
    QByteArray r = data.left(kReportSize);
    if (r.size() < kReportSize)
        r.append(kReportSize - r.size(), '\0');
    return r;
}

} // namespace

ReplyDispatcher::ReplyDispatcher(Logs& logs, Readings& readings, AppState& state,
                                 const Texts& texts, QObject* parent)
    : QObject(parent), m_logs(logs), m_readings(readings), m_state(state), m_texts(texts),
      m_clock([] { return QTime::currentTime(); })
{
}

void ReplyDispatcher::setClock(std::function<QTime()> clock)
{
    m_clock = std::move(clock);
}

void ReplyDispatcher::HidLink1RecvData(const QByteArray& data, qint64 count)
{
    Q_UNUSED(count);
    const QByteArray r = toReport(data);

    m_logs.append(LogList::MemoLog, QStringLiteral("Recv.: "));
    m_logs.appendHexDump(LogList::MemoLog, r);
    m_is1000mS = false;

    if (!classify(r) || !checksumOk(r))
        return;
    handleVerified(r);
}

bool ReplyDispatcher::classify(const QByteArray& r)
{
    const int l = at(r, 1);
    const int n = at(r, 6);
    if (l == n + 1 && n <= kMaxN)
        return true;
    if (l != n + 1) {
        if (at(r, 5) == 1) {
            handleOldFamily(at(r, 4));
            return false;
        }
        if (r.startsWith(QByteArrayView("\x43\x02\x00\x45\x07", 5))) {
            m_state.setPolling(false);
            m_logs.clearTraffic();
            emit identifyOldRequested();
            return false;
        }
    }
    m_logs.append(
        LogList::MemoLog,
        QString::fromUtf8("Die empfangene länge stimmt nicht mit der erwarteten überein."));
    return false;
}

bool ReplyDispatcher::checksumOk(const QByteArray& r)
{
    const int n = at(r, 6);
    if (CalcCrc16(range(r, 4, n + 3), m_logs) == 0)
        return true;

    // Every computation refreshes the log window's CRC debug list, so it shows the last one.
    const auto expected = [&] { return CalcCrc16(range(r, 4, n + 1), m_logs); };
    m_logs.append(LogList::MemoLog, QStringLiteral("CRC Fehler."));
    m_logs.append(LogList::MemoLog, QStringLiteral("CRC Bereich.: "));
    m_logs.appendHexDump(LogList::MemoLog, range(r, 4, n + 3));
    m_logs.append(LogList::MemoLog, QStringLiteral(" Empfangen:"));
    m_logs.appendHexDump(LogList::MemoLog, range(r, n + 2, n + 3));
    m_logs.append(LogList::MemoLog, QStringLiteral(" Soll: "));
    m_logs.appendHexDump(LogList::MemoLog, lowHigh(expected()));

    const auto received = static_cast<std::uint16_t>(at(r, n + 2) + 256 * at(r, n + 3));
    const QString message = m_texts.rs(u"rscrc1") + QLatin1Char('\r') + m_texts.rs(u"rscrc2") +
                            Hex4(expected()) + QLatin1Char('\r') + m_texts.rs(u"rscrc3") +
                            Hex4(received);
    emit transferFailed(message);
    return false;
}

void ReplyDispatcher::handleVerified(const QByteArray& r)
{
    if (at(r, 7) == 'E') {
        m_logs.append(LogList::MemoLog, QStringLiteral("VKT meldet Fehler."));
        emit transferFailed(m_texts.rs(u"rsversionskonflikt"));
        return;
    }
    const int code = at(r, 3);
    if (code == 0) {
        m_logs.append(LogList::MemoLog, QStringLiteral("Looptest OK"));
        return;
    }

    m_readings.ReportedDeviceType = code;
    if (!m_state.deviceTypeChosen())
        selectReportedType(code);
    emit matchMarked(code == m_state.selectedDeviceType());
    if (const DeviceType* type = DeviceCatalog::byCode(code)) {
        m_readings.setLabel(QStringLiteral("StatusPanel2"), QString::fromUtf8(type->connectedName));
        m_is1000mS = type->is1000mS;
    }

    switch (at(r, 7)) {
    case 'M':
        handleMeasuredValues(r);
        break;
    case 'C':
        handleChecksumReply(r);
        break;
    default:
        DispatchConfigReply(r);
        break;
    }
}

void ReplyDispatcher::selectReportedType(int code)
{
    if (const DeviceType* type = DeviceCatalog::byCode(code))
        m_state.setDeviceListIndex(type->listIndex);
    m_state.SelectDeviceTypeFromList();
    emit startTimerStopped();
    m_state.setSelectionEnabled(true);
}

void ReplyDispatcher::handleMeasuredValues(const QByteArray& r)
{
    const MeasuredValues v = MeasuredValues::decode(r);

    m_readings.setLabel(QStringLiteral("LastRecv"),
                        QStringLiteral("Last Recv. OK: ") +
                            QLocale::system().toString(m_clock(), QLocale::LongFormat));
    m_logs.append(LogList::MemoLog, QStringLiteral("MESSDATEN:"));

    int multiplier = 1;
    const QString zk = m_texts.rs(u"rszk");
    if (m_is1000mS) {
        m_readings.setLabel(QStringLiteral("LabelZKLive"), zk + QStringLiteral(": 1"));
        m_readings.setLabel(QStringLiteral("LabelZKrecv"), zk + QStringLiteral(": 1"));
    } else {
        const CellConstant cell = cellConstantOf(v.cellConstantCode);
        multiplier = cell.multiplier;
        if (!cell.suffix.isEmpty()) {
            m_readings.setLabel(QStringLiteral("LabelZKLive"), zk + cell.suffix);
            m_logs.append(LogList::MemoLog, zk + cell.suffix);
            m_readings.setLabel(QStringLiteral("LabelZKrecv"), zk + cell.suffix);
        }
    }

    m_readings.setLabel(QStringLiteral("Label1"), QString::number(v.byte12));

    m_logs.append(LogList::MemoLog, QStringLiteral("Ohm: ") + QString::number(v.resistanceRaw));
    const double ohm = m_is1000mS ? v.resistanceRaw / 1000.0 : v.resistanceRaw / 10.0 * multiplier;
    m_readings.setLabel(QStringLiteral("OhmLabel"),
                        formatFixed(ohm, m_is1000mS ? 3 : 1) + QStringLiteral(" Ohm"));

    const double t = v.temperatureRaw / 10.0;
    m_logs.append(LogList::MemoLog, QStringLiteral("Temp: ") + formatGeneral(t));
    m_readings.setLabel(QStringLiteral("TempLabel"), formatGeneral(t) + QString::fromUtf8(" °C"));
    m_readings.LatestTemperature = t;
    m_readings.addTemperaturePoint(t);

    const QString microSiemens = QString::fromUtf8(" µS");
    m_logs.append(LogList::MemoLog,
                  QStringLiteral("LF UK: ") + QString::number(v.uncompensatedRaw));
    const double uncompensated = v.uncompensatedRaw / 1000.0 / multiplier;
    m_readings.setLabel(QStringLiteral("LFLabelUnKomp"),
                        formatFixed(uncompensated, 3) + microSiemens);

    m_logs.append(LogList::MemoLog,
                  QStringLiteral("LF Komp.: ") + QString::number(v.compensatedRaw));
    const double compensated = v.compensatedRaw / 1000.0 / multiplier;
    m_readings.setLabel(QStringLiteral("LFLabelKomp"), formatFixed(compensated, 3) + microSiemens);
    m_readings.LatestConductivityNs = compensated * 1000.0;
    m_readings.addConductivityPoint(m_readings.LatestConductivityNs);

    emit drawPositionMarkers();

    m_readings.setLabel(QStringLiteral("Label43"),
                        QStringLiteral("Int. Shunt: ") + QString::number(v.internalShunt));
    m_readings.setLabel(QStringLiteral("Label2"), formatWord(v.statusWord));
    m_readings.setLabel(QStringLiteral("Label3"), formatWord(v.word27));
    m_readings.setLabel(QStringLiteral("Label4"), formatWord(v.word29));
    m_readings.setLabel(QStringLiteral("Label5"), formatWord(v.word31));

    m_logs.append(
        LogList::IntroMemoLog,
        QStringLiteral("Raw: ") +
            QStringLiteral("%1").arg(v.receiveCounter, 8, 16, QLatin1Char('0')).toUpper());
    m_readings.setLabel(QStringLiteral("LabelRecCount"),
                        QStringLiteral("Rec_OK Count: ") + QString::number(v.receiveCounter));
}

void ReplyDispatcher::handleChecksumReply(const QByteArray& r)
{
    static const char* const kLines[] = {
        "Flash CRC aktuell: ", "Flash CRC beim start: ",  "Flash CRC nach Prog: ",
        "Konfig CRC soll: ",   "Konfig CRC beim start: ", "Konfig CRC aktuel: ",
    };
    int pos = 10;
    for (const char* line : kLines) {
        const auto word = static_cast<std::uint16_t>(at(r, pos) + 256 * at(r, pos + 1));
        m_logs.append(LogList::MemoLog, QString::fromLatin1(line) + Hex4(word));
        pos += 2;
    }
    // A successful checksum query completes its supervised transfer.
    emit transferDone();
}

void ReplyDispatcher::DispatchConfigReply(const QByteArray& report)
{
    const QByteArray r = toReport(report);
    if (at(r, 3) != m_state.selectedDeviceType()) {
        emit wrongHardware();
        return;
    }
    m_logs.clear(LogList::Memo1);
    if (at(r, 7) == 'O' && at(r, 8) == 'K') {
        emit transferDone();
        return;
    }
    emit configReply(r);
}

void ReplyDispatcher::handleOldFamily(int code)
{
    const QString name = OldHardware::familyName(code);
    const QString address = m_oldHardware.downloadAddress(code);
    emit oldHardwareIdentified(OldHardware::noticeText(code, m_texts), address);
    m_logs.append(LogList::MemoLog, OldHardware::logLineFamily(name));
    m_logs.append(LogList::MemoLog, OldHardware::logLineDownload(address));
}
