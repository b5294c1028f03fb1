#include "gui/dialogs/alte_hw_form.h"

#include "base/texts.h"
#include "base/user_messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>

AlteHwForm::AlteHwForm(UserMessages& messages, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_messages(messages), m_texts(texts, QStringLiteral("TalteHWForm"))
{
    setObjectName(QStringLiteral("alteHWForm"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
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
    m_label2->setAlignment(Qt::AlignCenter);

    m_download = new QPushButton(this);
    m_download->setObjectName(QStringLiteral("Button2"));
    m_download->setAutoDefault(false);
    m_download->setMinimumHeight(33);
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
    box->addStretch();
    box->addLayout(closeRow);

    connect(m_download, &QPushButton::clicked, this, &AlteHwForm::Button2Click);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(&texts, &Texts::changed, this, &AlteHwForm::retranslate);

    retranslate();
    resize(562, 240);
    centreOnScreen(*this);
}

void AlteHwForm::retranslate()
{
    setWindowTitle(m_texts.caption(QStringLiteral("alte Hardware")));
    m_label2->setText(
        m_texts.caption(QStringLiteral("Label2"),
                        QStringLiteral("Bitte laden Sie die passende Software herunter.")));
    m_close->setText(m_texts.caption(QStringLiteral("Button1"), QStringLiteral("Schließen")));
}

void AlteHwForm::showNotice(const QString& label1Text, const QString& address)
{
    m_label1->setText(label1Text);
    m_address = address;
    // An ampersand in an address is text, not a shortcut marker.
    m_download->setText(QString(address).replace(QLatin1Char('&'), QStringLiteral("&&")));
    show();
    raise();
    activateWindow();
}

void AlteHwForm::Button2Click()
{
    if (!m_address.isEmpty())
        m_messages.openUrl(m_address);
}
