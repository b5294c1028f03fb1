/*
 * Shows the help text in a top-level window of its own and sets title and page again whenever the
 * texts change.
 */
#include "gui/widgets/help_window.h"

#include "base/texts.h"
#include "gui/widgets/window_support.h"
#include "shell/about_info.h"

#include <QTextBrowser>
#include <QVBoxLayout>

HelpWindow::HelpWindow(const Texts& texts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_texts(texts)
{
    setObjectName(QStringLiteral("HelpWindow"));
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("HelpText"));
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_text);
    addCloseShortcuts(*this);
    // The window keeps only a reference to the texts, so they must outlive it.
    connect(&texts, &Texts::changed, this, &HelpWindow::retranslate);
    retranslate();
    resize(620, 520);
}

void HelpWindow::retranslate()
{
    setWindowTitle(
        WindowTexts(m_texts, QStringLiteral("THelpWindow")).caption(QStringLiteral("Hilfe")));
    m_text->setHtml(HelpText(m_texts));
}
