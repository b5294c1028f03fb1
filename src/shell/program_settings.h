#pragma once

#include <QString>

/// The per-user settings store (UserSettings()) — on Windows the registry key
/// Software\KEZ\Konfigsoftware.
namespace ProgramSettings {

/// The default download base for older transmitters' software, until a deployment sets the
/// maker's real host in "DownloadBase".
inline constexpr const char* kDefaultDownloadBase = "https://download.kez.example";

struct Remembered
{
    int languageIndex = 0; ///< "lang"
    int deviceIndex = 0;   ///< "last"
};

/// Reads "lang" and "last" without creating the key; absent values are 0.
Remembered read();
/// Writes both values, creating the key when needed.
void write(const Remembered& values);
/// "transmitter": the serial number of the transmitter chosen in the start window; empty for
/// none.
QString rememberedTransmitter();
void rememberTransmitter(const QString& serial);
/// "DownloadBase": only an https base is taken, anything else gives the default.
QString downloadBase();

/// The audit trail's settings, under "audit/".
struct AuditSettings
{
    /// "requireReason": a write, trim, restore or output test needs a reason.
    bool requireReason = false;
    /// "displayName": the name the plant gives this account, recorded beside it.
    QString displayName;
    /// "headFile": a file in another folder that every entry's chain value is appended to.
    QString headFile;
    /// "calibrationIntervalDays": when a transmitter without an interval of its own is due.
    int calibrationIntervalDays = kDefaultCalibrationIntervalDays;

    static constexpr int kDefaultCalibrationIntervalDays = 365;
};
AuditSettings auditSettings();
/// Writes "audit/displayName" (empty removes it).
void setDisplayName(const QString& name);

/// The program's colours: as the system is set (light or dark), or always light or dark.
enum class ColorScheme { System, Light, Dark };
/// "colorScheme": "light" or "dark"; System when absent or anything else.
ColorScheme colorScheme();
/// Writes "colorScheme" ("system", "light" or "dark").
void setColorScheme(ColorScheme scheme);

} // namespace ProgramSettings
