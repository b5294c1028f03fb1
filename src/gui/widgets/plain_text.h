#pragma once

#include <QString>

class QLabel;
class QProgressDialog;
class QWidget;

// Text from outside the program is data, never markup: these are the places that put such
// text on the screen, so none of them lets Qt guess rich text or lets a control character act.

/// A label that shows its text as it is: plain text, never rich text.
void MakePlainText(QLabel& label);
/// Shows `text` in `label` as plain text; a label that does not wrap is one line, so its
/// line breaks are shown escaped like every other control character.
void ShowPlainText(QLabel& label, const QString& text);
/// A window title that shows `title` as it is: control characters escaped, and a "[*]" in it
/// shown rather than taken as Qt's place for the modified mark.
void SetPlainWindowTitle(QWidget& window, const QString& title);
/// A menu item's text that shows `text` as it is: one line, "&" no shortcut mark.
QString PlainMenuText(const QString& text);
/// A tool tip that shows `text` as it is: Qt takes a tip that looks like HTML for HTML, so
/// such a text is given as HTML that escapes it; any other stays as it is.
QString PlainToolTip(const QString& text);
/// Gives a progress dialog a label that shows its text as plain text.
void UsePlainLabel(QProgressDialog& dialog);
