#pragma once

#include <QString>

class QLabel;
class QMenuBar;
class QWidget;

/// Names an input for screen readers with `name` (a caption's mnemonic and trailing colon
/// dropped), so a list is named by its label and not by the item it shows.
void NameInput(QWidget* input, const QString& name);
/// Names an input after the label that stands before it, and makes the label its buddy, so
/// the label's mnemonic moves the focus to it.
void NameAfterLabel(QWidget* input, QLabel* label);

/// Gives the buttons, check boxes, radio buttons and labels with a buddy below `window`, and
/// the titles and items of its menu bar, a mnemonic each (Alt+letter), chosen from the
/// caption's letters in the current language so that no two in view share one. The menus come
/// first, then what stands outside tab pages, then each page with the letters left. Call
/// again after every retranslation: captions set afresh lose their mnemonic.
void AssignMnemonics(QWidget& window, QMenuBar* menus = nullptr);
/// A caption without its mnemonic marker ("&&" stays a literal "&").
QString WithoutMnemonic(const QString& caption);
