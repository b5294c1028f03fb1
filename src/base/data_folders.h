#pragma once

#include <QString>
#include <QStringList>

/// The folder name under share/ and the XDG data folders.
inline constexpr char kDataFolderName[] = "konfigsoftware";

/// Where the program's own data ("languages", "reports") may lie, in search order: the
/// executable's folder, ../share/konfigsoftware relative to it (an install under any prefix, an
/// extracted package), then konfigsoftware in each of $XDG_DATA_DIRS. Each folder once.
QStringList ProgramDataFolders(const QString& executableDir, const QString& xdgDataDirs);
/// ProgramDataFolders of the running executable and the environment.
QStringList ProgramDataFolders();

/// The user's own data folder: $XDG_DATA_HOME/konfigsoftware (~/.local/share/konfigsoftware);
/// on Windows the roaming application data folder, %APPDATA%\KEZ\Konfigsoftware.
QString UserDataFolder();
/// Where the transfer history lies: the user's own data folder, beside the own templates and
/// catalogues.
QString UserHistoryFolder();
/// Where versions before 0.0.0.7 kept the history on this system: on Linux Qt's generic data
/// folder plus KEZ/Konfigsoftware (~/.local/share/KEZ/Konfigsoftware); empty where it is the
/// folder of today (Windows).
QString EarlierHistoryFolder();

/// Creates `path` with every folder above it that is missing, each for the user alone (mode 0700
/// on POSIX systems: the history names users, computers, files and configurations); folders that
/// exist are left as they are. False, with the folder and the reason in `error`, when it fails.
[[nodiscard]] bool CreateUserFolder(const QString& path, QString* error);

/// The first `subfolder` that exists in `folders`; empty when none has it.
QString FirstDataSubfolder(const QStringList& folders, const QString& subfolder);

/// The folders searched for `subfolder`: the user's own first, then the first one the
/// program ships. Folders that do not exist are left out, the user's kept (it may be created).
QStringList DataSearchPath(const QString& subfolder, const QString& userFolder,
                           const QStringList& programFolders);
