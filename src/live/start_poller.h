#pragma once

#include <QObject>

#include <functional>

class AppState;
class CommandSender;
class ReadingsPresenter;
class Ticker;
class TickSource;

/// The start window's two timers without the window: StartTimer unlocks the device selection
/// 2 s after start (unless the automatic selection stopped it first), and TimerAutoget asks
/// for the measured values every second while polling is on. The start window and the
/// command-line monitor both poll through it.
class StartPoller : public QObject
{
    Q_OBJECT
  public:
    static constexpr int kStartTimerMs = 2000;
    static constexpr int kPollMs = 1000;

    /// The tickers come from `ticks` (QTimers in the program, named "StartTimer" and
    /// "TimerAutoget"). The poll runs while `state` says polling, from its next change on.
    StartPoller(AppState& state, CommandSender& sender, ReadingsPresenter& presenter,
                TickSource& ticks, QObject* parent = nullptr);

    /// Decides at the unlock whether the selection may be enabled (the start window: not while
    /// the configuration window is shown); without one it always may.
    void setUnlockAllowed(std::function<bool()> allowed) { m_unlockAllowed = std::move(allowed); }
    /// The poll period; kPollMs unless the command line asks for another.
    void setPollInterval(int ms);

    /// Starts the count to the unlock.
    void startUnlockCount();
    bool unlockCounting() const;
    bool pollRunning() const;

    /// StartTimer fired: the count ends and the selection unlocks.
    void StartTimerTimer();
    /// One poll: ReadMeasurement.
    void TimerAutogetTimer();

  signals:
    /// A poll was sent (by the tick or by TimerAutogetTimer).
    void polled();

  private:
    AppState& m_state;
    CommandSender& m_sender;
    Ticker* m_startTimer;
    Ticker* m_pollTimer;
    std::function<bool()> m_unlockAllowed;
};
