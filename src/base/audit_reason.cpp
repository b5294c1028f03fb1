/*
 * Keeps the fixed table of reason kinds and converts between a stored key, the words shown for it
 * and what a script writes. Display goes through AuditReasonKindText, so the ids of the translated
 * words are built in one place; parsing goes through AuditReasonKindOf. The constant table is the
 * only thing the functions share.
 */
#include "base/audit_reason.h"

#include "base/texts.h"

#include <array>

namespace {

constexpr std::array<AuditReasonKind, 5> kKinds = {{
    {QLatin1String("commissioning"), "Inbetriebnahme"},
    {QLatin1String("calibration"), "Kalibrierung"},
    {QLatin1String("maintenance"), "Wartung"},
    {QLatin1String("fault"), "Störung"},
    {QLatin1String("reset"), "Rücksetzen"},
}};

} // namespace

std::span<const AuditReasonKind> AuditReasonKinds()
{
    // The span points into a table that lives as long as the program, so callers may keep it.
    return kKinds;
}

QString AuditReasonKindText(const QString& key, const Texts& texts)
{
    for (const AuditReasonKind& k : kKinds)
        if (key == k.key)
            return texts.window(QStringLiteral("audit.reason.") + k.key,
                                QString::fromUtf8(k.german));
    return key;
}

QString AuditReasonText(const AuditReason& reason, const Texts& texts)
{
    const QString kind =
        reason.kind.isEmpty() ? QString() : AuditReasonKindText(reason.kind, texts);
    const QString words = reason.text.trimmed();
    if (kind.isEmpty())
        return words;
    return words.isEmpty() ? kind : kind + QStringLiteral(": ") + words;
}

std::optional<QString> AuditReasonKindOf(const QString& word)
{
    const QString w = word.trimmed();
    for (const AuditReasonKind& k : kKinds)
        if (w.compare(k.key, Qt::CaseInsensitive) == 0 ||
            w.compare(QString::fromUtf8(k.german), Qt::CaseInsensitive) == 0)
            return QString(k.key);
    return std::nullopt;
}

AuditReason ParseAuditReason(const QString& text)
{
    AuditReason reason;
    const qsizetype colon = text.indexOf(QLatin1Char(':'));
    // Only a known word before the first colon counts as a kind: "wartung: Sensor: neu" gives
    // "maintenance" and "Sensor: neu", while "Sensor: neu" stays whole as the text.
    if (const std::optional<QString> kind =
            AuditReasonKindOf(colon < 0 ? text : text.left(colon))) {
        reason.kind = *kind;
        reason.text = colon < 0 ? QString() : text.mid(colon + 1).trimmed();
        return reason;
    }
    reason.text = text.trimmed();
    return reason;
}

void AskAuditReasonTexts(const Texts& texts)
{
    // The returned words are dropped; the request to texts is what matters here.
    for (const AuditReasonKind& k : kKinds)
        AuditReasonKindText(k.key, texts);
}
