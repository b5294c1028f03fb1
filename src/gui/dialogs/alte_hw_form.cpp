/*
 * Shows a notice in red with a button that opens a download address, and offers the address for
 * copying when no browser takes it. The constructor builds the widgets and fills in the fixed
 * captions; showNotice() then supplies the notice and the address and brings the window forward,
 * and it can be called again with others. The label and the read-only field for copying stay
 * hidden until Button2Click() fails to open the address. A language change runs retranslate()
 * again, which leaves the notice and the address alone.
 */
#include "gui/dialogs/alte_hw_form.h"

#include "gui/widgets/keyboard_access.h"

#include "base/texts.h"
#include "base/user_messages.h"
#include "gui/widgets/plain_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

AlteHwForm::AlteHwForm(UserMessages& messages, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_texts(texts, QStringLiteral("TalteHWForm"))
{
    setObjectName(QStringLiteral("alteHWForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Not modal, so the program's other windows stay usable while the notice is up.
    setModal(false);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    // The notice text comes from the caller; as plain text, characters such as "<" are shown
    // instead of being read as markup.
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setWordWrap(true);
    m_label1->setAlignment(Qt::AlignCenter);
    QFont notice = m_label1->font();
    notice.setPixelSize(15);
    notice.setBold(true);
    m_label1->setFont(notice);
    QPalette red = m_label1->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_label1->setPalette(red);

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    MakePlainText(*m_label2);
    m_label2->setAlignment(Qt::AlignCenter);

    m_download = new QPushButton(this);
    m_download->setObjectName(QStringLiteral("Button2"));
    // Push buttons in a QDialog are auto-default, so Enter could otherwise open the browser from
    // elsewhere in the dialog. The close button is set the same way.
    m_download->setAutoDefault(false);
    m_download->setMinimumHeight(33);
    m_noBrowser = new QLabel(this);
    m_noBrowser->setObjectName(QStringLiteral("LabelNoBrowser"));
    MakePlainText(*m_noBrowser);
    m_noBrowser->setWordWrap(true);
    // Hidden from the start along with the address field; both have their place in the layout, so
    // showing them later needs no rebuilding.
    m_noBrowser->hide();
    m_addressText = new QLineEdit(this);
    m_addressText->setObjectName(QStringLiteral("EditAddress"));
    m_addressText->setReadOnly(true);
    m_addressText->hide();
    m_close = new QPushButton(this);
    m_close->setObjectName(QStringLiteral("Button1"));
    m_close->setAutoDefault(false);
    m_close->setMinimumWidth(75);

    auto* closeRow = new QHBoxLayout;
    closeRow->addStretch();
    closeRow->addWidget(m_close);
    closeRow->addStretch();

    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(12, 16, 12, 12);
    box->addStretch();
    box->addWidget(m_label1);
    box->addSpacing(16);
    box->addWidget(m_label2);
    box->addWidget(m_download);
    box->addWidget(m_noBrowser);
    box->addWidget(m_addressText);
    box->addStretch();
    box->addLayout(closeRow);

    connect(m_download, &QPushButton::clicked, this, &AlteHwForm::Button2Click);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(&texts, &Texts::changed, this, &AlteHwForm::retranslate);

    // The labels and the close button have no text until this first call. It follows the creation
    // of the widgets because it uses their pointers without testing them.
    retranslate();
    resize(562, 240);
    placeWhenShown(*this);
}

void AlteHwForm::retranslate()
{
    SetPlainWindowTitle(*this, m_texts.caption(QStringLiteral("alte Hardware")));
    m_label2->setText(
        m_texts.caption(QStringLiteral("Label2"),
                        QStringLiteral("Bitte laden Sie die passende Software herunter.")));
    m_close->setText(m_texts.caption(QStringLiteral("Button1"), QStringLiteral("Schließen")));
    // The button's visible text is the address, so it gets a spoken name that says what it does.
    NameInput(m_download, m_texts.caption(QStringLiteral("Button2.accessible"),
                                          QStringLiteral("Download-Seite öffnen")));
    m_noBrowser->setText(m_texts.caption(
        QStringLiteral("LabelNoBrowser"),
        QStringLiteral("Die Adresse konnte in keinem Browser geöffnet werden. Sie können sie "
                       "hier kopieren:")));
    // Takes its name from Label2, so that label's text must be set first.
    NameInput(m_addressText, m_label2->text());
    // Comes last, once the captions of this language are in place.
    AssignMnemonics(*this);
}

void AlteHwForm::showNotice(const QString& label1Text, const QString& address)
{
    m_label1->setText(label1Text);
    // Kept as given, for opening and copying; only the button's text has its ampersands doubled.
    // "a?x=1&y=2" is stored unchanged and set on the button as "a?x=1&&y=2", which shows a single
    // ampersand.
    m_address = address;
    // An ampersand in an address is text, not a shortcut marker.
    m_download->setText(QString(address).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // A failed attempt with an earlier address may have left these two visible.
    m_noBrowser->hide();
    m_addressText->hide();
    // The answer may come while the stay-on-top progress dialog is up.
    showInFront(*this);
}

void AlteHwForm::Button2Click()
{
    // An empty address does nothing, and an opened one needs nothing more. Only a false result
    // from openUrl() leads on to the copy field.
    if (m_address.isEmpty() || m_messages.openUrl(m_address))
        return;
    m_addressText->setText(m_address);
    m_noBrowser->show();
    m_addressText->show();
    // With the whole address selected and the focus in the field, the copy shortcut works at once.
    m_addressText->selectAll();
    m_addressText->setFocus(Qt::OtherFocusReason);
}
