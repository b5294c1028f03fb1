#pragma once

#include <QString>

class QByteArray;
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

/// Moves a top-level window to the centre of the available area of its screen.
void centreOnScreen(QWidget& window);

/// Escape and Ctrl+W close the window (an action "ActionClose" on it).
void addCloseShortcuts(QWidget& window);

/// Asks for a file name with `filter` and writes `bytes` to it as a whole; a failure is shown.
void saveThroughDialog(UserMessages& messages, const QString& filter, const QByteArray& bytes);
