#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace dialogtest {

/// What a modal dialog looked like when it came up, before the answer was given.
struct SeenDialog
{
    bool seen = false;
    QString className;
    bool staysOnTop = false;
    bool active = false;
    bool focusInside = false;
    QWidget* parent = nullptr;
    QWindow* transientParent = nullptr;
};

/// Waits (by a timer, inside the dialog's own event loop) for the next application-modal
/// dialog, notes how it is shown and answers it with `answer`.
class DialogAnswerer
{
  public:
    explicit DialogAnswerer(std::function<void(QDialog&)> answer) : m_answer(std::move(answer))
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    const SeenDialog& seen() const { return m_seen; }

  private:
    void poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        // Activation may follow the show by a few events; give it a bounded moment.
        if (QApplication::activeWindow() != dialog && ++m_waitedForActivation < 50)
            return;
        m_timer.stop();
        m_seen.seen = true;
        m_seen.className = QString::fromLatin1(dialog->metaObject()->className());
        m_seen.staysOnTop = dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        m_seen.active = QApplication::activeWindow() == dialog;
        QWidget* focus = QApplication::focusWidget();
        m_seen.focusInside = focus && (focus == dialog || dialog->isAncestorOf(focus));
        m_seen.parent = dialog->parentWidget();
        m_seen.transientParent =
            dialog->windowHandle() ? dialog->windowHandle()->transientParent() : nullptr;
        m_answer(*dialog);
    }

    std::function<void(QDialog&)> m_answer;
    QTimer m_timer;
    SeenDialog m_seen;
    int m_waitedForActivation = 0;
};

} // namespace dialogtest
