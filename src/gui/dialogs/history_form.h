#pragma once

#include "gui/widgets/window_support.h"
#include "history/transfer_history.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class ConfigReceiver;
class EditorModel;
class HistoryTableModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class Texts;
class UserMessages;

/// The history window "Verlauf": the kept transfers newest first (local time), filtered by
/// device type, action, outcome and date range, listed a page at a time; the details of one
/// entry in plain words; the filtered list as CSV; the selected entry's configuration saved as
/// a .kez file; and "Konfiguration übernehmen", which decodes a stored block into the working
/// copy the way a read answer is.
class HistoryForm : public QWidget
{
    Q_OBJECT
  public:
    /// `history` may be nullptr when no history is kept; the window then lists nothing.
    HistoryForm(TransferHistory* history, ConfigReceiver& receiver, EditorModel& working,
                const Texts& texts, UserMessages& messages, QWidget* parent = nullptr);
    ~HistoryForm() override;

    /// Lists the entries the filters let through, from the newest.
    void refresh();
    /// The entries as listed now.
    HistoryTableModel& model() { return *m_model; }
    HistoryFilter filter() const;

    void exportCsv();
    /// Saves the selected entry's configuration as a .kez file chosen in the save dialog.
    void saveConfiguration();
    /// Takes the selected entry's configuration into the working copy.
    void takeOver();

    void retranslate();
    /// Writes the selected entry's configuration back to the transmitter, asked why and
    /// recorded as a restore of that entry ("Wiederherstellen").
    void restore();
    /// What writes an entry back (Workbench::restoreFromHistory); unset: the button is hidden.
    void setRestore(std::function<bool(qint64 entry, QString* error)> restore);

    /// Asked before a take-over replaces values of the working copy; unset: yes.
    void setReplaceGuard(std::function<bool()> mayReplace) { m_mayReplace = std::move(mayReplace); }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void showDetails();
    void showStatus();
    void nameInputs();
    /// "%1 Einträge" in the form for `count`.
    QString countText(qint64 count) const;
    /// The whole selected entry, read from the history; nothing when none is selected.
    std::optional<HistoryEntry> selected();

    TransferHistory* m_history;
    ConfigReceiver& m_receiver;
    EditorModel& m_working;
    const Texts& m_textsSource;
    WindowTexts m_texts;
    UserMessages& m_messages;
    std::function<bool()> m_mayReplace;
    HistoryTableModel* m_model = nullptr;
    std::optional<HistoryEntry> m_selected;

    QComboBox* m_type = nullptr;
    QComboBox* m_action = nullptr;
    QComboBox* m_outcome = nullptr;
    QCheckBox* m_dates = nullptr;
    QDateEdit* m_from = nullptr;
    QDateEdit* m_to = nullptr;
    QTableView* m_table = nullptr;
    QPlainTextEdit* m_details = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_csv = nullptr;
    QPushButton* m_saveKez = nullptr;
    QPushButton* m_takeOver = nullptr;
    QPushButton* m_restore = nullptr;
    std::function<bool(qint64, QString*)> m_restoreEntry;
    QPushButton* m_close = nullptr;
    std::vector<QLabel*> m_labels;
};
