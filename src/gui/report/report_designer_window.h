#pragma once

#include "report/report_template.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QSizeF>

#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QFontComboBox;
class QLabel;
class QTextCharFormat;
class QTextEdit;
class QToolButton;
class Texts;
class UserMessages;

/// ReportDesigner1: edits a report template as it will print. Picture boxes show as grey
/// placeholders with their text; their sizes are kept in millimetres in the file.
class ReportDesignerWindow : public QMainWindow
{
    Q_OBJECT
  public:
    ReportDesignerWindow(const QString& path, const ReportTemplate& report, const Texts& texts,
                         UserMessages& messages, QWidget* parent = nullptr);
    ~ReportDesignerWindow() override;

    QTextEdit* editor() const { return m_edit; }
    QString filePath() const { return m_path; }
    /// The template as "Speichern" writes it.
    QString templateText() const;

    /// A variable the "Variable" menu offers: its name and its German description.
    struct Variable
    {
        QString name;
        QString description;
    };
    /// The variables the menu offers; the configuration report's until set (the certificate
    /// template has its own).
    void setVariables(QList<Variable> variables);

    void insertVariable(const QString& name);
    void insertPictureBox(const QString& text, double widthMm, double heightMm);
    void insertTable(int rows, int columns);

    /// The user's own template folder: "Speichern" writes there when the template's own folder
    /// cannot be written. `writable` tells whether a folder can be written (default: the file
    /// system's answer).
    void setOwnTemplateFolder(const QString& folder,
                              std::function<bool(const QString&)> writable = {});

    /// Writes the template to its file, or to the own folder (see setOwnTemplateFolder); false
    /// (and the user is told) when that fails.
    bool save();
    /// Asks for a file name, then saves there and keeps that name.
    bool saveAs();
    bool saveTo(const QString& path);
    /// Asks for a preview of the template as edited.
    void requestPreview();

    /// Sets every text of the window in the current language, its messages included, so one
    /// window asks for all of them.
    void retranslate();

    /// The size a box of that kind and text is drawn with, in screen pixels (for tests).
    std::optional<QSizeF> boxSize(ReportBoxKind kind, const QString& text) const;

  signals:
    /// The edited template, for a preview with the current configuration.
    void previewRequested(const ReportTemplate& report);

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QAction* makeAction(const char* objectName, std::function<void()> slot, bool checkable = false);
    QString text(const QString& key, const QString& german) const;
    void buildToolBars();
    void fillVariableMenu();
    void load(const ReportTemplate& report);
    void registerBox(ReportBoxKind kind, const QString& text, QSizeF sizePx);
    void mergeFormat(const QTextCharFormat& format);
    void showCurrentFormat();
    void askPictureBox();
    void askTable();
    void updateTitle();
    bool folderWritable(const QString& path) const;

    QString m_path;
    QString m_leadingComment;
    const Texts& m_texts;
    UserMessages& m_messages;
    QTextEdit* m_edit = nullptr;
    QFontComboBox* m_font = nullptr;
    QComboBox* m_size = nullptr;
    QToolButton* m_variables = nullptr;
    QLabel* m_note = nullptr;
    QString m_caption;
    QString m_filter;
    QString m_saveQuestion;
    QString m_ownOrigin;
    QString m_readOnlyOrigin;
    QString m_ownFolder;
    std::function<bool(const QString&)> m_writable;
    QList<Variable> m_variableList;
};

/// Loads the template at `path` afresh and opens the designer on it (deleted when closed);
/// `ownFolder` is where it saves a template whose folder cannot be written. nullptr when the
/// template cannot be loaded, which the technician is told.
ReportDesignerWindow* OpenReportDesigner(const QString& path, const Texts& texts,
                                         UserMessages& messages, const QString& ownFolder,
                                         QWidget* parent = nullptr);
