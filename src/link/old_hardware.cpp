#include "link/old_hardware.h"

#include "base/display_text.h"
#include "base/texts.h"

#include <QUrl>
#include <QtDebug>

#include <array>

namespace {

struct Family
{
    const char* name;
    const char* path; ///< nullptr: no download for this family
};

// The position is the code minus 1, so reordering entries changes what a code means here and no
// longer matches the numbered text keys used by noticeText.
const std::array<Family, 7> kFamilies = {{
    {"alte VKT-LED ", "/download/Setup_VKT-LED.exe"},
    {"alte VKT-2x Analog", "/download/Setup_VKT-Analog.exe"},
    {"alte VKT-2x Optorelais", "/download/Setup_VKT-2x-Opto.exe"},
    {"alte PXD", nullptr},
    {"alte Modbus", nullptr},
    {"alte Norkel", nullptr},
    {"alte 2xI 1S", "/download/Setup_VKT-Analog_1009.exe"},
}};

const Family* familyOf(int code)
{
    // Codes 1 to 7 map to indexes 0 to 6; 0, 8 and negative codes give null.
    if (code < 1 || code > static_cast<int>(kFamilies.size()))
        return nullptr;
    return &kFamilies[static_cast<std::size_t>(code - 1)];
}

} // namespace

OldHardware::OldHardware() : m_base(QString::fromLatin1(kDefaultDownloadBase)) {}

bool OldHardware::setDownloadBase(const QString& base)
{
    QString trimmed = base.trimmed();
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const QUrl url(trimmed, QUrl::StrictMode);
    // The address ends up on a button the technician clicks: only a plain secure site will do.
    const bool ok = url.isValid() && url.scheme() == QLatin1String("https") &&
                    !url.host().isEmpty() && url.userInfo().isEmpty() && !url.hasQuery() &&
                    !url.hasFragment();
    if (!ok) {
        // The setting may carry a password or a key: the warning names it without them.
        qWarning().noquote() << "DownloadBase" << EscapeControlCharacters(HideUrlCredentials(base))
                             << "is not an https address without user, query or fragment; keeping"
                             << m_base;
        return false;
    }
    m_base = trimmed;
    return true;
}

QString OldHardware::familyName(int code)
{
    const Family* f = familyOf(code);
    return f ? QString::fromLatin1(f->name) : QString();
}

QString OldHardware::downloadPath(int code)
{
    const Family* f = familyOf(code);
    // Code 4 has an entry but no path, so it gives an empty string just as the unknown code 9
    // does.
    return f && f->path ? QString::fromLatin1(f->path) : QString();
}

QString OldHardware::downloadAddress(int code) const
{
    const QString path = downloadPath(code);
    // Without this test, a family that has no download would yield the bare base address.
    return path.isEmpty() ? QString() : m_base + path;
}

QString OldHardware::noticeText(int code, const Texts& texts)
{
    // The lookup serves only as a range check; the name itself comes from the texts, under
    // "oldfamily3" for code 3, so it follows the language.
    const QString name =
        familyOf(code) ? texts.message(QStringLiteral("oldfamily%1").arg(code)) : QString();
    return texts.message(u"oldhardwarenotice").arg(name);
}

QString OldHardware::logLineFamily(const QString& familyName)
{
    return QStringLiteral("Die Messzelle scheint eine alte ") + familyName +
           QStringLiteral(" zu sein.");
}

// The wording is fixed German, whatever language noticeText uses.
QString OldHardware::logLineDownload(const QString& address)
{
    return QStringLiteral("Bitte laden Sie die passende Software hier herunter: ") + address;
}
