#pragma once

#include <QObject>
#include <QString>

/// A timer whose ticks a core object counts. The program's tickers are QTimers; tests make
/// their own and advance them by hand instead of waiting.
class Ticker : public QObject
{
    Q_OBJECT
  public:
    using QObject::QObject;

    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    virtual void setInterval(int ms) = 0;

  signals:
    void timeout();
};

/// Makes the tickers of an object that counts time.
class TickSource
{
  public:
    virtual ~TickSource() = default;
    /// A stopped ticker firing every `intervalMs` (once, when `singleShot`), owned by `parent`.
    /// `name` is the timer's object name, so a window's timer can still be found by it.
    virtual Ticker* create(const QString& name, int intervalMs, bool singleShot,
                           QObject* parent) = 0;

    /// Tickers on QTimer.
    static TickSource& qtTimers();
};
