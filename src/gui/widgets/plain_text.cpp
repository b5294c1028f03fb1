#include "gui/widgets/plain_text.h"

#include "base/display_text.h"

#include <QLabel>
#include <QProgressDialog>
#include <QTextDocument>
#include <QWidget>

void MakePlainText(QLabel& label)
{
    label.setTextFormat(Qt::PlainText);
}

void ShowPlainText(QLabel& label, const QString& text)
{
    MakePlainText(label);
    label.setText(
        EscapeControlCharacters(text, label.wordWrap() ? LineBreaks::Keep : LineBreaks::Escape));
}

void SetPlainWindowTitle(QWidget& window, const QString& title)
{
    // Qt shows "[*][*]" as "[*]"; a single one would be the modified mark's place.
    window.setWindowTitle(
        EscapeControlCharacters(title).replace(QLatin1String("[*]"), QLatin1String("[*][*]")));
}

QString PlainMenuText(const QString& text)
{
    return EscapeControlCharacters(text).replace(QLatin1Char('&'), QLatin1String("&&"));
}

QString PlainToolTip(const QString& text)
{
    const QString shown = EscapeControlCharacters(text, LineBreaks::Keep);
    // Only what Qt would take for HTML is converted: to rich text that escapes every
    // character of the original.
    return Qt::mightBeRichText(shown) ? Qt::convertFromPlainText(shown, Qt::WhiteSpaceNormal)
                                      : shown;
}

void UsePlainLabel(QProgressDialog& dialog)
{
    auto* label = new QLabel(&dialog);
    MakePlainText(*label);
    dialog.setLabel(label);
}
