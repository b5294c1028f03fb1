#pragma once

#include <QRect>
#include <QString>

class QByteArray;
class QLabel;
class QWidget;
class Texts;
class UserMessages;

/// The window texts of one window class, keyed "<class>.<control>.<property>" in lower case
/// ("tlogform.button1.caption"; the window's own caption is "tlogform.caption").
class WindowTexts
{
  public:
    WindowTexts(const Texts& texts, const QString& windowClass);

    /// The window's caption.
    QString caption(const QString& german) const;
    /// A control's caption.
    QString caption(const QString& control, const QString& german) const;

  private:
    const Texts& m_texts;
    QString m_prefix;
};

/// A text a window shows besides its controls' captions, with its catalogue key ("<window>.
/// <key>") and German text, declared once so that all of a window's can be asked at once.
struct WindowPhrase
{
    const char* key;
    const char* german;
};

/// A label that shows text from outside the program (data files, the transmitter, what the
/// technician typed) as plain text, never as markup.
QLabel* PlainLabel(QWidget* parent, const char* objectName, bool wordWrap = false);

/// Moves a top-level window to the centre of the available area of its screen, made no larger
/// than that area first.
void centreOnScreen(QWidget& window);

/// Escape and Ctrl+W close the window (an action "ActionClose" on it).
void addCloseShortcuts(QWidget& window);

/// Asks for a file name with `filter`, suggesting `suggested` (a file name, in the folder last
/// used), and writes `bytes` to it as a whole; a failure is shown.
void saveThroughDialog(UserMessages& messages, const QString& filter, const QByteArray& bytes,
                       const QString& suggested = QString());
/// Makes a top-level window, frame included, no larger than `available` and moves it inside.
void fitInto(QWidget& window, const QRect& available);
/// fitInto the available area of the window's screen.
void fitOnScreen(QWidget& window);
/// Fits the window into its screen again once the window manager has framed it.
void refitWhenFramed(QWidget& window);
/// Centres a top-level window on its screen the first time it is shown, and keeps it inside
/// the screen (no larger than it) every later time.
void placeWhenShown(QWidget& window);

/// A visible window of the program that stays above every window of the desktop (the
/// progress dialog), other than `except`; nullptr when there is none.
QWidget* visibleStayOnTopWindow(const QWidget* except = nullptr);

/// Shows, raises and activates a window. While another of the program's windows stays on top
/// of the desktop, this one stays on top too, so it opens in front of it and not behind.
void showInFront(QWidget& window);
