#include "live/start_poller.h"

#include "base/ticker.h"
#include "link/command_sender.h"
#include "live/readings_presenter.h"
#include "model/app_state.h"

StartPoller::StartPoller(AppState& state, CommandSender& sender, ReadingsPresenter& presenter,
                         TickSource& ticks, QObject* parent)
    : QObject(parent), m_state(state), m_sender(sender),
      m_startTimer(ticks.create(QStringLiteral("StartTimer"), kStartTimerMs, true, this)),
      m_pollTimer(ticks.create(QStringLiteral("TimerAutoget"), kPollMs, false, this))
{
    connect(m_startTimer, &Ticker::timeout, this, &StartPoller::StartTimerTimer);
    connect(m_pollTimer, &Ticker::timeout, this, &StartPoller::TimerAutogetTimer);
    // Once the reported type was taken, unlocking early is no longer needed.
    connect(&presenter, &ReadingsPresenter::startTimerStopped, m_startTimer, &Ticker::stop);
    connect(&state, &AppState::pollingChanged, m_pollTimer, [this](bool on) {
        if (on)
            m_pollTimer->start();
        else
            m_pollTimer->stop();
    });
}

void StartPoller::setPollInterval(int ms)
{
    m_pollTimer->setInterval(ms);
}

void StartPoller::startUnlockCount()
{
    m_startTimer->start();
}

bool StartPoller::unlockCounting() const
{
    return m_startTimer->isActive();
}

bool StartPoller::pollRunning() const
{
    return m_pollTimer->isActive();
}

void StartPoller::StartTimerTimer()
{
    m_startTimer->stop();
    if (!m_unlockAllowed || m_unlockAllowed())
        m_state.setSelectionEnabled(true);
}

void StartPoller::TimerAutogetTimer()
{
    m_sender.SendCommand("M");
    emit polled();
}
