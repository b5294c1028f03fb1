#pragma once

#include "base/texts.h"
#include "support/test_folders.h"

#include <QFile>
#include <QSet>
#include <QString>

namespace testsupport {

/// The references ("#: key key ...") of the checked-in translation template.
inline QSet<QString> checkedInTemplateKeys()
{
    QFile file(sourceFolder() + QStringLiteral("/languages/konfigsoftware.pot"));
    QSet<QString> keys;
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1String("#: ")))
            for (const QString& key : line.mid(3).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                keys.insert(key);
    }
    return keys;
}

/// While in scope, texts of any key may be asked for: for tests of the catalogue machinery
/// with keys of their own.
class AnyTextKeys
{
  public:
    AnyTextKeys() { Texts::setTemplateKeys({}); }
    ~AnyTextKeys() { Texts::setTemplateKeys(checkedInTemplateKeys()); }
    AnyTextKeys(const AnyTextKeys&) = delete;
    AnyTextKeys& operator=(const AnyTextKeys&) = delete;
};

} // namespace testsupport
