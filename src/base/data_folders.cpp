/*
 * Works out where data shipped with the program and data of the user are searched.
 * ProgramDataFolders builds the ordered candidates, FirstDataSubfolder picks the first that holds
 * a given subfolder, and DataSearchPath puts the user's folder in front of that one. Order is
 * precedence throughout.
 */
#include "base/data_folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

// Resolves links so that two spellings of one folder compare equal. canonicalFilePath is empty for
// a path that does not exist, hence the purely textual fallback.
QString cleanFolder(const QString& path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

QStringList ProgramDataFolders(const QString& executableDir, const QString& xdgDataDirs)
{
    const QString name = QString::fromLatin1(kDataFolderName);
    QStringList candidates = {executableDir,
                              QDir(executableDir).filePath(QStringLiteral("../share/") + name)};
    // The XDG default when the variable is unset or empty.
    const QString dirs =
        xdgDataDirs.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : xdgDataDirs;
    for (const QString& dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        candidates.append(QDir(dir).filePath(name));

    QStringList folders;
    for (const QString& candidate : std::as_const(candidates)) {
        const QString folder = cleanFolder(candidate);
        // With the executable in /usr/bin, ../share/ and the XDG entry /usr/share usually give the
        // same folder; the first position wins.
        if (!folders.contains(folder))
            folders.append(folder);
    }
    return folders;
}

QStringList ProgramDataFolders()
{
    return ProgramDataFolders(QCoreApplication::applicationDirPath(),
                              qEnvironmentVariable("XDG_DATA_DIRS"));
}

QString FirstDataSubfolder(const QStringList& folders, const QString& subfolder)
{
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(subfolder);
        if (QFileInfo(candidate).isDir())
            return candidate;
    }
    return QString();
}

QStringList DataSearchPath(const QString& subfolder, const QString& userFolder,
                           const QStringList& programFolders)
{
    QStringList path;
    if (!userFolder.isEmpty())
        path.append(QDir(userFolder).filePath(subfolder));
    const QString shipped = FirstDataSubfolder(programFolders, subfolder);
    // Compares text only, and the user's path has not been through cleanFolder.
    if (!shipped.isEmpty() && !path.contains(shipped))
        path.append(shipped);
    return path;
}
