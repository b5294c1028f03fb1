#pragma once

#include "base/user_messages.h"

class QDialog;
class Texts;
class QWidget;

/// UserMessages answered with Qt's standard dialogs.
class QtUserMessages : public UserMessages
{
  public:
    /// `parent` returns the window the dialogs belong to (may return nullptr).
    explicit QtUserMessages(QWidget* (*parent)() = nullptr) : m_parent(parent) {}

    void showMessage(const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    QString chooseOpenFile(const QString& filter) override;
    QString chooseSaveFile(const QString& filter) override;
    std::optional<int> chooseColor() override;
    bool openUrl(const QString& url) override;
    UnsavedChoice askSaveDiscardCancel(const QString& title, const QString& text) override;
    /// The reason dialog (ReasonDialog).
    std::optional<AuditReason> askReason(const ReasonQuestion& question) override;

    /// The texts the message boxes take their title from (the program's name in the current
    /// language); without, "Konfigurationssoftware".
    void setTexts(const Texts* texts);
    /// The title of a message box.
    QString title() const;

    /// "Description|*.ext" as Qt's "Description (*.ext)".
    static QString qtFilter(const QString& filter);

    /// Shows a dialog of these messages above every window of the program, focused, and
    /// waits for its answer.
    static int run(QDialog& dialog);

  private:
    QWidget* parentWidget() const;

    QWidget* (*m_parent)();
    const Texts* m_texts = nullptr;
};

/// Gives the colour dialog the program's custom colours (ColorA.. of the window definition).
void SetCustomColours();
