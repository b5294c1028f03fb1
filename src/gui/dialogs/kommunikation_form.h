#pragma once

#include "gui/widgets/window_support.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class Texts;
class TransferSupervisor;

/// The progress dialog TKommunikationForm: a view of the TransferSupervisor. It shows itself
/// (on top of every window, not modal) when a transfer starts, mirrors the label, bar, log and
/// resend button, and hides when the supervisor closes it. Every way of closing it goes through
/// the supervisor, so the transfer pause is always lifted.
class KommunikationForm : public QDialog
{
    Q_OBJECT
  public:
    KommunikationForm(TransferSupervisor& supervisor, const Texts& texts,
                      QWidget* parent = nullptr);

    /// Sets every fixed text in the current language.
    void retranslate();

  protected:
    void showEvent(QShowEvent* event) override;
    /// The close box and Escape end up here.
    void reject() override;

  private:
    void refresh();
    void showTransfer();

    TransferSupervisor& m_supervisor;
    WindowTexts m_texts;
    QLabel* m_label1 = nullptr;
    QListWidget* m_log = nullptr;
    QLabel* m_label2 = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_resend = nullptr;
    QPushButton* m_close = nullptr;
    QStringList m_logLines;
    bool m_placed = false;
};
