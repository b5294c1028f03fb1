#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Logs;
class Texts;

/// One entry of the start window's language list Sprachwahl.
struct LanguageEntry
{
    /// The two characters after "<program>." in the file name ("de"); a regional catalogue
    /// keeps its region ("pt_BR"), so choosing it applies that catalogue.
    QString code;
    QString fileCode; ///< everything between "<program>." and ".po", e.g. "pt_BR"
    QString text;     ///< code + " - " + English name, e.g. "pt_BR - Portuguese"
    /// "<language>.bmp" of the two-letter language in the languages folder, else its "yy.bmp"
    QString flagPath;
    QString catalogPath; ///< the catalogue file
};

/// The folders searched for catalogues: the user's own "languages" first, then the first one
/// the program ships (beside the executable, ../share/konfigsoftware, the XDG data folders).
QStringList DefaultLanguagesFolders();
/// The executable's file name without its extension, e.g. "konfigsoftware".
QString DefaultProgramName();

/// Finds every "<programName>.*.po" in `languagesFolder` and the folders below it. The entries
/// are in file-name order (then path), so a stored position means the same on every machine.
/// A missing folder gives an empty list.
QList<LanguageEntry> BuildLanguageList(const QString& languagesFolder, const QString& programName);
/// The catalogues of several folders in one list, in file-name order. A file name found in an
/// earlier folder hides the same name in later ones, so a user's own catalogue replaces the
/// shipped one. A flag missing in an entry's folder is taken from the other folders.
QList<LanguageEntry> BuildLanguageList(const QStringList& languagesFolders,
                                       const QString& programName);

/// Result of applying a list entry's text: the lower-case code, or an error.
struct LanguageChoice
{
    QString code;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

/// Takes the code from an entry text "<code> - <name>"; without " - " the error is
/// "Language items are not properly formatted".
LanguageChoice ApplyLanguageEntry(const QString& entryText);

/// The catalogue for a code: the first entry, in list order, whose file is exactly
/// "<program>.<code>.po" (compared in lower case); -1 when there is none. A "pt_BR" file is
/// the catalogue for pt_BR, not for pt.
int FindCatalogue(const QString& code, const QList<LanguageEntry>& catalogues);

/// Switches `texts` to the catalogue for `code`. No catalogue, or one that cannot be read,
/// changes nothing; for the latter `error` says in a line or two which file and why (so does
/// the start window's log), and the log window's log lists every problem of the file.
/// Returns whether it switched.
[[nodiscard]] bool SwitchLanguage(const QString& code, const QList<LanguageEntry>& catalogues,
                                  Texts& texts, Logs& logs, QString* error = nullptr);

/// Whether applying a list entry ends with the restart message rsneustart: not during the
/// start window's creation, where SelectedDeviceType is still 0.
bool ShowsRestartMessage(int selectedDeviceType);

/// The start window's title after a language change: rsname + "  v." + the version text.
QString LanguageWindowTitle(const Texts& texts);
