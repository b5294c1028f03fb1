#include "gui/widgets/qt_user_messages.h"

#include "base/display_text.h"
#include "base/texts.h"
#include "gui/widgets/plain_text.h"
#include "gui/widgets/reason_dialog.h"
#include "gui/widgets/window_support.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include <algorithm>
#include <iterator>

QWidget* QtUserMessages::parentWidget() const
{
    if (m_parent)
        return m_parent();
    // A question asked while a stay-on-top window is up belongs to that window, so the
    // window manager stacks it above it.
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* onTop = visibleStayOnTopWindow())
        return onTop;
    return QApplication::activeWindow();
}

int QtUserMessages::run(QDialog& dialog)
{
    // Behind the stay-on-top progress dialog an application-modal box would take every input
    // and be seen by no one.
    if (visibleStayOnTopWindow())
        dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
    return dialog.exec();
}

QString QtUserMessages::qtFilter(const QString& filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    return filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
}

namespace {

/// Messages name files and carry what files, templates, catalogues and the transmitter said:
/// every box shows its title and text as plain text, set before the box lays anything out.
void setPlainText(QMessageBox& box, const QString& title, const QString& text)
{
    SetPlainWindowTitle(box, title);
    box.setTextFormat(Qt::PlainText);
    // A carriage return, alone or before a line break, is a line break here too.
    QString lines = text;
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(EscapeControlCharacters(lines, LineBreaks::Keep));
}

} // namespace

QString QtUserMessages::title() const
{
    return m_texts ? m_texts->message(u"apptitle") : Texts::messageBase(u"apptitle");
}

void QtUserMessages::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QString(), QString(), QMessageBox::Ok, parentWidget());
    setPlainText(box, title(), text);
    run(box);
}

bool QtUserMessages::askYesNo(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString(), QString(), QMessageBox::Yes | QMessageBox::No,
                    parentWidget());
    setPlainText(box, title, text);
    box.setDefaultButton(QMessageBox::No);
    run(box);
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

QString QtUserMessages::chooseOpenFile(const QString& filter)
{
    QFileDialog dialog(parentWidget(), QString(), fileDialogStart(), qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (run(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

QString QtUserMessages::chooseSaveFile(const QString& filter)
{
    QFileDialog dialog(parentWidget(), QString(), fileDialogStart(), qtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks its own overwrite question after adding the extension.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    if (run(dialog) != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}

namespace {

/// The colour dialog's twenty custom colours ColorA..ColorT of the window definition, as
/// colour values with red in the low byte: the sixteen basic colours, then money green, sky
/// blue, cream and medium grey.
constexpr int kCustomColours[] = {
    0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000,
    0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF,
    0xFFFF00, 0xFFFFFF, 0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0,
};

} // namespace

void SetCustomColours()
{
    // Qt's dialog has fewer custom places than the twenty; the first ones are kept.
    const int count = std::min<int>(QColorDialog::customCount(), std::size(kCustomColours));
    for (int i = 0; i < count; ++i) {
        const int v = kCustomColours[i];
        QColorDialog::setCustomColor(i, QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF));
    }
}

std::optional<int> QtUserMessages::chooseColor()
{
    SetCustomColours();
    QColorDialog dialog(Qt::black, parentWidget());
    if (run(dialog) != QDialog::Accepted)
        return std::nullopt;
    const QColor c = dialog.selectedColor();
    if (!c.isValid())
        return std::nullopt;
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

bool QtUserMessages::openUrl(const QString& url)
{
    // Only secure web addresses are handed to the browser.
    const QUrl address(url, QUrl::StrictMode);
    if (url.isEmpty() || !address.isValid() || address.scheme() != QLatin1String("https"))
        return false;
    return QDesktopServices::openUrl(address);
}

UserMessages::UnsavedChoice QtUserMessages::askSaveDiscardCancel(const QString& title,
                                                                 const QString& text)
{
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parentWidget());
    setPlainText(box, title, text);
    box.setDefaultButton(QMessageBox::Cancel);
    run(box);
    const QAbstractButton* clicked = box.clickedButton();
    if (clicked == box.button(QMessageBox::Save))
        return UnsavedChoice::Save;
    if (clicked == box.button(QMessageBox::Discard))
        return UnsavedChoice::Discard;
    return UnsavedChoice::Cancel;
}

void QtUserMessages::setTexts(const Texts* texts)
{
    m_texts = texts;
}

std::optional<AuditReason> QtUserMessages::askReason(const ReasonQuestion& question)
{
    const Texts german;
    ReasonDialog dialog(question, m_texts ? *m_texts : german, parentWidget());
    if (run(dialog) != QDialog::Accepted)
        return std::nullopt;
    return dialog.reason();
}
