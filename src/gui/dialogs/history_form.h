#pragma once

#include "gui/widgets/window_support.h"
#include "history/transfer_history.h"

#include <QWidget>

#include <functional>
#include <vector>

class ConfigReceiver;
class EditorModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class Texts;
class UserMessages;

/// The history window "Verlauf": the kept transfers newest first, filtered by device type,
/// action, outcome and date range, the details of one entry, the filtered list as CSV, and
/// "Konfiguration übernehmen", which decodes a stored block into the working copy the way a
/// read answer is.
class HistoryForm : public QWidget
{
    Q_OBJECT
  public:
    /// `history` may be nullptr when no history is kept; the window then lists nothing.
    HistoryForm(TransferHistory* history, ConfigReceiver& receiver, EditorModel& working,
                const Texts& texts, UserMessages& messages, QWidget* parent = nullptr);

    /// Lists the entries the filters let through.
    void refresh();
    /// The entries as listed now.
    const std::vector<HistoryEntry>& entries() const { return m_entries; }
    HistoryFilter filter() const;

    void exportCsv();
    /// Takes the selected entry's configuration into the working copy.
    void takeOver();

    void retranslate();
    /// Asked before a take-over replaces values of the working copy; unset: yes.
    void setReplaceGuard(std::function<bool()> mayReplace) { m_mayReplace = std::move(mayReplace); }

    /// The texts of an action and an outcome as the window shows them.
    QString actionText(const QString& action) const;
    QString outcomeText(const QString& outcome) const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showDetails();
    void nameInputs();
    /// "%1 Einträge" in the form for `count`.
    QString countText(qint64 count) const;
    const HistoryEntry* selected() const;

    TransferHistory* m_history;
    ConfigReceiver& m_receiver;
    EditorModel& m_working;
    const Texts& m_allTexts;
    WindowTexts m_texts;
    UserMessages& m_messages;
    std::function<bool()> m_mayReplace;
    std::vector<HistoryEntry> m_entries;

    QComboBox* m_type = nullptr;
    QComboBox* m_action = nullptr;
    QComboBox* m_outcome = nullptr;
    QCheckBox* m_dates = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QTableWidget* m_table = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_csv = nullptr;
    QPushButton* m_takeOver = nullptr;
    QPushButton* m_close = nullptr;
    std::vector<QLabel*> m_labels;
};
