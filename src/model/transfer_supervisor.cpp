/*
 * Runs one transfer's time-out as a small state machine that views follow by signal. StartTransfer
 * resets the state and sets the pause; the transfer then ends in success, failure or time-out.
 * Failure and time-out stop the ticks but keep the pause until the dialog closes. Every close path
 * goes through FormClose.
 */
#include "model/transfer_supervisor.h"

#include "base/texts.h"
#include "model/app_state.h"

TransferSupervisor::TransferSupervisor(AppState& state, const Texts& texts, QObject* parent)
    : QObject(parent), m_state(state), m_texts(texts)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TransferSupervisor::Timer1Timer);
}

void TransferSupervisor::StartTransfer(const QString& caption)
{
    m_state.setTransferPause(true);
    m_tickCount = 0;
    m_position = 0;
    m_timer.start();
    m_label = caption;
    m_log.clear();
    m_logVisible = false;
    m_resendEnabled = false;
    m_shown = true;
    emit started(caption);
    emit changed();
}

void TransferSupervisor::TransferDone()
{
    m_timer.stop();
    m_resendEnabled = false;
    // Closing lifts the pause even when the dialog was not shown.
    FormClose();
    emit done();
}

void TransferSupervisor::TransferFailed(const QString& message)
{
    m_timer.stop();
    m_resendEnabled = true;
    if (!message.isEmpty()) {
        m_logVisible = true;
        m_log << message;
    }
    emit changed();
    emit failed(message);
}

void TransferSupervisor::Timer1Timer()
{
    // Ticks 1 to 30 move the bar; the 31st call finds the count at 30 and times out, about 3.1 s
    // after the start.
    if (m_tickCount < kMaxTicks) {
        ++m_tickCount;
        m_position = m_tickCount;
        emit changed();
        return;
    }
    m_label = m_texts.rs(u"rstimeout");
    m_timer.stop();
    m_resendEnabled = true;
    emit changed();
    emit timedOut();
}

void TransferSupervisor::ResendButtonClick()
{
    if (!m_resendEnabled)
        return;
    emit resendRequested();
}

void TransferSupervisor::Button1Click()
{
    m_state.setTransferPause(false);
    m_resendEnabled = false;
    FormClose();
}

void TransferSupervisor::FormClose()
{
    // A closed dialog does not go on counting towards a time-out nobody sees.
    m_timer.stop();
    m_state.setTransferPause(false);
    // Remembered before the flag is cleared, so a second close emits changed but not closed again.
    const bool wasShown = m_shown;
    m_shown = false;
    emit changed();
    if (wasShown)
        emit closed();
}
