#include "gui/widgets/window_support.h"

#include "base/texts.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

WindowTexts::WindowTexts(const Texts& texts, const QString& windowClass)
    : m_texts(texts), m_prefix(windowClass.toLower())
{
}

QString WindowTexts::caption(const QString& german) const
{
    return m_texts.window(m_prefix + QStringLiteral(".caption"), german);
}

QString WindowTexts::caption(const QString& control, const QString& german) const
{
    return m_texts.window(
        m_prefix + QLatin1Char('.') + control.toLower() + QStringLiteral(".caption"), german);
}

namespace {

QScreen* screenOf(const QWidget& window)
{
    return window.screen() ? window.screen() : QGuiApplication::primaryScreen();
}

/// The frame around the client area; before the window manager framed the window, room for a
/// title bar and borders is kept all the same.
QSize frameMargins(const QWidget& window)
{
    const QSize margins = window.frameGeometry().size() - window.size();
    return margins.isEmpty() ? QSize(8, 32) : margins;
}

} // namespace

void fitInto(QWidget& window, const QRect& available)
{
    const QSize margins = frameMargins(window);
    const QSize room = (available.size() - margins).expandedTo(QSize(1, 1));
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room));
    QRect frame(window.frameGeometry().topLeft(), window.size() + margins);
    frame.moveLeft(std::clamp(frame.left(), available.left(),
                              std::max(available.left(), available.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), available.top(),
                             std::max(available.top(), available.bottom() - frame.height() + 1)));
    window.move(frame.topLeft());
}

void fitOnScreen(QWidget& window)
{
    if (QScreen* screen = screenOf(window))
        fitInto(window, screen->availableGeometry());
}

void centreOnScreen(QWidget& window)
{
    QScreen* screen = screenOf(window);
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    fitInto(window, available);
    QRect frame(window.frameGeometry().topLeft(), window.size() + frameMargins(window));
    frame.moveCenter(available.center());
    window.move(frame.topLeft());
    fitInto(window, available);
}

namespace {

class ShowPlacer : public QObject
{
  public:
    explicit ShowPlacer(QWidget& window) : QObject(&window), m_window(window)
    {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            if (m_placed) {
                fitOnScreen(m_window);
            } else {
                m_placed = true;
                centreOnScreen(m_window);
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget& m_window;
    bool m_placed = false;
};

} // namespace

void placeWhenShown(QWidget& window)
{
    new ShowPlacer(window);
}

QWidget* visibleStayOnTopWindow(const QWidget* except)
{
    const QList<QWidget*> windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window != except && window->isVisible() &&
            window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return window;
    }
    return nullptr;
}

void showInFront(QWidget& window)
{
    const bool onTop = visibleStayOnTopWindow(&window) != nullptr;
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window.show();
    window.raise();
    window.activateWindow();
}

namespace {

class NewestLineFollower : public QObject
{
  public:
    explicit NewestLineFollower(QPlainTextEdit& list) : QObject(&list), m_list(list)
    {
        QScrollBar* bar = list.verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
            // Only the technician's scrolling decides; a hidden list has no real range yet.
            if (!m_moving && m_list.isVisible())
                m_follow = value >= bar->maximum();
        });
        connect(bar, &QScrollBar::rangeChanged, this, [this](int, int) { keepAtEnd(); });
        list.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            keepAtEnd();
        return QObject::eventFilter(watched, event);
    }

  private:
    void keepAtEnd()
    {
        if (!m_follow)
            return;
        QScrollBar* bar = m_list.verticalScrollBar();
        m_moving = true;
        bar->setValue(bar->maximum());
        m_moving = false;
    }

    QPlainTextEdit& m_list;
    bool m_follow = true;
    bool m_moving = false;
};

} // namespace

void followNewestLines(QPlainTextEdit& list)
{
    new NewestLineFollower(list);
}
