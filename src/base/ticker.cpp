/*
 * Puts tickers on QTimer: the shared source hands out objects that each own one timer, pass start
 * and stop to it and forward its timeout.
 */
#include "base/ticker.h"

#include <QTimer>

namespace {

class TimerTicker : public Ticker
{
  public:
    TimerTicker(const QString& name, int intervalMs, bool singleShot, QObject* parent)
        : Ticker(parent)
    {
        // The name goes on the timer, not on the ticker around it.
        m_timer.setObjectName(name);
        m_timer.setInterval(intervalMs);
        m_timer.setSingleShot(singleShot);
        connect(&m_timer, &QTimer::timeout, this, &Ticker::timeout);
    }

    void start() override { m_timer.start(); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    void setInterval(int ms) override { m_timer.setInterval(ms); }

  private:
    QTimer m_timer{this};
};

class QtTickSource : public TickSource
{
  public:
    Ticker* create(const QString& name, int intervalMs, bool singleShot, QObject* parent) override
    {
        return new TimerTicker(name, intervalMs, singleShot, parent);
    }
};

} // namespace

TickSource& TickSource::qtTimers()
{
    // Built on first use and stateless, so one instance serves every caller.
    static QtTickSource source;
    return source;
}
