#include "link/reply_dispatcher.h"

#include "base/crc.h"
#include "base/logs.h"
#include "base/texts.h"
#include "model/app_state.h"
#include "model/device_catalog.h"

#include <utility>

namespace {

// Puts a computed CRC in the order it travels, so its hex dump can be compared byte by byte with
// the received one: 0x1234 gives 34 12.
QByteArray lowHigh(std::uint16_t v)
{
    QByteArray b(2, '\0');
    b[0] = static_cast<char>(v & 0xFF);
    b[1] = static_cast<char>(v >> 8);
    return b;
}

} // namespace

ReplyDispatcher::ReplyDispatcher(Logs& logs, AppState& state, const Texts& texts, QObject* parent)
    : QObject(parent), m_logs(logs), m_state(state), m_texts(texts)
{
}

ReplyVerdict ReplyDispatcher::HidLink1RecvData(const QByteArray& data, qint64 count)
{
    Q_UNUSED(count);
    // ReplyFrame only views its bytes, so this padded copy must outlive r and all ranges taken
    // from it.
    const QByteArray bytes = ReplyFrame::padded(data);
    const ReplyFrame r(bytes);

    m_logs.append(LogList::MemoLog, QStringLiteral("Recv.: "));
    m_logs.appendHexDump(LogList::MemoLog, r.bytes());
    // Cleared before any test, so a rejected report or an unknown type code can't keep the flag of
    // the previous report.
    m_is1000mS = false;

    ReplyVerdict verdict = checkFraming(r);
    if (verdict == ReplyVerdict::Intact && !checksumOk(r))
        verdict = ReplyVerdict::ChecksumError;
    if (verdict == ReplyVerdict::Intact)
        handleVerified(r);
    emit replyHandled(verdict, bytes);
    return verdict;
}

// Intact here means only that the length bytes allow the checksum test.
ReplyVerdict ReplyDispatcher::checkFraming(const ReplyFrame& r)
{
    if (r.lengthMatches())
        return ReplyVerdict::Intact;
    // The older formats are considered only when L and N disagree. A frame with L = 62 and N = 61
    // agrees with itself but exceeds the limit of 60, so it skips this block and is reported as a
    // mismatch.
    if (r.length() != r.dataCount() + 1) {
        if (r.hasOldMarker()) {
            handleOldFamily(r.oldFamily());
            return ReplyVerdict::OldIdentification;
        }
        if (r.startsLikeOldErrorAnswer()) {
            // Polling goes off first, so a receiver of identifyOldRequested already finds
            // polling() false when it sends its own report.
            m_state.setPolling(false);
            m_logs.clearTraffic();
            emit identifyOldRequested();
            return ReplyVerdict::OldErrorAnswer;
        }
    }
    m_logs.append(
        LogList::MemoLog,
        QString::fromUtf8("Die empfangene länge stimmt nicht mit der erwarteten überein."));
    return ReplyVerdict::LengthMismatch;
}

bool ReplyDispatcher::checksumOk(const ReplyFrame& r)
{
    // A CRC run over data plus its own checksum, low byte first, ends at 0. With N = 10 this
    // covers bytes 4..13, of which 12 and 13 are the checksum.
    if (CalcCrc16(r.checkedRange(), m_logs) == 0)
        return true;

    // Every computation refreshes the log window's CRC debug list, so it shows the last one.
    const auto expected = [&] { return CalcCrc16(r.checksummedRange(), m_logs); };
    m_logs.append(LogList::MemoLog, QStringLiteral("CRC Fehler."));
    m_logs.append(LogList::MemoLog, QStringLiteral("CRC Bereich.: "));
    m_logs.appendHexDump(LogList::MemoLog, r.checkedRange());
    m_logs.append(LogList::MemoLog, QStringLiteral(" Empfangen:"));
    m_logs.appendHexDump(LogList::MemoLog, r.checksumBytes());
    m_logs.append(LogList::MemoLog, QStringLiteral(" Soll: "));
    m_logs.appendHexDump(LogList::MemoLog, lowHigh(expected()));

    const QString message = m_texts.rs(u"rscrc1") + QLatin1Char('\r') + m_texts.rs(u"rscrc2") +
                            Hex4(expected()) + QLatin1Char('\r') + m_texts.rs(u"rscrc3") +
                            Hex4(r.receivedChecksum());
    emit transferFailed(message);
    return false;
}

