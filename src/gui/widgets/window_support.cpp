#include "gui/widgets/window_support.h"

#include "base/texts.h"
#include "base/user_messages.h"

#include <QAction>
#include <QSaveFile>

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

void addCloseShortcuts(QWidget& window)
{
    auto* close = new QAction(&window);
    close->setObjectName(QStringLiteral("ActionClose"));
    close->setShortcuts({QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)});
    window.addAction(close);
    QObject::connect(close, &QAction::triggered, &window, &QWidget::close);
}

void saveThroughDialog(UserMessages& messages, const QString& filter, const QByteArray& bytes)
{
    const QString path = messages.chooseSaveFile(filter);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        messages.showMessage(file.errorString());
}
