#pragma once

#include <QString>
#include <QTranslator>

/// Qt's own translations (qtbase_<language>.qm: the standard buttons, file, colour and print
/// dialogs, file system errors), switched with the program's language.
class QtTranslations
{
  public:
    /// `folder`: where the .qm files are; empty: Qt's own translations folder.
    explicit QtTranslations(QString folder = QString());
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    /// Installs the translation of a language code ("de", "pt_br"); a code without one leaves
    /// Qt's texts English. Returns whether one was installed.
    bool switchTo(const QString& code);

  private:
    QString m_folder;
    QTranslator m_translator;
    bool m_installed = false;
};
