/*
 * Shows the state of a running transfer, which is held by the supervisor and not here. The
 * supervisor's signals drive the dialog: started leads to showTransfer(), changed to refresh() and
 * closed to hide(). The two buttons go straight to the supervisor, while Escape and the close box
 * pass through reject(), which hides the dialog and then reports the closing.
 */
#include "gui/dialogs/kommunikation_form.h"

#include "gui/widgets/keyboard_access.h"

#include "base/texts.h"
#include "gui/widgets/plain_text.h"
#include "model/transfer_supervisor.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

/// Checksum messages separate their parts with CR; the list shows them as lines.
QString displayed(QString entry)
{
    // The pair has to go first. If single CRs were replaced before it, "a\r\nb" would turn into
    // "a\n\nb" and show an empty line.
    entry.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    entry.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return entry;
}

} // namespace

// Keeps a reference to the supervisor, which therefore has to outlive the dialog.
KommunikationForm::KommunikationForm(TransferSupervisor& supervisor, const Texts& texts,
                                     QWidget* parent)
    : QDialog(parent), m_supervisor(supervisor),
      m_texts(texts, QStringLiteral("TKommunikationForm"))
{
    setObjectName(QStringLiteral("KommunikationForm"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(false);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setTextFormat(Qt::PlainText);
    m_label1->setWordWrap(true);

    m_log = new QListWidget(this);
    m_log->setObjectName(QStringLiteral("Log"));
    m_log->setSelectionMode(QAbstractItemView::NoSelection);
    m_log->setWordWrap(true);
    // The layout keeps the log's place while it is hidden, so nothing jumps.
    QSizePolicy logPolicy = m_log->sizePolicy();
    logPolicy.setRetainSizeWhenHidden(true);
    m_log->setSizePolicy(logPolicy);

    m_label2 = new QLabel(this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    MakePlainText(*m_label2);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    // The bar counts in the supervisor's ticks, so refresh() can pass position() on without
    // scaling.
    m_progress->setRange(0, TransferSupervisor::kMaxTicks);
    m_progress->setTextVisible(false);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    m_resend = new QPushButton(panel);
    m_resend->setObjectName(QStringLiteral("ResendButton"));
    m_close = new QPushButton(panel);
    m_close->setObjectName(QStringLiteral("Button1"));
    // The dialog pops up while the technician may be typing elsewhere: Enter must not close it.
    for (QPushButton* b : {m_resend, m_close})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout(panel);
    buttons->addStretch();
    buttons->addWidget(m_resend);
    buttons->addWidget(m_close);
    buttons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label1);
    layout->addWidget(m_log, 1);
    layout->addWidget(m_label2);
    layout->addWidget(m_progress);
    layout->addWidget(panel);

    connect(m_resend, &QPushButton::clicked, &m_supervisor, &TransferSupervisor::ResendButtonClick);
    connect(m_close, &QPushButton::clicked, &m_supervisor, &TransferSupervisor::Button1Click);
    connect(&m_supervisor, &TransferSupervisor::changed, this, &KommunikationForm::refresh);
    connect(&m_supervisor, &TransferSupervisor::started, this, &KommunikationForm::showTransfer);
    // Goes to hide() and not to reject(), which would report the closing back to the supervisor
    // that has just announced it.
    connect(&m_supervisor, &TransferSupervisor::closed, this, &QWidget::hide);
    connect(&texts, &Texts::changed, this, &KommunikationForm::retranslate);

    retranslate();
    refresh();
    resize(423, 247);
}

void KommunikationForm::retranslate()
{
    SetPlainWindowTitle(*this, m_texts.caption(QStringLiteral("Kommunikation")));
    m_label2->setText(m_texts.caption(QStringLiteral("Label2"), QStringLiteral("Fortschritt")));
    m_resend->setText(
        m_texts.caption(QStringLiteral("ResendButton"), QStringLiteral("erneut senden")));
    m_close->setText(m_texts.caption(QStringLiteral("Button1"), QStringLiteral("Schließen")));
    // The log has no caption on screen, so its name for screen readers has a text key of its own.
    NameInput(m_log, m_texts.caption(QStringLiteral("Log.accessible"),
                                     QString::fromUtf8("Verlauf der Übertragung")));
    AssignMnemonics(*this);
}

// Copies the supervisor's state into the widgets. It may hide the dialog but does not show it;
// that is left to showTransfer().
void KommunikationForm::refresh()
{
    m_label1->setText(m_supervisor.label());
    m_progress->setValue(m_supervisor.position());
    m_resend->setEnabled(m_supervisor.resendEnabled());

    // The supervisor reports every tick; the list is rebuilt only when its entries changed.
    const QStringList lines = m_supervisor.logLines();
    if (lines != m_logLines) {
        // Keeps the lines as the supervisor gave them, before displayed() changes their breaks, so
        // that the next comparison is like with like.
        m_logLines = lines;
        m_log->clear();
        for (const QString& line : lines)
            m_log->addItem(displayed(line));
    }
    m_log->setVisible(m_supervisor.logVisible());

    if (!m_supervisor.isShown() && isVisible())
        hide();
}

// Refreshes before showing, so the dialog does not open with the values of the previous transfer.
// It is centred only the first time; after that it stays where the user moved it.
void KommunikationForm::showTransfer()
{
    refresh();
    if (!m_placed) {
        centreOnScreen(*this);
        m_placed = true;
    }
    show();
    raise();
    activateWindow();
}

// Puts the focus on the dialog itself and not on a button, so a space typed as it pops up does not
// press one.
void KommunikationForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setFocus(Qt::ActiveWindowFocusReason);
}

// Hiding comes before the report. Should the supervisor answer with closed, hide() finds the
// dialog already hidden and does nothing.
void KommunikationForm::reject()
{
    // Hide even when the supervisor did not count the dialog as shown.
    QDialog::reject();
    m_supervisor.FormClose();
}