void ReplyDispatcher::handleVerified(const ReplyFrame& r)
{
    // Tested before the device type, so an error answer ends here whatever byte 3 holds, and no
    // type is announced for it.
    if (r.code() == 'E') {
        m_logs.append(LogList::MemoLog, QStringLiteral("VKT meldet Fehler."));
        emit transferFailed(m_texts.rs(u"rsversionskonflikt"));
        return;
    }
    const int code = r.deviceType();
    // A loop-test echo carries no device type; returning here keeps code 0 from being reported as
    // one and from reaching the type comparison in DispatchConfigReply.
    if (code == 0) {
        m_logs.append(LogList::MemoLog, QStringLiteral("Looptest OK"));
        emit loopTestPassed();
        return;
    }

    // Announced before decoding: if a directly connected receiver changes the selected type,
    // DispatchConfigReply below already compares against the new one.
    emit deviceTypeReported(code);
    // A code the catalog doesn't know leaves the flag false, but the reply is still decoded.
    if (const DeviceType* type = DeviceCatalog::byCode(code))
        m_is1000mS = type->is1000mS;

    switch (r.code()) {
    case 'M':
        handleMeasuredValues(r);
        break;
    case 'C':
        handleChecksumReply(r);
        break;
    default:
        DispatchConfigReply(r.bytes().toByteArray());
        break;
    }
}

void ReplyDispatcher::handleMeasuredValues(const ReplyFrame& r)
{
    const MeasuredReading m = ReadMeasuredValues(r);
    m_logs.append(LogList::MemoLog, QStringLiteral("MESSDATEN:"));
    // The 1000 mS types show ZK 1 without logging it; the unassigned code shows nothing.
    if (!m.is1000mS && !m.cellConstant.suffix.isEmpty())
        m_logs.append(LogList::MemoLog, m_texts.rs(u"rszk") + m.cellConstant.suffix);
    m_logs.append(LogList::MemoLog, QStringLiteral("Ohm: ") + QString::number(m.raw.resistanceRaw));
    m_logs.append(LogList::MemoLog, QStringLiteral("Temp: ") + formatGeneral(m.temperatureC));
    m_logs.append(LogList::MemoLog,
                  QStringLiteral("LF UK: ") + QString::number(m.raw.uncompensatedRaw));
    m_logs.append(LogList::MemoLog,
                  QStringLiteral("LF Komp.: ") + QString::number(m.raw.compensatedRaw));
    // The counter is padded to eight upper-case hex digits, so 0x1AF appears as 000001AF. toUpper
    // applies to the digits only, not to the label.
    m_logs.append(
        LogList::IntroMemoLog,
        QStringLiteral("Raw: ") +
            QStringLiteral("%1").arg(m.raw.receiveCounter, 8, 16, QLatin1Char('0')).toUpper());
    emit measuredValuesReceived(m);
}

void ReplyDispatcher::handleChecksumReply(const ReplyFrame& r)
{
    static const char* const kLines[] = {
        "Flash CRC aktuell: ", "Flash CRC beim start: ",  "Flash CRC nach Prog: ",
        "Konfig CRC soll: ",   "Konfig CRC beim start: ", "Konfig CRC aktuel: ",
    };
    static_assert(std::size(kLines) == std::tuple_size_v<decltype(DeviceChecksums::words)>);
    DeviceChecksums checksums;
    int pos = 10;
    for (std::size_t i = 0; i < checksums.words.size(); ++i) {
        const std::uint16_t word = r.word(pos);
        m_logs.append(LogList::MemoLog, QString::fromLatin1(kLines[i]) + Hex4(word));
        checksums.words[i] = word;
        pos += 2;
    }
    // A successful checksum query completes its supervised transfer.
    const bool supervised = !std::exchange(m_unsupervisedChecksums, false);
    emit checksumsReceived(checksums);
    if (supervised)
        emit transferDone();
}

void ReplyDispatcher::DispatchConfigReply(const QByteArray& report)
{
    // Padded again because this method is public and may be given a buffer of another length.
    const QByteArray bytes = ReplyFrame::padded(report);
    const ReplyFrame r(bytes);
    // The comparison comes before the clearing of Memo1 and before the OK test, so a reply from
    // another type neither wipes that list nor completes a transfer.
    if (r.deviceType() != m_state.selectedDeviceType()) {
        emit wrongHardware();
        return;
    }
    m_logs.clear(LogList::Memo1);
    if (r.code() == 'O' && r.byte(ReplyFrame::kCodeByte + 1) == 'K') {
        emit transferDone();
        return;
    }
    emit configReply(bytes);
}

// Reached from checkFraming with the family code from byte 4. The notice is signalled before the
// two log lines are written.
void ReplyDispatcher::handleOldFamily(int code)
{
    const QString name = OldHardware::familyName(code);
    const QString address = m_oldHardware.downloadAddress(code);
    emit oldHardwareIdentified(OldHardware::noticeText(code, m_texts), address);
    m_logs.append(LogList::MemoLog, OldHardware::logLineFamily(name));
    m_logs.append(LogList::MemoLog, OldHardware::logLineDownload(address));
}
