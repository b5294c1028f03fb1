#pragma once

#include <QLatin1String>
#include <QString>

#include <optional>
#include <span>

class Texts;

/// Longest reason text taken: a reason is a line, not a report.
inline constexpr int kMaxReasonLength = 200;

/// Why a change was made: one of the pick-list's kinds, the technician's own words, or both.
struct AuditReason
{
    QString kind; ///< a key of AuditReasonKinds(), or empty
    QString text;

    bool isEmpty() const { return kind.isEmpty() && text.trimmed().isEmpty(); }
    bool operator==(const AuditReason&) const = default;
};

/// One kind of the pick-list: its key as the history keeps it and its German words.
struct AuditReasonKind
{
    QLatin1String key;
    const char* german;
};

/// Inbetriebnahme, Kalibrierung, Wartung, Störung, Rücksetzen, in the order offered.
std::span<const AuditReasonKind> AuditReasonKinds();
/// A kind's words in the program's language; the key itself for one the program does not know.
QString AuditReasonKindText(const QString& key, const Texts& texts);
/// "Wartung: Sensor getauscht", "Wartung" or "Sensor getauscht"; empty for no reason.
QString AuditReasonText(const AuditReason& reason, const Texts& texts);
/// A key from what a script writes: the key itself or the German word, any case; nothing for
/// an unknown one.
std::optional<QString> AuditReasonKindOf(const QString& word);
/// --reason TEXT of konfig-cli: "KIND: words", "KIND" or just words (KIND as AuditReasonKindOf
/// takes it).
AuditReason ParseAuditReason(const QString& text);
/// Asks the texts for the pick-list's words (for the translation template).
void AskAuditReasonTexts(const Texts& texts);
