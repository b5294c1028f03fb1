/*
 * Works out the user's folders on POSIX systems and creates missing ones with private permissions.
 * Data and history share one path here, while the earlier history path is derived separately
 * through Qt. The path functions only compute names; CreateUserFolder alone changes the disk.
 */
#include "base/data_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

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
    return UserDataFolder();
}

QString EarlierHistoryFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(base).filePath(QStringLiteral("KEZ/Konfigsoftware"));
}

bool CreateUserFolder(const QString& path, QString* error)
{
    // An absolute path without "." and ".." lets the loop below rebuild it part by part from the
    // root.
    const QString target = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    if (QFileInfo(target).isDir())
        return true;
    // From the top down, so every folder made here gets the mode (mkpath would use 0777).
    const QStringList parts = target.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString folder;
    for (const QString& part : parts) {
        folder += QLatin1Char('/') + part;
        if (QFileInfo(folder).isDir())
            continue;
        // EEXIST is let through because another process may have made the folder since the check
        // above. If a file has that name instead, the next mkdir or the final check fails.
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) != 0 && errno != EEXIST) {
            *error = QStringLiteral("cannot create the folder %1: %2")
                         .arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
    if (QFileInfo(target).isDir())
        return true;
    *error = QStringLiteral("cannot create the folder %1: a file is in its place").arg(target);
    return false;
}
