/*
 * Commands and the loop test pass the mayWrite guard, get an unsealed frame and go through
 * sendSealed, which logs, seals and remembers it. Resends and the old identification request join
 * only at write, which puts each report on the port and announces it.
 */
#include "link/command_sender.h"

#include "base/crc.h"
#include "base/logs.h"
#include "link/command_frame.h"
#include "link/report_port.h"
#include "model/app_state.h"

CommandSender::CommandSender(ReportPort& port, AppState& state, Logs& logs, QObject* parent)
    : QObject(parent), m_port(port), m_state(state), m_logs(logs), m_lastFrame(kFrameSize, '\0')
{
}

bool CommandSender::mayWrite() const
{
    return m_port.IsConnected() && !m_state.transferPause();
}

bool CommandSender::SendCommand(QByteArrayView payload)
{
    if (!mayWrite())
        return false;
    QByteArray frame = UnsealedCommandFrame(m_state.selectedDeviceType(), payload);
    if (frame.isEmpty())
        return false;
    return sendSealed(std::move(frame));
}

bool CommandSender::SendLoopTest()
{
    if (!mayWrite())
        return false;
    return sendSealed(UnsealedLoopTestFrame());
}

bool CommandSender::sendSealed(QByteArray frame)
{
    // The CRC is computed here and not by BuildCommandFrame, so that the calculation gets the
    // logs.
    const std::uint16_t crc = CalcCrc16(FrameChecksumRange(frame), m_logs);
    m_logs.append(LogList::MemoCRC_Last, QStringLiteral("CRC Send: ") + Hex4(crc));
    SealFrame(frame, crc);
    // The dump shows the frame followed by one zero byte: nine lines, as the log always had.
    m_logs.appendHexDump(LogList::MemoSend, frame + QByteArray(1, '\0'));
    // Stored before the write, so a frame whose write failed can still be resent.
    m_lastFrame = frame;
    return write(QByteArray(1, '\0') + frame);
}

bool CommandSender::ResendLastFrame()
{
    if (!m_port.IsConnected())
        return false;
    // Before any frame was sent this writes 64 zero bytes.
    return write(QByteArray(1, '\0') + m_lastFrame);
}

bool CommandSender::SendIdentifyOld()
{
    return write(IdentifyOldReport());
}

bool CommandSender::write(const QByteArray& report)
{
    const bool written = m_port.WriteReport(report) >= 0;
    // Emitted after a failed write too; receivers can't take it as proof of delivery.
    emit frameSent(report.sliced(1));
    return written;
}
