#pragma once

#include "base/logs.h"
#include "gui/widgets/window_support.h"

#include <QHash>
#include <QWidget>

#include <array>

class DialogActions;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class LogView;
class Readings;
class Texts;

/// The diagnostic log window TLogForm: mirrors the Logs lists and the live labels of Readings
/// and offers the diagnostic buttons. Closing it only hides it; its contents stay.
class LogForm : public QWidget
{
    Q_OBJECT
  public:
    LogForm(Logs& logs, const Readings& readings, DialogActions& actions, const Texts& texts,
            QWidget* parent = nullptr);

    /// Sets every fixed text in the current language.
    void retranslate();

  signals:
    /// "Verlauf": the history window.
    void historyRequested();
    /// "Diagnose speichern…": a diagnostic bundle.
    void diagnoseRequested();

  private:
    LogView* addList(LogList list, QWidget* parent);
    QLabel* addLabel(const QString& name, QWidget* parent);
    void addButton(const QString& name, void (DialogActions::*action)());
    void showLabel(const QString& key);

    const Logs& m_logs;
    const Readings& m_readings;
    DialogActions& m_actions;
    WindowTexts m_texts;
    QHash<QString, QLabel*> m_labels;
    QHash<QString, QPushButton*> m_buttons;
    QPushButton* m_historyButton = nullptr;
    QPushButton* m_diagnoseButton = nullptr;
    QTabWidget* m_pages = nullptr;
    std::array<QGroupBox*, 4> m_groups{};
};
