#include "gui/widgets/live_value_label.h"

#include <QEvent>

#include <algorithm>

LiveValueLabel::LiveValueLabel(const QString& widest, QWidget* parent)
    : QLabel(parent), m_widest(widest)
{
    setTextFormat(Qt::PlainText);
    // Filled with the window colour it stands on, so a new value repaints this label and not
    // the panel and window beneath it.
    setAutoFillBackground(true);
    fitRoom();
}

void LiveValueLabel::showValue(const QString& text)
{
    setText(text);
    // Digits are equally wide in the fonts used here, so a text no longer than one already
    // measured fits its room.
    if (text.size() > m_measuredLength)
        fitRoom();
}

void LiveValueLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRoom();
}

void LiveValueLabel::fitRoom()
{
    // Measured without the fixed size, which the hints include.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    const QString shown = text();
    QLabel::setText(m_widest);
    const int height = sizeHint().height();
    QLabel::setText(shown);
    const QSize hint = sizeHint();
    setFixedSize(std::max(fontMetrics().horizontalAdvance(m_widest), hint.width()),
                 std::max(height, hint.height()));
    m_measuredLength = std::max(m_widest.size(), shown.size());
}
