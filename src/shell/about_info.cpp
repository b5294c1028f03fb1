/*
 * Builds the text of the version and storage summary, one item per line, and an HTML help page.
 * AboutText collects the storage places from the modules that define them, uses foldersOf to split
 * the report and language search paths into a user folder and a shipped one, and fills the results
 * into translated lines. HelpText is a single catalogue lookup. Neither function keeps state, so
 * the caller has to ask again after a language change.
 */
#include "shell/about_info.h"

#include "base/data_folders.h"
#include "base/texts.h"
#include "base/user_settings.h"
#include "base/version.h"
#include "history/transfer_history.h"
#include "report/report_values.h"
#include "translation/language_list.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <hidapi.h>

namespace {

// Starts from the program file's folder and not from the working folder, so the result does not
// depend on where the program was started.
QString beside(const char* folder)
{
    return QDir::toNativeSeparators(
        QDir(QCoreApplication::applicationDirPath()).filePath(QLatin1String(folder)));
}

/// The user's own folder of a kind and the one the program ships, as the program searches
/// them (DataSearchPath: the user's first).
struct Folders
{
    QString own;
    QString shipped;
};

// Compares every search entry with the user's folder. cleanPath() evens out trailing and doubled
// slashes first, so "/u/reports/" is still recognised as "/u/reports" and not shown as the shipped
// folder. If several entries differ, the last one wins; if none does, the folder beside the
// program is named, so the line still shows a place.
Folders foldersOf(const QStringList& searchPath, const char* folder)
{
    const QString own = QDir(UserDataFolder()).filePath(QLatin1String(folder));
    QString shipped;
    for (const QString& path : searchPath)
        if (QDir::cleanPath(path) != QDir::cleanPath(own))
            shipped = path;
    return {QDir::toNativeSeparators(own),
            shipped.isEmpty() ? beside(folder) : QDir::toNativeSeparators(shipped)};
}

} // namespace

QString AboutText(const Texts& texts)
{
    // The prefix is added here, so "version" is looked up as "about.version"; a new line needs a
    // key that is unique under "about.".
    const auto t = [&texts](const char* key, const char* german) {
        return texts.window(QStringLiteral("about.%1").arg(QLatin1String(key)),
                            QString::fromUtf8(german));
    };
    // Shown as QSettings reports it: with the native format on Windows this is a registry path and
    // not a file.
    const QString settings = UserSettings().fileName();
    const Folders reports = foldersOf(DefaultTemplateFolders(), "reports");
    const Folders languages = foldersOf(DefaultLanguagesFolders(), "languages");
    // The empty entry becomes the blank line between versions and places. Translations must keep
    // the placeholders, since arg() has nowhere to put a value without them. Both library versions
    // are asked at run time, so they name the libraries actually loaded.
    return QStringList{
        texts.rs(u"rsname"),
        t("version", "Version %1").arg(GetFileVersion()),
        t("libraries", "Qt %1, hidapi %2")
            .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(hid_version_str())),
        QString(),
        t("settings", "Einstellungen: %1").arg(settings),
        t("history", "Verlauf: %1").arg(QDir::toNativeSeparators(TransferHistory::defaultPath())),
        t("reports", "Berichtsvorlagen: %1").arg(reports.shipped),
        t("ownreports", "Eigene Berichtsvorlagen: %1").arg(reports.own),
        t("languages", "Sprachkataloge: %1").arg(languages.shipped),
        t("ownlanguages", "Eigene Sprachkataloge: %1").arg(languages.own),
    }
        .join(QLatin1Char('\n'));
}

QString HelpText(const Texts& texts)
{
    // The whole page is one entry, so changing a sentence changes the text for all of it. The
    // literals are joined without a separator and need their own trailing spaces. Angle brackets
    // meant as text, as around 645, must stay entities or they would be read as a tag.
    return texts.window(
        QStringLiteral("help.text"),
        QString::fromUtf8(
            "<h2>Arbeiten mit der Konfigurationssoftware</h2>"
            "<p><b>Lesen:</b> Gerätetyp im Startfenster wählen, Start, dann „Lesen“. Die "
            "Konfiguration des Transmitters erscheint im Fenster.</p>"
            "<p><b>Bearbeiten:</b> Messbereich, Zellkonstante und Ausgänge auf den Seiten "
            "einstellen; die Diagramme zeigen die Schaltpunkte.</p>"
            "<p><b>Vergleichen:</b> „Datei“ → „Vergleichen mit Datei…“ oder „Vergleichen mit "
            "Transmitter“ zeigt, welche Felder sich unterscheiden, bevor geschrieben wird.</p>"
            "<p><b>Schreiben:</b> „Schreiben“ überträgt die Konfiguration; der Transmitter "
            "bestätigt sie mit ihrer Prüfsumme.</p>"
            "<p><b>Speichern und Öffnen:</b> „Datei“ → „Speichern unter“ (Strg+Umschalt+S) "
            "legt eine .kez-Datei an, „Öffnen“ (Strg+O) lädt sie.</p>"
            "<p><b>Drucken:</b> „Drucken“ (Strg+P) erstellt den Konfigurationsbericht.</p>"
            "<p><b>Abgleich:</b> „Feintuning“ liest und schreibt die Zellkonstanten- und "
            "Kabelkompensation.</p>"
            "<p><b>Kalibrieren:</b> „Kalibrieren“ daneben führt durch die Kalibrierung gegen eine "
            "Standardlösung (Zellkonstante) oder ein Referenzthermometer (Kabelkompensation): "
            "stabile Messung wie vorgefunden, Abgleich, Kontrolle wie verlassen, Eintrag im "
            "Verlauf und Kalibrierschein.</p>"
            "<p><b>Reinwasser:</b> die Seite „Reinwasser“ im Startfenster zeigt das Urteil nach "
            "USP &lt;645&gt; Stufe 1, einen Relais-Schaltpunkt, den Temperaturkoeffizienten aus "
            "zwei Temperaturen und den TDS-Wert.</p>"
            "<p><b>Verlauf:</b> „Datei“ → „Verlauf…“ listet jede Übertragung; "
            "„Konfiguration übernehmen“ holt eine frühere Konfiguration zurück ins Fenster.</p>"
            "<p><b>Diagnose:</b> „Diagnose speichern…“ im Log-Fenster legt eine ZIP-Datei mit "
            "Zusammenfassung, Protokollen, den letzten Telegrammen, der Konfiguration und dem "
            "Verlauf an, für eine Fehlermeldung an den Hersteller.</p>"));
}
