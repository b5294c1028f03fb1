#include "gui/widgets/window_support.h"

#include "base/texts.h"

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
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
