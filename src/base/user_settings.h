#pragma once

#include <QSettings>

/// The per-user settings store ("KEZ", "Konfigsoftware") in QSettings' default format: the
/// native one (the registry key Software\KEZ\Konfigsoftware on Windows, an INI file on Linux)
/// unless a test chose another with QSettings::setDefaultFormat.
QSettings UserSettings();
