#pragma once

#include "base/zip_archive.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class Texts;
class TransferHistory;
class Workbench;

/// Where a diagnostic bundle looks for what it lists besides the workbench's own state.
struct DiagnosticPlaces
{
    QStringList languageFolders;
    QStringList templateFolders;
    /// Where an installed udev rule may lie, first match reported.
    QStringList udevRuleFolders;
    QString settingsFile; ///< the settings store as the summary names it

    /// The program's own places: the language and template search paths, the settings store
    /// and the system's udev rule folders.
    static DiagnosticPlaces defaults();
};

/// What goes into a bundle.
struct DiagnosticOptions
{
    DiagnosticPlaces places = DiagnosticPlaces::defaults();
    QString programName = QStringLiteral("konfigsoftware"); ///< who wrote the bundle
    /// The catalogues' file names start with it ("konfigsoftware.de.po").
    QString catalogueName = QStringLiteral("konfigsoftware");
    /// The editor's working copy is the current configuration (the window); the command-line
    /// tool has one only after it read the transmitter.
    bool withConfiguration = true;
    /// Why the configuration is absent, for the summary.
    QString configurationNote;
    /// The history to take the newest entries from; nullptr: none is kept.
    TransferHistory* history = nullptr;
};

/// A diagnostic bundle: one zip file with everything the maker needs to understand a fault.
namespace DiagnosticBundle {

inline constexpr int kHistoryEntries = 50;
inline constexpr char kUdevRuleName[] = "70-konfigsoftware.rules";

/// The bundle's files: summary.txt, one text file per log list (log/<name>.txt), frames.txt,
/// configuration.kez (when there is one) and history.csv.
std::vector<ZipEntry> collect(Workbench& bench, const DiagnosticOptions& options);

/// The file name a bundle is saved under: ".zip" appended unless the name ends in it.
QString withZipExtension(const QString& path);

/// The file dialog's filter, "Diagnose|*.zip", in the language of `texts`.
QString fileFilter(const Texts& texts);
/// What the technician is told when the bundle has been written.
QString savedMessage(const Texts& texts, const QString& path);
/// Why a bundle could not be built (the zip library's reason).
QString failedMessage(const Texts& texts, const QString& path, const QString& reason);

/// Collects and writes the bundle to `path` as a whole or not at all: a failure leaves no
/// file there (an old one stays as it was) and says why in `error`. `progress` is told the
/// share done, 0 to 1.
[[nodiscard]] bool save(const QString& path, Workbench& bench, const DiagnosticOptions& options,
                        QString* error, const std::function<void(double)>& progress = {});

} // namespace DiagnosticBundle
