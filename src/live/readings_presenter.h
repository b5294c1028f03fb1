#pragma once

#include "base/time_of_day_text.h"

#include <QObject>
#include <QTime>

#include <functional>

class AppState;
class Readings;
class ReplyDispatcher;
class Texts;
struct MeasuredReading;

/// Turns what the dispatcher reports into what the windows show: the automatic selection of
/// the reported type in the start window's device list, and the texts of the live labels with
/// the latest values and chart points.
class ReadingsPresenter : public QObject
{
    Q_OBJECT
  public:
    /// Connects itself to `dispatcher`; create it before anything else listens there, so the
    /// readings are in place for every later receiver.
    ReadingsPresenter(ReplyDispatcher& dispatcher, Readings& readings, AppState& state,
                      const Texts& texts, QObject* parent = nullptr);

    /// Source of the time shown in "Last Recv. OK: "; the current time by default.
    void setClock(std::function<QTime()> clock);
    /// Source of each sample's wall-clock time in ms since the epoch; the system clock by
    /// default.
    void setWallClock(std::function<qint64()> clock);

  signals:
    /// Automatic selection happened: stop the start window's StartTimer.
    void startTimerStopped();
    /// Whether the reported type equals the selected one (GroupBox1 colour, read/write buttons).
    void matchMarked(bool matches);
    /// DrawPositionMarkers of the configuration window (reads the latest readings).
    void drawPositionMarkers();

  private:
    void showDeviceType(int code);
    void selectReportedType(int code);
    void showMeasuredValues(const MeasuredReading& m);

    Readings& m_readings;
    AppState& m_state;
    const Texts& m_texts;
    TimeOfDayText m_timeText;
    std::function<QTime()> m_clock;
    std::function<qint64()> m_wallClock;
};
