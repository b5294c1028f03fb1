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
    m_frame.setParent(this);
    m_frame.setObjectName(QStringLiteral("liveValueFrame"));
    m_frame.setSingleShot(true);
    m_frame.setInterval(kFrameMs);
    connect(&m_frame, &QTimer::timeout, this, &LiveValueLabel::frameEnded);
}

void LiveValueLabel::showValue(const QString& text)
{
    if (text == this->text())
        return;
    if (m_frame.isActive() && !m_paintPending) {
        // Within a frame that has painted a value: the new text waits for the frame's end.
        // Blocking the label's updates keeps setText from asking for a paint.
        m_paintPending = true;
        setUpdatesEnabled(false);
    } else if (!m_frame.isActive()) {
        m_frame.start();
    }
    setText(text);
    // Digits are equally wide in the fonts used here, so a text no longer than one already
    // measured fits its room.
    if (text.size() > m_measuredLength)
        fitRoom();
}

void LiveValueLabel::frameEnded()
{
    if (!m_paintPending)
        return;
    m_paintPending = false;
    // Enabling updates again paints the newest text; the next frame starts with it.
    setUpdatesEnabled(true);
    m_frame.start();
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
