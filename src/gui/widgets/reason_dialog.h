#pragma once

#include "base/user_messages.h"

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class Texts;

/// The question before a change reaches the transmitter: a kind from the pick-list and the
/// technician's own words. When a reason is required, "OK" stays off until one is given.
class ReasonDialog : public QDialog
{
    Q_OBJECT
  public:
    ReasonDialog(const ReasonQuestion& question, const Texts& texts, QWidget* parent = nullptr);

    AuditReason reason() const;

    /// Asks the texts for every text of the dialog (for the translation template).
    static void askEveryText(const Texts& texts);

  private:
    void updateOk();

    QComboBox* m_kind;
    QLineEdit* m_text;
    QLabel* m_required;
    QDialogButtonBox* m_buttons;
    bool m_mustGive;
};
