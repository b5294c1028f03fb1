#pragma once

#include <QWidget>

class QTextBrowser;
class Texts;

/// The built-in help page: the workflows in the current language.
class HelpWindow : public QWidget
{
    Q_OBJECT
  public:
    explicit HelpWindow(const Texts& texts, QWidget* parent = nullptr);

    void retranslate();

  private:
    const Texts& m_texts;
    QTextBrowser* m_text = nullptr;
};
