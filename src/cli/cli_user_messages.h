#pragma once

#include "base/user_messages.h"

/// The user-facing questions of the models, answered without a screen: messages go to standard
/// error, questions are answered No, file and colour choices are cancelled, addresses printed.
class CliUserMessages : public UserMessages
{
  public:
    void showMessage(const QString& text) override;
    bool askYesNo(const QString& title, const QString& text) override;
    QString chooseOpenFile(const QString& filter) override;
    QString chooseSaveFile(const QString& filter) override;
    std::optional<int> chooseColor() override;
    bool openUrl(const QString& url) override;
};
