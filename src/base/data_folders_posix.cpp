/*
 * Finds the user's data and history folders from the XDG environment and Qt's standard paths. Both
 * functions only build a path; neither checks that it exists nor creates it.
 */
#include "base/data_folders.h"

#include <QDir>
#include <QStandardPaths>

QString UserDataFolder()
{
    QString home = qEnvironmentVariable("XDG_DATA_HOME");
    // The XDG rule: a relative XDG_DATA_HOME is ignored.
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::home().filePath(QStringLiteral(".local/share"));
    return QDir(home).filePath(QString::fromLatin1(kDataFolderName));
}

QString UserHistoryFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("KEZ/Konfigsoftware"));
}
