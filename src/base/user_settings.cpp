/*
 * Opens the per-user store in QSettings' default format at the call.
 */
#include "base/user_settings.h"

QSettings UserSettings()
{
    return QSettings(QSettings::defaultFormat(), QSettings::UserScope, QStringLiteral("KEZ"),
                     QStringLiteral("Konfigsoftware"));
}
