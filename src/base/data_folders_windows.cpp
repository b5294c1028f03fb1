#include "base/data_folders.h"

#include <QDir>

#include <shlobj.h>

QString UserDataFolder()
{
    // The known folder itself rather than Qt's AppDataLocation, which would append whatever
    // application name the running program set (the GUI and the CLI differ).
    QString roaming;
    PWSTR path = nullptr;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &path)))
        roaming = QDir::fromNativeSeparators(QString::fromWCharArray(path));
    CoTaskMemFree(path);
    if (roaming.isEmpty())
        roaming = QDir::home().filePath(QStringLiteral("AppData/Roaming"));
    return QDir(roaming).filePath(QStringLiteral("KEZ/Konfigsoftware"));
}

QString UserHistoryFolder()
{
    return UserDataFolder();
}

QString EarlierHistoryFolder()
{
    return QString();
}

bool CreateUserFolder(const QString& path, QString* error)
{
    // The roaming application data folder is the user's own already.
    if (QDir().mkpath(path))
        return true;
    *error = QStringLiteral("cannot create the folder %1").arg(QDir::toNativeSeparators(path));
    return false;
}
