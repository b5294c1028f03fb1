#pragma once

#include "config/config_compare.h"
#include "gui/widgets/window_support.h"
#include "model/editor_model.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QPushButton;
class QTableWidget;
class Texts;
class UserMessages;

/// The comparison window: the configuration window's working copy beside another configuration
/// of the same type (a file or the transmitter), field by field. It lists the differing fields
/// (or all), copies the table as text, saves it as CSV and takes the other side's values into
/// the working copy for the selected rows.
class CompareForm : public QWidget
{
    Q_OBJECT
  public:
    CompareForm(EditorModel& working, const Texts& texts, UserMessages& messages,
                QWidget* parent = nullptr);

    /// The model the other side is read or loaded into; prepare it for the working copy's type.
    EditorModel& otherModel() { return m_other; }
    /// Compares the working copy with otherModel() and shows the window; `otherName` heads the
    /// other side's column (a file path or "Transmitter").
    void showComparison(const QString& otherName);
    /// Compares again and refills the table (after an edit or a take-over).
    void refresh();

    /// The rows as the table lists them now.
    const std::vector<FieldComparison>& rows() const { return m_shown; }
    /// The shown rows as tab-separated text with a header line.
    QString tableText() const;

    void copyTable();
    void saveCsv();
    /// Takes the other side's values of the selected rows into the working copy.
    void takeOverSelected();

    void retranslate();
    /// Asked before a take-over replaces values of the working copy; unset: yes.
    void setReplaceGuard(std::function<bool()> mayReplace) { m_mayReplace = std::move(mayReplace); }
    const WindowTexts& windowTexts() const { return m_texts; }

  private:
    QString workingName() const;
    QString alsoTakenText() const;
    /// "%1 Felder unterscheiden sich." in the form for `count`.
    QString differText(qint64 count) const;
    QString notTakenText() const;

    EditorModel& m_working;
    const Texts& m_allTexts;
    WindowTexts m_texts;
    UserMessages& m_messages;
    std::function<bool()> m_mayReplace;
    EditorModel m_other;
    QString m_otherName;
    std::vector<FieldComparison> m_shown;

    QLabel* m_summary = nullptr;
    QCheckBox* m_showAll = nullptr;
    QTableWidget* m_table = nullptr;
    QPushButton* m_copy = nullptr;
    QPushButton* m_csv = nullptr;
    QPushButton* m_takeOver = nullptr;
    QPushButton* m_close = nullptr;
};
