#pragma once

#include <QDialog>
#include <QHash>
#include <QString>

#include <optional>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QSpinBox;
class Texts;

/// A picture box as the designer inserts it.
struct PictureBoxRequest
{
    QString text; ///< first line "Chart1" or "Chart2" receives a chart
    double widthMm = 170.0;
    double heightMm = 65.0;
};

/// Rows and columns of a table to insert.
struct TableRequest
{
    int rows = 3;
    int columns = 2;
};

/// The designer's question for a new picture box (InsertBoxDialog) or table
/// (InsertTableDialog): a form with OK / Cancel.
class ReportInsertDialog : public QDialog
{
    Q_OBJECT
  public:
    enum class Kind { PictureBox, Table };

    ReportInsertDialog(Kind kind, const Texts& texts, QWidget* parent = nullptr);

    /// Sets every text in the current language. The texts of both kinds are asked, so one
    /// dialog asks for all of them.
    void retranslate();

    /// The picture box as the form describes it; nothing without a box text.
    std::optional<PictureBoxRequest> pictureBox() const;
    /// The table as the form describes it.
    TableRequest table() const;

  private:
    QLabel* addRow(const char* key, QWidget* field);
    void buildPictureBox();
    void buildTable();

    Kind m_kind;
    const Texts& m_texts;
    /// The labels of the form by their text key ("box.width").
    QHash<QString, QLabel*> m_labels;
    QComboBox* m_content = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QSpinBox* m_rows = nullptr;
    QSpinBox* m_columns = nullptr;
};

/// Asks which picture box to insert and its size in millimetres; nothing when cancelled.
std::optional<PictureBoxRequest> AskPictureBox(QWidget* parent, const Texts& texts);
/// Asks for the rows and columns of a new table; nothing when cancelled.
std::optional<TableRequest> AskTableSize(QWidget* parent, const Texts& texts);
