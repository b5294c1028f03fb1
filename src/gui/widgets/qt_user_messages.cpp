#include "gui/widgets/qt_user_messages.h"

#include <QApplication>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

QWidget* QtUserMessages::parentWidget() const
{
    if (m_parent)
        return m_parent();
    return QApplication::activeWindow();
}

QString QtUserMessages::qtFilter(const QString& filter)
{
    const qsizetype bar = filter.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filter;
    return filter.left(bar) + QStringLiteral(" (") + filter.mid(bar + 1) + QLatin1Char(')');
}

void QtUserMessages::showMessage(const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), text,
                    QMessageBox::Ok, parentWidget());
    box.exec();
}

bool QtUserMessages::askYesNo(const QString& title, const QString& text)
{
    return QMessageBox::question(parentWidget(), title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
}

QString QtUserMessages::chooseOpenFile(const QString& filter)
{
    return QFileDialog::getOpenFileName(parentWidget(), QString(), fileDialogStart(),
                                        qtFilter(filter));
}

QString QtUserMessages::chooseSaveFile(const QString& filter)
{
    // The program asks its own overwrite question after adding the extension.
    return QFileDialog::getSaveFileName(parentWidget(), QString(), fileDialogStart(),
                                        qtFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

std::optional<int> QtUserMessages::chooseColor()
{
    const QColor c = QColorDialog::getColor(Qt::black, parentWidget());
    if (!c.isValid())
        return std::nullopt;
    return c.red() | (c.green() << 8) | (c.blue() << 16);
}

void QtUserMessages::openUrl(const QString& url)
{
    // Only secure web addresses are handed to the browser.
    const QUrl address(url, QUrl::StrictMode);
    if (url.isEmpty() || !address.isValid() || address.scheme() != QLatin1String("https"))
        return;
    QDesktopServices::openUrl(address);
}

UserMessages::UnsavedChoice QtUserMessages::askSaveDiscardCancel(const QString& title,
                                                                 const QString& text)
{
    switch (QMessageBox::question(parentWidget(), title, text,
                                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel,
                                  QMessageBox::Cancel)) {
    case QMessageBox::Save:
        return UnsavedChoice::Save;
    case QMessageBox::Discard:
        return UnsavedChoice::Discard;
    default:
        return UnsavedChoice::Cancel;
    }
}
