#pragma once

#include "base/user_messages.h"

#include <QObject>

#include <functional>

/// The user messages of everything the Workbench wires. A message raised while the link hands
/// over a received report is shown once that handling has returned: a modal box inside it
/// would hold the reader until it is answered. Questions and dialogs go through at once, since
/// what they answer is needed to go on.
class ReportSafeMessages : public UserMessages
{
  public:
    /// `inHandOff` tells whether a hand-off is being handled now; `context` ends the messages
    /// still waiting when it is destroyed.
    ReportSafeMessages(UserMessages& target, std::function<bool()> inHandOff, QObject& context);

    void showMessage(const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    QString chooseOpenFile(const QString& filter) override;
    QString chooseSaveFile(const QString& filter) override;
    std::optional<int> chooseColor() override;
    bool openUrl(const QString& url) override;
    UnsavedChoice askSaveDiscardCancel(const QString& title, const QString& text) override;
    std::optional<AuditReason> askReason(const ReasonQuestion& question) override;

  private:
    UserMessages& m_target;
    std::function<bool()> m_inHandOff;
    QObject& m_context;
};
