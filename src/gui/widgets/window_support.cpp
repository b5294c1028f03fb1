#include "gui/widgets/window_support.h"

#include "base/texts.h"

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
