/*
 * Keeps at most one Qt translator installed in the application and replaces it when the language
 * changes.
 */
#include "translation/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

QtTranslations::QtTranslations(QString folder)
    : m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                : std::move(folder))
{
}

QtTranslations::~QtTranslations()
{
    if (m_installed)
        QCoreApplication::removeTranslator(&m_translator);
}

bool QtTranslations::switchTo(const QString& code)
{
    // Taken out first, so that a code refused below does not leave the previous language's texts
    // in place.
    if (m_installed) {
        QCoreApplication::removeTranslator(&m_translator);
        m_installed = false;
    }
    // "pt_br" finds qtbase_pt_BR.qm, and a language without its region falls back to qtbase_pt.
    const QLocale locale(code);
    // QLocale turns a code it does not know into the C locale.
    if (code.isEmpty() || locale.language() == QLocale::C)
        return false;
    if (!m_translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"), m_folder))
        return false;
    m_installed = QCoreApplication::installTranslator(&m_translator);
    return m_installed;
}
