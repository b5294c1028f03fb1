#pragma once

#include "base/audit_reason.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

/// What the question before a change asks about.
struct ReasonQuestion
{
    QString change;         ///< what is about to happen, in the program's language
    AuditReason suggestion; ///< offered as the answer (the last one given)
    bool required = false;  ///< an empty answer is not taken
};

/// Everything that asks or tells the user something. The GUI answers with Qt dialogs, tests
/// with RecordingUserMessages, the command-line tool on stderr. No model code opens a dialog.
class UserMessages
{
  public:
    virtual ~UserMessages() = default;

    /// A modal message box with an OK button.
    virtual void showMessage(const QString& text) = 0;
    /// A Yes/No question with a question icon; true for Yes.
    virtual bool askYesNo(const QString& title, const QString& text) = 0;
    /// File dialogs with the given filter ("Konfigurationsdatei|*.kez"); empty when cancelled.
    virtual QString chooseOpenFile(const QString& filter) = 0;
    virtual QString chooseSaveFile(const QString& filter) = 0;
    /// Where the next file dialog opens: a folder, or a file name it suggests; empty: anywhere.
    void setFileDialogStart(const QString& path) { m_fileDialogStart = path; }
    QString fileDialogStart() const { return m_fileDialogStart; }
    /// The colour dialog, opened with black; a colour 0x00BBGGRR, or nothing when cancelled.
    virtual std::optional<int> chooseColor() = 0;
    /// Opens a web address in the system's browser; false when no browser took it.
    virtual bool openUrl(const QString& url) = 0;

    /// The answers to a question about unsaved changes.
    enum class UnsavedChoice { Save, Discard, Cancel };
    /// A question with the buttons Save, Discard and Cancel. Where there is no three-button
    /// dialog it is a Yes/No question: Yes saves, No discards.
    virtual UnsavedChoice askSaveDiscardCancel(const QString& title, const QString& text)
    {
        return askYesNo(title, text) ? UnsavedChoice::Save : UnsavedChoice::Discard;
    }

    /// Asks why before a change reaches the transmitter; nothing when the user cancelled.
    /// Where there is no one to ask (the command line, which takes --reason), the suggestion
    /// is the answer.
    virtual std::optional<AuditReason> askReason(const ReasonQuestion& question)
    {
        return question.suggestion;
    }

  private:
    QString m_fileDialogStart;
};

/// Records what was shown and answers from queues; for tests.
class RecordingUserMessages : public UserMessages
{
  public:
    void showMessage(const QString& text) override { messages << text; }
    bool askYesNo(const QString& title, const QString& text) override
    {
        questions << title + QLatin1Char('|') + text;
        return yesNoAnswer;
    }
    QString chooseOpenFile(const QString& filter) override
    {
        filters << filter;
        dialogStarts << fileDialogStart();
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString chooseSaveFile(const QString& filter) override
    {
        filters << filter;
        dialogStarts << fileDialogStart();
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    std::optional<int> chooseColor() override
    {
        ++colorDialogs;
        return colorAnswer;
    }
    bool openUrl(const QString& url) override
    {
        openedUrls << url;
        return urlOpens;
    }
    UnsavedChoice askSaveDiscardCancel(const QString& title, const QString& text) override
    {
        questions << title + QLatin1Char('|') + text;
        return unsavedAnswer;
    }
    std::optional<AuditReason> askReason(const ReasonQuestion& question) override
    {
        reasonQuestions.push_back(question);
        if (reasonAnswers.isEmpty())
            return question.suggestion;
        return reasonAnswers.takeFirst();
    }

    QStringList messages;
    QStringList questions;
    QStringList filters;
    QStringList dialogStarts; ///< fileDialogStart() at each file dialog
    QStringList openedUrls;
    QStringList openAnswers;
    QStringList saveAnswers;
    bool yesNoAnswer = true;
    bool urlOpens = true;
    std::optional<int> colorAnswer;
    int colorDialogs = 0;
    UnsavedChoice unsavedAnswer = UnsavedChoice::Cancel;
    std::vector<ReasonQuestion> reasonQuestions;
    /// Answers to the reason questions in turn (nothing: cancelled); the suggestion once empty.
    QList<std::optional<AuditReason>> reasonAnswers;
};
