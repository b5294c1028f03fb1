#pragma once

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

/// The name the save dialog suggests for a configuration: the type's report name and the date,
/// "WOX40_2026-12-21.kez"; empty for an unknown code.
QString SuggestedFileName(int code, const QDate& date);
/// The name a save dialog suggests for what is saved of a configuration or its transmitter:
/// "WOX40_2026-12-21_Bericht.pdf" (`what` "Bericht", `suffix` ".pdf"); without a known type
/// "Bericht_2026-12-21.pdf".
QString SuggestedExportName(int code, const QDate& date, const QString& what,
                            const QString& suffix);
/// Where a save dialog opens with `fileName` suggested: in the folder last used, if any.
QString SuggestedSavePath(const QString& fileName);

/// The settings that hold paths: the recent files and the last folder.
inline constexpr char kRecentFilesKey[] = "recentFiles";
inline constexpr char kLastFolderKey[] = "lastFolder";

/// The files last opened or saved (newest first, at most kMax) and the folder last used, kept
/// in the program's settings store.
class RecentFiles : public QObject
{
    Q_OBJECT
  public:
    static constexpr int kMax = 8;

    explicit RecentFiles(QObject* parent = nullptr);

    QStringList files() const;
    /// Puts `path` first (once) and its folder as the last used one.
    void add(const QString& path);
    void remove(const QString& path);
    /// The folder of the last file opened or saved; empty before the first.
    QString lastFolder() const;
    /// Where the file dialogs open: the last folder; before the first file, on Windows the
    /// user's Documents (a Start-menu entry starts the program in its own folder, which a
    /// standard user cannot write), elsewhere empty (the dialog's own choice).
    QString dialogFolder() const;

  signals:
    void changed();

  private:
    void store(const QStringList& files);
};
