#pragma once

#include <QLabel>
#include <QTimer>

/// A label for a value that changes with every reading. Its size is fixed to the room of the
/// widest value it shows, so a new value repaints the label alone: with a size that may change,
/// every new text lays the whole window out again and measures each of its labels.
///
/// Values that come faster than the screen shows them are painted once per frame: the first
/// value after a quiet spell is painted at once, later ones within a frame wait for its end
/// and the newest of them is painted then. The text is always the newest value.
class LiveValueLabel : public QLabel
{
    Q_OBJECT
  public:
    /// How long one screen frame lasts (about 60 frames a second).
    static constexpr int kFrameMs = 16;

    /// `widest` is the widest text a reading puts here (measured in the label's font).
    explicit LiveValueLabel(const QString& widest, QWidget* parent = nullptr);

    /// Shows `text`; a text longer than any measured so far gets its room measured first.
    void showValue(const QString& text);

    /// Whether a frame begun by a painted value is still running (values wait for its end).
    bool inFrame() const { return m_frame.isActive(); }

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void fitRoom();
    void frameEnded();

    QString m_widest;
    qsizetype m_measuredLength = 0;
    QTimer m_frame;
    bool m_paintPending = false;
};
