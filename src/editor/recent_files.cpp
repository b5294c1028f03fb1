/*
 * Suggests file names for the save dialogs and keeps the list of recent files and the last folder
 * in the program's settings. RecentFiles holds no list of its own: each call opens the settings
 * anew, so what one instance stores is what another reads. Changes to the list go through store(),
 * which cuts it to kMax and then emits changed(), on the changing instance only. add() writes the
 * folder before it calls store(), so a slot on changed() already finds the new folder.
 */
#include "editor/recent_files.h"

#include "base/user_settings.h"
#include "model/device_catalog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString kFilesKey = QString::fromLatin1(kRecentFilesKey);
const QString kFolderKey = QString::fromLatin1(kLastFolderKey);

QSettings settings()
{
    return UserSettings();
}

} // namespace

QString SuggestedFileName(int code, const QDate& date)
{
    const DeviceType* type = DeviceCatalog::byCode(code);
    if (!type)
        return {};
    // "VKT-2x Analog 1000mS" becomes "VKT-2x_Analog_1000mS": no blanks in a file name.
    QString name = QString::fromUtf8(type->reportName);
    // Each run of characters other than ASCII letters, digits and hyphens becomes a single
    // underscore, so an umlaut is replaced too.
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]+")), QStringLiteral("_"));
    return QStringLiteral("%1_%2.kez").arg(name, date.toString(Qt::ISODate));
}

QString SuggestedExportName(int code, const QDate& date, const QString& what, const QString& suffix)
{
    QString word = what;
    word.replace(QRegularExpression(QStringLiteral("[^\\w-]+")), QStringLiteral("_"));
    const QString day = date.toString(Qt::ISODate);
    const QString configuration = SuggestedFileName(code, date);
    if (configuration.isEmpty())
        return QStringLiteral("%1_%2%3").arg(word, day, suffix);
    // Cuts off ".kez", the four-character ending SuggestedFileName() gives; the two have to change
    // together.
    return configuration.chopped(4) + QLatin1Char('_') + word + suffix;
}

QString SuggestedSavePath(const QString& fileName)
{
    const QString folder = RecentFiles().lastFolder();
    return folder.isEmpty() ? fileName : QDir(folder).filePath(fileName);
}

RecentFiles::RecentFiles(QObject* parent) : QObject(parent) {}

QStringList RecentFiles::files() const
{
    return settings().value(kFilesKey).toStringList().mid(0, kMax);
}

void RecentFiles::store(const QStringList& list)
{
    settings().setValue(kFilesKey, list.mid(0, kMax));
    emit changed();
}

void RecentFiles::add(const QString& path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    QStringList list = files();
    // A path already listed moves to the front instead of appearing twice. The comparison is
    // exact, including upper and lower case.
    list.removeAll(absolute);
    list.prepend(absolute);
    settings().setValue(kFolderKey, QFileInfo(absolute).absolutePath());
    store(list);
}

void RecentFiles::remove(const QString& path)
{
    QStringList list = files();
    // The path is compared as given, not made absolute as in add(), so pass an entry of files().
    // An unknown path stores nothing and emits no signal.
    if (list.removeAll(path) > 0)
        store(list);
}

QString RecentFiles::lastFolder() const
{
    return settings().value(kFolderKey).toString();
}

QString RecentFiles::dialogFolder() const
{
    const QString last = lastFolder();
#ifdef Q_OS_WIN
    if (last.isEmpty())
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
#endif
    return last;
}
