/*
 * Gives tests a clock that stands still until advance() moves it. Each started ticker holds an
 * absolute due time on that clock, and advance() keeps taking the earliest one due, moves the
 * clock there and emits its timeout. Handlers run inside advance(), so tickers they start, stop or
 * delete are taken into account by the next search. Tickers refer back to their ManualTicks, which
 * must outlive any ticker that is still to be started.
 */
#pragma once

#include "base/ticker.h"

#include <QList>
#include <QPointer>

#include <algorithm>

namespace testsupport {

/// Tickers on a clock the test advances: advance(ms) fires every tick that falls due, in time
/// order, without waiting.
class ManualTicks : public TickSource
{
  public:
    Ticker* create(const QString& name, int intervalMs, bool singleShot, QObject* parent) override
    {
        auto* ticker = new ManualTicker(*this, intervalMs, singleShot, parent);
        ticker->setObjectName(name);
        m_tickers.append(ticker);
        return ticker;
    }

    void advance(int ms)
    {
        const qint64 end = m_now + ms;
        while (ManualTicker* next = nextDue(end)) {
            // The clock moves before the handler runs, so a 50 ms ticker started by a tick at 100
            // falls due at 150, within the same advance(200) from 0.
            m_now = next->m_due;
            // The ticker's state is settled before timeout() so that the handler can restart, stop
            // or delete it; nothing touches next afterwards.
            if (next->m_singleShot)
                next->m_active = false;
            else
                next->m_due += next->m_interval;
            emit next->timeout();
        }
        m_now = end;
    }

  private:
    class ManualTicker : public Ticker
    {
      public:
        // An interval below 1 becomes 1, since a repeating ticker with interval 0 would stay due
        // and advance() would never end.
        ManualTicker(ManualTicks& clock, int intervalMs, bool singleShot, QObject* parent)
            : Ticker(parent), m_clock(clock), m_interval(std::max(1, intervalMs)),
              m_singleShot(singleShot)
        {
        }
        void start() override
        {
            m_active = true;
            m_due = m_clock.m_now + m_interval;
        }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }
        // A due time already set stays; the new interval counts from the next start or repeat.
        void setInterval(int ms) override { m_interval = std::max(1, ms); }

        ManualTicks& m_clock;
        int m_interval;
        bool m_singleShot;
        bool m_active = false;
        qint64 m_due = 0;
    };

    ManualTicker* nextDue(qint64 end) const
    {
        ManualTicker* next = nullptr;
        // Deleted tickers leave null pointers, which are skipped. With equal due times the one
        // created first wins.
        for (const QPointer<ManualTicker>& ticker : m_tickers) {
            if (ticker && ticker->m_active && ticker->m_due <= end &&
                (!next || ticker->m_due < next->m_due))
                next = ticker;
        }
        return next;
    }

    qint64 m_now = 0;
    QList<QPointer<ManualTicker>> m_tickers;
};

} // namespace testsupport
