/*
 * Builds the dialog that asks for the reason of a change and hands the answer back as an
 * AuditReason. Each caption comes from a small function of its own, so the constructor and
 * askEveryText ask for the same keys. A change in the pick-list or the text field runs updateOk,
 * which judges the same reason() that a caller gets and switches the OK button by it.
 */
#include "gui/widgets/reason_dialog.h"

#include "base/texts.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/plain_text.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// `german` has to be UTF-8, since these texts hold umlauts.
QString text(const Texts& texts, const char* key, const char* german)
{
    return texts.window(QStringLiteral("treasondialog.") + QLatin1String(key),
                        QString::fromUtf8(german));
}

QString caption(const Texts& t)
{
    return text(t, "caption", "Grund der Änderung");
}
QString question(const Texts& t)
{
    return text(t, "labelchange.caption", "%1: Warum?");
}
QString kindLabel(const Texts& t)
{
    return text(t, "labelkind.caption", "&Anlass:");
}
QString noKind(const Texts& t)
{
    return text(t, "cb_grund.none", "(keiner)");
}
QString textLabel(const Texts& t)
{
    return text(t, "labeltext.caption", "&Beschreibung:");
}
QString requiredText(const Texts& t)
{
    return text(t, "labelrequired.caption",
                "Ein Grund ist vorgeschrieben: wählen Sie einen Anlass oder beschreiben Sie ihn.");
}
QString okText(const Texts& t)
{
    return text(t, "btnok.caption", "OK");
}
QString cancelText(const Texts& t)
{
    return text(t, "btnabbrechen.caption", "Abbrechen");
}

} // namespace

ReasonDialog::ReasonDialog(const ReasonQuestion& q, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_kind(new QComboBox(this)), m_text(new QLineEdit(this)),
      m_required(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      m_mustGive(q.required)
{
    setObjectName(QStringLiteral("ReasonDialog"));
    SetPlainWindowTitle(*this, caption(texts));
    auto* change = new QLabel(this);
    change->setObjectName(QStringLiteral("LabelChange"));
    ShowPlainText(*change, question(texts).arg(q.change));

    m_kind->setObjectName(QStringLiteral("CB_Grund"));
    // The empty data marks "no kind"; as the first entry it has index 0, which the selection below
    // relies on.
    m_kind->addItem(noKind(texts), QString());
    for (const AuditReasonKind& k : AuditReasonKinds())
        m_kind->addItem(AuditReasonKindText(k.key, texts), QString(k.key));
    // findData gives -1 for a suggested kind that is not in the list, and max turns that into 0,
    // the "none" entry.
    m_kind->setCurrentIndex(std::max(0, m_kind->findData(q.suggestion.kind)));

    m_text->setObjectName(QStringLiteral("edit_Grund"));
    // Set before the text, so that a longer suggestion is cut to the limit too.
    m_text->setMaxLength(kMaxReasonLength);
    m_text->setText(q.suggestion.text);
    m_text->setMinimumWidth(fontMetrics().averageCharWidth() * 48);

    m_required->setObjectName(QStringLiteral("LabelRequired"));
    m_required->setWordWrap(true);
    ShowPlainText(*m_required, requiredText(texts));
    m_required->setVisible(q.required);

    m_buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("BtnOK"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(okText(texts));
    m_buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("BtnAbbrechen"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(cancelText(texts));

    auto* kindCaption = new QLabel(kindLabel(texts), this);
    auto* textCaption = new QLabel(textLabel(texts), this);
    NameAfterLabel(m_kind, kindCaption);
    NameAfterLabel(m_text, textCaption);
    auto* form = new QFormLayout;
    form->addRow(kindCaption, m_kind);
    form->addRow(textCaption, m_text);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(change);
    layout->addLayout(form);
    layout->addWidget(m_required);
    layout->addWidget(m_buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_kind, &QComboBox::currentIndexChanged, this, &ReasonDialog::updateOk);
    connect(m_text, &QLineEdit::textChanged, this, &ReasonDialog::updateOk);
    // The signals report later changes only, so the first state of OK is set here.
    updateOk();
    m_text->setFocus();
}

AuditReason ReasonDialog::reason() const
{
    // Trimmed, so a text of blanks alone comes back empty.
    return {m_kind->currentData().toString(), m_text->text().trimmed()};
}

void ReasonDialog::updateOk()
{
    // When no reason is required the first test already decides, and OK stays on with both fields
    // empty.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_mustGive || !reason().isEmpty());
}

void ReasonDialog::askEveryText(const Texts& texts)
{
    // Walks the caption functions through one pointer type; a new one has to be added to this
    // list, or its text is not asked for here.
    for (QString (*t)(const Texts&) :
         {caption, question, kindLabel, noKind, textLabel, requiredText, okText, cancelText})
        t(texts);
    for (const AuditReasonKind& k : AuditReasonKinds())
        AuditReasonKindText(k.key, texts);
}
