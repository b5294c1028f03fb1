#pragma once

#include <QLabel>

/// A label for a value that changes with every reading. Its size is fixed to the room of the
/// widest value it shows, so a new value repaints the label alone: with a size that may change,
/// every new text lays the whole window out again and measures each of its labels.
class LiveValueLabel : public QLabel
{
    Q_OBJECT
  public:
    /// `widest` is the widest text a reading puts here (measured in the label's font).
    explicit LiveValueLabel(const QString& widest, QWidget* parent = nullptr);

    /// Shows `text`; a text longer than any measured so far gets its room measured first.
    void showValue(const QString& text);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    void fitRoom();

    QString m_widest;
    qsizetype m_measuredLength = 0;
};
