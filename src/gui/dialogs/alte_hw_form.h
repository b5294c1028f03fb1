#pragma once

#include "gui/widgets/window_support.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class Texts;
class UserMessages;

/// The old-hardware notice TalteHWForm: names the family of an older transmitter and offers
/// the download address of its software as a button. When no browser takes the address, the
/// notice says so and shows the address as selectable text to copy.
class AlteHwForm : public QDialog
{
    Q_OBJECT
  public:
    AlteHwForm(UserMessages& messages, const Texts& texts, QWidget* parent = nullptr);

    /// Sets every fixed text in the current language.
    void retranslate();

    /// The download address the button opens; empty for families without one.
    QString address() const { return m_address; }

  public slots:
    /// Shows the notice (not modal) with the sentence for Label1 and the download address.
    void showNotice(const QString& label1Text, const QString& address);

  private:
    void Button2Click();

    UserMessages& m_messages;
    WindowTexts m_texts;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QPushButton* m_download = nullptr;
    QPushButton* m_close = nullptr;
    QLabel* m_noBrowser = nullptr;
    QLineEdit* m_addressText = nullptr;
    QString m_address;
};
