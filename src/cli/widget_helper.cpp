/*
 * Locates the widget helper by trying a short list of folders relative to the running program, and
 * words the error message from the same list and name, so search and message cannot drift apart.
 */
#include "cli/widget_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString WidgetHelperName()
{
#ifdef Q_OS_WIN
    return QStringLiteral("konfig-cli-widgets.exe");
#else
    return QStringLiteral("konfig-cli-widgets");
#endif
}

QStringList WidgetHelperFolders()
{
    const QString here = QCoreApplication::applicationDirPath();
    QStringList folders = {here};
    // cleanPath resolves any ".." steps, so the comparison below can recognise the same folder and
    // avoid listing it twice.
    const QString installed = QDir::cleanPath(here + QStringLiteral("/" KONFIG_WIDGETS_FROM_BIN));
    if (installed != here)
        folders.append(installed);
    return folders;
}

QString WidgetHelperPath()
{
    for (const QString& folder : WidgetHelperFolders()) {
        const QFileInfo helper(QDir(folder).filePath(WidgetHelperName()));
        // A folder or a file without execute permission is passed over and the search goes on.
        if (helper.isFile() && helper.isExecutable())
            return helper.absoluteFilePath();
    }
    return QString();
}

QString MissingWidgetHelperText()
{
    QStringList folders;
    for (const QString& folder : WidgetHelperFolders())
        folders.append(QDir::toNativeSeparators(folder));
    return QStringLiteral("this command needs %1, which is in none of: %2")
        .arg(WidgetHelperName(), folders.join(QStringLiteral(", ")));
}
