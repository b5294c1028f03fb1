/*
 * Places top-level windows on the screen and gives them shared behaviour such as closing keys and
 * saving through a file dialog. fitInto does the geometry; fitOnScreen and centreOnScreen give it
 * the screen's available area. placeWhenShown hangs an event filter on a window that centres it on
 * the first show, fits it on later ones and each time starts refitWhenFramed, whose timers correct
 * the place once the real frame is known.
 */
#include "gui/widgets/window_support.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "editor/recent_files.h"
#include "gui/widgets/plain_text.h"

#include <QAction>
#include <QPointer>
#include <QSaveFile>
#include <QTimer>

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>

#include <algorithm>

// Keeps a reference to `texts`, which must outlive this object.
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
    // QSize::isEmpty is true when either side is 0 or less, so a frame with a title bar but no
    // side borders, such as 0 x 30, gets the assumed 8 x 32 too.
    const QSize margins = window.frameGeometry().size() - window.size();
    return margins.isEmpty() ? QSize(8, 32) : margins;
}

} // namespace

void fitInto(QWidget& window, const QRect& available)
{
    const QSize margins = frameMargins(window);
    // At least 1 x 1, so an area smaller than the frame gives no negative size.
    const QSize room = (available.size() - margins).expandedTo(QSize(1, 1));
    if (window.width() > room.width() || window.height() > room.height())
        window.resize(window.size().boundedTo(room));
    QRect frame(window.frameGeometry().topLeft(), window.size() + margins);
    // With an area from 0 to 1919 and a frame 800 wide, left may go up to 1919 - 800 + 1 = 1120.
    // The max keeps the upper bound from falling below the lower one, which std::clamp forbids; a
    // frame too wide then sits at the left edge.
    frame.moveLeft(std::clamp(frame.left(), available.left(),
                              std::max(available.left(), available.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), available.top(),
                             std::max(available.top(), available.bottom() - frame.height() + 1)));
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

void saveThroughDialog(UserMessages& messages, const QString& filter, const QByteArray& bytes,
                       const QString& suggested)
{
    if (!suggested.isEmpty())
        messages.setFileDialogStart(SuggestedSavePath(suggested));
    const QString path = messages.chooseSaveFile(filter);
    if (path.isEmpty())
        return;
    QSaveFile file(path);
    // The order counts: QSaveFile writes to a temporary file and only commit puts it in place of
    // the target, so a short write leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        messages.showMessage(file.errorString());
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
    // A window whose minimum size exceeds the area would be centred with its top left corner
    // outside; fitting again pulls that corner back in.
    fitInto(window, available);
}

void refitWhenFramed(QWidget& window)
{
    // Before the window manager has framed a new window its frame is a guess; once the frame
    // is known (a moment after showing), the window is fitted again so its title bar is on
    // the screen too.
    const QPointer<QWidget> guarded(&window);
    // Three tries, as the moment of framing is not known; with the window as context object,
    // pending timers are dropped when it is destroyed.
    for (const int ms : {0, 150, 600})
        QTimer::singleShot(ms, &window, [guarded] {
            if (!guarded || !guarded->isVisible() || guarded->isMaximized() ||
                guarded->isFullScreen())
                return;
            // Only a window that does stick out is touched; the others keep their place.
            if (QScreen* screen = screenOf(*guarded);
                screen && !screen->availableGeometry().contains(guarded->frameGeometry()))
                fitInto(*guarded, screen->availableGeometry());
        });
}

namespace {

// Child of the window it watches, so it is deleted with it.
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
        // Spontaneous shows come from the window system, for instance on restoring a minimised
        // window, and leave the window where it was.
        if (watched == &m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            if (m_placed) {
                fitOnScreen(m_window);
            } else {
                m_placed = true;
                centreOnScreen(m_window);
            }
            refitWhenFramed(m_window);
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
    // Changing the flag hides a visible window, so it is changed only when it differs, and before
    // show().
    if (window.windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        window.setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    window.show();
    window.raise();
    window.activateWindow();
}

QLabel* PlainLabel(QWidget* parent, const char* objectName, bool wordWrap)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    MakePlainText(*label);
    label->setWordWrap(wordWrap);
    return label;
}
