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

void centreOnScreen(QWidget& window)
{
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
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
