#include "gui/widgets/help_window.h"

#include "base/texts.h"
#include "gui/widgets/keyboard_access.h"
#include "gui/widgets/plain_text.h"
#include "gui/widgets/rich_text_resources.h"
#include "gui/widgets/window_support.h"
#include "shell/about_info.h"

#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

/// The help page is rich text from a catalogue: it may format, but reach nothing. No picture,
/// style sheet or linked page is loaded, and a link is never followed.
class HelpBrowser : public QTextBrowser
{
  public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl&) override { return UnloadedResource(type); }
};

} // namespace

HelpWindow::HelpWindow(const Texts& texts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_texts(texts)
{
    setObjectName(QStringLiteral("HelpWindow"));
    m_text = new HelpBrowser(this);
    m_text->setOpenLinks(false);
    m_text->setObjectName(QStringLiteral("HelpText"));
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_text);
    addCloseShortcuts(*this);
    connect(&texts, &Texts::changed, this, &HelpWindow::retranslate);
    retranslate();
    resize(620, 520);
    placeWhenShown(*this);
}

void HelpWindow::retranslate()
{
    SetPlainWindowTitle(
        *this,
        WindowTexts(m_texts, QStringLiteral("THelpWindow")).caption(QStringLiteral("Hilfe")));
    m_text->setHtml(HelpText(m_texts));
    NameInput(m_text, windowTitle());
}
