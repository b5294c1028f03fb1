/*
 * Reads and writes the per-user settings, with each function opening the store through
 * UserSettings() and keeping nothing in memory between calls. Readers check what they find and
 * fall back to a default, since the store can be edited outside the program. Writers call sync(),
 * so a value is passed to the store before they return.
 */
#include "shell/program_settings.h"

#include "base/user_settings.h"

#include <QSettings>
#include <QUrl>

namespace ProgramSettings {

namespace {

int readInt(QSettings& s, const char* key)
{
    // An absent value and one that is no number both give 0. Negative numbers pass, so range
    // checks are up to the caller.
    bool ok = false;
    const int value = s.value(QLatin1String(key)).toInt(&ok);
    return ok ? value : 0;
}
} // namespace

Remembered read()
{
    // QSettings can be neither copied nor moved; this works because the returned object is
    // constructed directly in s.
    QSettings s = UserSettings();
    Remembered r;
    r.languageIndex = readInt(s, "lang");
    r.deviceIndex = readInt(s, "last");
    return r;
}

void write(const Remembered& values)
{
    QSettings s = UserSettings();
    s.setValue(QStringLiteral("lang"), values.languageIndex);
    s.setValue(QStringLiteral("last"), values.deviceIndex);
    s.sync();
}

QString rememberedTransmitter()
{
    QSettings s = UserSettings();
    // A serial number is short; anything else in the store is not one.
    const QString serial = s.value(QStringLiteral("transmitter")).toString();
    // A longer value is dropped as a whole, because a shortened serial number could not match its
    // transmitter.
    return serial.size() <= 126 ? serial : QString();
}

void rememberTransmitter(const QString& serial)
{
    QSettings s = UserSettings();
    s.setValue(QStringLiteral("transmitter"), serial);
    s.sync();
}

QString downloadBase()
{
    QSettings s = UserSettings();
    const QString base = s.value(QStringLiteral("DownloadBase")).toString().trimmed();
    const QUrl url(base, QUrl::StrictMode);
    // QUrl lowercases the scheme, so "HTTPS" passes as well. The result carries no closing slash,
    // like the default, so a path can be appended to either in the same way.
    if (base.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https") ||
        url.host().isEmpty())
        return QString::fromLatin1(kDefaultDownloadBase);
    return base.endsWith(QLatin1Char('/')) ? base.chopped(1) : base;
}

AuditSettings auditSettings()
{
    QSettings s = UserSettings();
    AuditSettings a;
    const QString require = s.value(QStringLiteral("audit/requireReason")).toString().trimmed();
    // Only "true" in any case or "1" switches this on; "yes" or an absent value leaves it off.
    a.requireReason = require.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
                      require == QLatin1String("1");
    // Names and paths are short; anything longer in the store is not one.
    a.displayName = s.value(QStringLiteral("audit/displayName")).toString().trimmed().left(126);
    a.headFile = s.value(QStringLiteral("audit/headFile")).toString().trimmed();
    bool ok = false;
    const int days = s.value(QStringLiteral("audit/calibrationIntervalDays")).toInt(&ok);
    // Accepts 0 to 36600 days; otherwise the member keeps its default of 365.
    if (ok && days >= 0 && days <= 100 * 366)
        a.calibrationIntervalDays = days;
    return a;
}

void setDisplayName(const QString& name)
{
    QSettings s = UserSettings();
    if (name.trimmed().isEmpty())
        s.remove(QStringLiteral("audit/displayName"));
    else
        s.setValue(QStringLiteral("audit/displayName"), name.trimmed());
    s.sync();
}

namespace {

const QString kColorSchemeKey = QStringLiteral("colorScheme");
const QString kLight = QStringLiteral("light");
const QString kDark = QStringLiteral("dark");

} // namespace

ColorScheme colorScheme()
{
    const QString value = UserSettings().value(kColorSchemeKey).toString();
    if (value == kLight)
        return ColorScheme::Light;
    if (value == kDark)
        return ColorScheme::Dark;
    // The comparison is exact, so "Dark" also ends here, as does the "system" that setColorScheme
    // writes.
    return ColorScheme::System;
}

void setColorScheme(ColorScheme scheme)
{
    QSettings s = UserSettings();
    s.setValue(kColorSchemeKey, scheme == ColorScheme::Light  ? kLight
                                : scheme == ColorScheme::Dark ? kDark
                                                              : QStringLiteral("system"));
    s.sync();
}

} // namespace ProgramSettings
